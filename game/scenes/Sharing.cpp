/*
 * Builds the share and review dialogs from layout files, binds their buttons and handles what
 * follows a reward. Opening either dialog stops the play tick, and its close button starts it
 * again. The share sheet's return comes in through a static callback that knows no scene, so it
 * books the reward and posts a notification. The scene's side of the reward takes the paid hint
 * off an open share dialog and then shows a notice. The current stage comes from GameManager each
 * time it is needed.
 */
#include "game/scenes/Sharing.h"

#include <cctype>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/ads/Orvex.h"
#include "game/platform/AppShare.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/OpenUrl.h"
#include "game/scenes/StageText.h"
#include "game/scenes/Tap.h"
#include "game/state/GameManager.h"
#include "game/state/Progress.h"
#include "game/state/SceneId.h"
#include "game/state/StoreKeys.h"
#include "game/story/FontLabel.h"

namespace {

const char* const kBlackFont = "fonts/a-otf_kyoukasho_ica_pro_m_black_shadow.fnt";
const char* const kRedFont = "fonts/a-otf_kyoukasho_ica_pro_m_red_shadow.fnt";

}  // namespace

std::string Sharing::storeUrl(const std::string& urlTemplate, const std::string& package) {
    // The package is content: escaped, and put in place of the one "%s" without printf.
    static const char* const kHex = "0123456789ABCDEF";
    std::string escaped;
    // Unsigned, so isalnum gets a value it accepts and both hex indexes stay within 0 to 15. A
    // slash (0x2F) becomes "%2F", while "com.a_b" passes unchanged.
    for (unsigned char c : package) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    // Only the first "%s" is replaced, and the text on both sides is copied as it stands:
    // "id=%s&x" with "a.b" gives "id=a.b&x".
    const size_t at = urlTemplate.find("%s");
    if (at == std::string::npos) {
        eng::log("Sharing: the store URL template has no %%s; opened as it is");
        return urlTemplate;
    }
    return urlTemplate.substr(0, at) + escaped + urlTemplate.substr(at + 2);
}

// Stage 0 means no current stage and gets the general picture; stage 7 gives "twitter/07.jpg" and
// stage 12 "twitter/12.jpg".
std::string Sharing::picturePath(int stage) {
    if (stage == 0) {
        return "twitter/top.jpg";
    }
    char path[32];
    std::snprintf(path, sizeof path, "twitter/%02d.jpg", stage);
    return path;
}

void Sharing::bindClose(eng::ui::Widget* panel, const eng::ui::WidgetPtr& root) {
    // The handler hangs on a button inside root, so a strong pointer here would make the tree keep
    // itself alive. The context is captured by value, so the handler does not need this Sharing
    // object.
    eng::Weak<eng::ui::Widget> weakRoot(root);
    Tap::bind(eng::ui::Helper::find<eng::ui::Button>(panel, "btnClose"), SoundId::kClose,
              [scene = scene_, weakRoot] {
                  Dialogs::dismiss(weakRoot.get());
                  scene.resumePlayTick();
              });
}

void Sharing::createShareDialog(int kind) {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/DialogShare.json");
    auto* panel = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "imgDialog");
    if (!panel) {
        return;
    }
    // Checked first: a dialog that cannot show must not leave the gauge stopped.
    scene_.pausePlayTick();
    panel->setCascadeOpacityEnabled(true);
    // Sharing leaves the dialog open and the tick stopped; only the close button ends both.
    Tap::bind(eng::ui::Helper::find<eng::ui::Button>(panel, "btnShare"), SoundId::kButton,
              [scene = scene_, kind] {
                  static const char* const kTexts[] = {"share/twitter_text_android",
                                                       "share/facebook_text_android",
                                                       "share/line_text_android"};
                  // The kind is checked at the tap, not when the dialog is built: outside 0 to 2
                  // it would index past the three texts, so the button does nothing.
                  if (kind < 0 || kind > 2) {
                      return;
                  }
                  ext::AppShare::showShareDialog(scene.text(kTexts[kind]), kind,
                                                 picturePath(GameManager::getInstance()->stage));
              });
    bindClose(panel, root);

    const eng::Size size = panel->getContentSize();
    auto head = FontLabel::create(scene_.text("dialog/share_head_text"), kBlackFont, 21);
    head->setMaxLineWidth(size.width - 50);
    head->setAlignment(eng::TextHAlignment::CENTER);
    head->setColor(eng::Color3B(255, 255, 255));
    // Anchored at its lower edge, so a longer text grows upwards; the hint below is anchored at
    // its upper edge and grows downwards.
    head->setAnchorPoint(eng::Vec2(0.5f, 0));
    head->setPosition(eng::Vec2(size.width / 2, size.height / 2 - 70));
    panel->addChild(head);

    auto* game = GameManager::getInstance();
    // The hint promises a reward, so it shows only where one can still be earned: a current stage,
    // its share not yet paid, and neither the top nor the title scene.
    const bool rewardOpen = !scene_.progress.flag(StoreKeys::snsShared(game->stage)) &&
                            game->sceneId != SceneId::Top && game->sceneId != SceneId::Title &&
                            game->stage != 0;
    if (rewardOpen) {
        auto hint = FontLabel::create(
            StageText::format(scene_.text("dialog/share_foot_text"), game->stage), kRedFont, 18);
        hint->setMaxLineWidth(size.width - 50);
        hint->setAlignment(eng::TextHAlignment::CENTER);
        hint->setAnchorPoint(eng::Vec2(0.5f, 1));
        hint->setPosition(eng::Vec2(size.width / 2, size.height / 2 - 174));
        // withdrawPaidHint finds the label by this name, so the two must change together.
        hint->setName("share_hint");
        panel->addChild(hint);
    }
    dialogs_.presentOwn(root, kZ);
}

void Sharing::createReviewDialog() {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/DialogReview.json");
    auto* panel = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "imgDialog");
    if (!panel) {
        return;
    }
    scene_.pausePlayTick();
    panel->setCascadeOpacityEnabled(true);
    // The captured pointer is the address of the Dialogs object itself, not of this Sharing's
    // member, so that object must outlive the dialog.
    Tap::bind(eng::ui::Helper::find<eng::ui::Button>(panel, "btnShare"), SoundId::kButton,
              [scene = scene_, dialogs = &dialogs_] {
                  const std::string url =
                      Sharing::storeUrl(BuildSettings::get().text("url.store_template"),
                                        scene.text("app/PACKAGE_NAME"));
                  OpenUrl::show(url);
                  dialogs->createModalDialog(scene.text("dialog/review_return"));
                  scene.progress.rewardReview();
              });
    bindClose(panel, root);

    // A release status of 1 shows the dialog without this text; every other value adds it.
    if (Orvex::getReleaseStatus() != 1) {
        const eng::Size size = panel->getContentSize();
        auto text = FontLabel::create(scene_.text("dialog/review_text"), kRedFont, 16);
        text->setMaxLineWidth(size.width - 50);
        text->setAlignment(eng::TextHAlignment::LEFT);
        text->setAnchorPoint(eng::Vec2(0, 1));
        text->setPosition(eng::Vec2(20, 120));
        text->setName("review_text");
        panel->addChild(text);
    }
    dialogs_.presentOwn(root, kZ);
}

void Sharing::withdrawPaidHint() {
    const int stage = GameManager::getInstance()->stage;
    // Until the share is stored as paid the hint is still true and stays.
    if (!scene_.progress.flag(StoreKeys::snsShared(stage))) {
        return;
    }
    // The share dialog stays open over the share sheet; once the point is paid it offers it no
    // more.
    for (const auto& child : scene_.layer.getChildren()) {
        if (child->getName() != "DialogShare") {
            continue;
        }
        if (auto* panel = child->getChildByName<eng::Node>("imgDialog")) {
            if (auto* hint = panel->getChildByName<eng::Node>("share_hint")) {
                // This changes the panel's children, not the layer's list that the loop is
                // walking, so the loop can go on.
                hint->removeFromParentAndCleanup(true);
            }
        }
    }
}

void Sharing::callCreateDialog() {
    withdrawPaidHint();
    // The hint goes at once, the notice a second later. The wait runs as an action of the layer
    // rather than of a dialog, so closing the share dialog meanwhile does not cancel it.
    scene_.layer.runAction(eng::Sequence::create(
        eng::DelayTime::create(1.0f), eng::CallFunc::create([scene = scene_, dialogs = &dialogs_] {
            dialogs->createModalDialog(scene.text("dialog/share_return"));
        })));
}

void Sharing::postShareCallBack() {
    eng::log("share callback");
    const int stage = GameManager::getInstance()->stage;
    // A static function has no scene context, so it works through its own Progress. The
    // notification goes out only after a reward was really booked, so listeners may take it as
    // proof of payment.
    if (!Progress().rewardShare(stage)) {
        return;  // no second reward for a stage, and none without a current stage
    }
    eng::NotificationCenter::getInstance()->postNotification("share_callback");
}
