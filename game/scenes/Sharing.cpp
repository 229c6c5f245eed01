#include "game/scenes/Sharing.h"

#include <cctype>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Actions.h"
#include "engine/store/Store.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/ads/Orvex.h"
#include "game/audio/Sounds.h"
#include "game/platform/AppShare.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/OpenUrl.h"
#include "game/scenes/Common.h"
#include "game/scenes/Dialogs.h"
#include "game/scenes/StageText.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"
#include "game/state/StoreKeys.h"

namespace {

const char* const kBlackFont = "fonts/a-otf_kyoukasho_ica_pro_m_black_shadow.fnt";
const char* const kRedFont = "fonts/a-otf_kyoukasho_ica_pro_m_red_shadow.fnt";

std::string setting(Common& layer, const std::string& path) {
    return eng::valueAtPath(layer.settings, path).asString();
}

// The close button of the share and review dialogs: the dialog fades away, the gauge runs on.
void bindClose(Common& layer, eng::ui::Widget* panel, const eng::ui::WidgetPtr& root) {
    auto* close = eng::ui::Helper::find<eng::ui::Button>(panel, "btnClose");
    if (!close) {
        return;
    }
    Common* owner = &layer;
    eng::Weak<eng::ui::Widget> weakRoot(root);
    close->addTouchEndedListener([owner, weakRoot](eng::ui::Widget*) {
        Sounds::playSE(21);
        if (auto r = weakRoot.lock()) {
            r->runAction(eng::Sequence::create(eng::FadeOut::create(Dialogs::kFade),
                                               eng::RemoveSelf::create(true)));
        }
        owner->resumePlayTick();
    });
}

// Vertical fit, added above the scene, faded in.
void present(Common& layer, const eng::ui::WidgetPtr& root) {
    Screen::fitDialogToWindow(root.get());
    layer.addChild(root, Sharing::kZ);
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(0);
    root->runAction(
        eng::Sequence::create(eng::FadeIn::create(Dialogs::kFade), eng::CallFunc::create([] {})));
}

}  // namespace

std::string Sharing::storeUrl(const std::string& urlTemplate, const std::string& package) {
    // The package is content: escaped, and put in place of the one "%s" without printf.
    static const char* const kHex = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : package) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    const size_t at = urlTemplate.find("%s");
    if (at == std::string::npos) {
        eng::log("Sharing: the store URL template has no %%s; opened as it is");
        return urlTemplate;
    }
    return urlTemplate.substr(0, at) + escaped + urlTemplate.substr(at + 2);
}

std::string Sharing::picturePath(int stage) {
    if (stage == 0) {
        return "twitter/top.jpg";
    }
    char path[32];
    std::snprintf(path, sizeof path, "twitter/%02d.jpg", stage);
    return path;
}

void Sharing::createShareDialog(Common& layer, int kind) {
    layer.pausePlayTick();
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/DialogShare.json");
    auto* panel = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "imgDialog");
    if (!panel) {
        return;
    }
    panel->setCascadeOpacityEnabled(true);
    if (auto* share = eng::ui::Helper::find<eng::ui::Button>(panel, "btnShare")) {
        Common* owner = &layer;
        share->addTouchEndedListener([owner, kind](eng::ui::Widget*) {
            Sounds::playSE(20);
            static const char* const kTexts[] = {"share/twitter_text_android",
                                                 "share/facebook_text_android",
                                                 "share/line_text_android"};
            if (kind < 0 || kind > 2) {
                return;
            }
            ext::AppShare::showShareDialog(setting(*owner, kTexts[kind]), kind,
                                           picturePath(GameManager::getInstance()->stage));
        });
    }
    bindClose(layer, panel, root);

    const eng::Size size = panel->getContentSize();
    auto head = Common::createWithFont(setting(layer, "dialog/share_head_text"), kBlackFont, 21);
    head->setMaxLineWidth(size.width - 50);
    head->setAlignment(eng::TextHAlignment::CENTER);
    head->setColor(eng::Color3B(255, 255, 255));
    head->setAnchorPoint(eng::Vec2(0.5f, 0));
    head->setPosition(eng::Vec2(size.width / 2, size.height / 2 - 70));
    panel->addChild(head);

    auto* game = GameManager::getInstance();
    const bool rewardOpen = !layer.progress.flag(StoreKeys::snsShared(game->stage)) &&
                            game->sceneId != SceneId::Top && game->sceneId != SceneId::Title &&
                            game->stage != 0;
    if (rewardOpen) {
        auto hint = Common::createWithFont(
            StageText::format(setting(layer, "dialog/share_foot_text"), game->stage), kRedFont, 18);
        hint->setMaxLineWidth(size.width - 50);
        hint->setAlignment(eng::TextHAlignment::CENTER);
        hint->setAnchorPoint(eng::Vec2(0.5f, 1));
        hint->setPosition(eng::Vec2(size.width / 2, size.height / 2 - 174));
        hint->setName("share_hint");
        panel->addChild(hint);
    }
    present(layer, root);
}

void Sharing::createReviewDialog(Common& layer) {
    layer.pausePlayTick();
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/DialogReview.json");
    auto* panel = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "imgDialog");
    if (!panel) {
        return;
    }
    panel->setCascadeOpacityEnabled(true);
    if (auto* store = eng::ui::Helper::find<eng::ui::Button>(panel, "btnShare")) {
        Common* owner = &layer;
        store->addTouchEndedListener([owner](eng::ui::Widget*) {
            Sounds::playSE(20);
            const std::string url =
                Sharing::storeUrl(BuildSettings::get().text("url.store_template"),
                                  setting(*owner, "app/PACKAGE_NAME"));
            OpenUrl::show(url);
            owner->createModalDialog(setting(*owner, "dialog/review_return"));
            owner->progress.rewardReview();
        });
    }
    bindClose(layer, panel, root);

    if (Orvex::getReleaseStatus() != 1) {
        const eng::Size size = panel->getContentSize();
        auto text = Common::createWithFont(setting(layer, "dialog/review_text"), kRedFont, 16);
        text->setMaxLineWidth(size.width - 50);
        text->setAlignment(eng::TextHAlignment::LEFT);
        text->setAnchorPoint(eng::Vec2(0, 1));
        text->setPosition(eng::Vec2(20, 120));
        text->setName("review_text");
        panel->addChild(text);
    }
    present(layer, root);
}

void Sharing::callCreateDialog(Common& layer) {
    Common* owner = &layer;
    layer.runAction(
        eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create([owner] {
                                  owner->createModalDialog(setting(*owner, "dialog/share_return"));
                              })));
}

void Sharing::postShareCallBack() {
    eng::log("share callback");
    const int stage = GameManager::getInstance()->stage;
    if (!Progress().rewardShare(stage)) {
        return;  // no second reward for a stage, and none without a current stage
    }
    eng::NotificationCenter::getInstance()->postNotification("share_callback");
}
