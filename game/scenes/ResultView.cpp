/*
 * Lays the verdict over the scene that was played and decides which ads follow it. create() binds
 * the buttons, reveals the parts for success or failure, reports the play, fades the view in and
 * only then rolls for ads. The button handlers run long after create() has returned, so they copy
 * small values and keep pointers to the layer and to Sharing, both of which must outlive the view.
 * Replay goes back to the scene by a notification rather than a direct call.
 */
#include "game/scenes/ResultView.h"

#include <cstdio>
#include <functional>
#include <string>

#include "engine/base/Random.h"
#include "engine/events/NotificationCenter.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Actions.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/ads/AdManager.h"
#include "game/ads/Orvex.h"
#include "game/audio/Sounds.h"
#include "game/layout/Screen.h"
#include "game/platform/GoogleAnalytics.h"
#include "game/scenes/Navigator.h"
#include "game/scenes/Tap.h"
#include "game/state/StoreKeys.h"

namespace {

template <class T>
T* find(eng::Node* root, const char* name) {
    return eng::ui::Helper::find<T>(root, name);
}

// A widget missing from the layout is skipped, so the rest of the verdict still appears.
void setShown(eng::Node* node) {
    if (node) {
        node->setVisible(true);
    }
}

void reportPlay(int stage, bool success) {
    char action[32];
    // Pads nothing: stage 7 ends in "7" and stage 12 in "12".
    std::snprintf(action, sizeof action, "ステージ%01d", stage);
    ext::GoogleAnalytics::trackEvent("鑑定", action, success ? "成功" : "失敗", 0);
}

// 1..100, uniformly.
int rollPercent() {
    // The remainder is 0 to 99, so 250 gives 51. Adding 1 lets a chance of 30 accept exactly the
    // thirty rolls 1 to 30, and a chance of 100 accept every roll.
    return static_cast<int>(eng::Random::shared().nextU32() % 100) + 1;
}

// The configured chance in percent; a configured 0 means the built-in default, and "not
// configured" (Orvex::kAbsent) stays below every roll.
int chanceOf(const char* key, int fallback) {
    const int frequency = Orvex::getFrequency(key, 0);
    // A configured 0 therefore cannot switch an ad off; a negative value can, since the lowest
    // roll is 1.
    return frequency == 0 ? fallback : frequency;
}

}  // namespace

void ResultView::create(const SceneContext& scene, const Ways& ways, Play play, bool success) {
    Sounds::stopBgm();
    const int stage = play.stage;
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/Result.json");
    // Both outcomes' buttons are bound here; the branches below decide which of them are shown.
    bindButtons(scene, ways, play, *root);

    eng::Node* image = nullptr;
    if (success) {
        image = find<eng::ui::Widget>(root.get(), "imgResult01");
        setShown(find<eng::ui::Button>(root.get(), "btnNext"));
        if (auto* top = find<eng::ui::Button>(root.get(), "btnTop")) {
            top->setVisible(true);
            top->setPosition(eng::Vec2(200, 340));
        }
        if (auto* share = find<eng::ui::Widget>(root.get(), "layoutShare")) {
            share->setAnchorPoint(eng::Vec2(0.5f, 0));
            share->setPosition(eng::Vec2(320, 390));
        }
        char frame[32];
        // Two digits with a leading zero: stage 7 asks for "syousai_07.png". The sheet with these
        // frames must already be loaded, which the play scene's constructor sees to.
        std::snprintf(frame, sizeof frame, "syousai_%02d.png", stage);
        auto picture = eng::Sprite::createWithSpriteFrameName(frame);
        // Anchored at the middle of its top edge, the picture hangs down from 170 units below the
        // root's top, whatever its height.
        picture->setAnchorPoint(eng::Vec2(0.5f, 1));
        const eng::Size size = root->getContentSize();
        picture->setPosition(eng::Vec2(size.width / 2, size.height - 170));
        root->addChild(picture);
        Sounds::playSE(SoundId::kSolved);
        if (!scene.progress.flag(StoreKeys::Tutorial05End)) {
            ways.scenario.startCommentary(5);
        }
    } else {
        image = find<eng::ui::Widget>(root.get(), "imgResult02");
        setShown(find<eng::ui::Button>(root.get(), "btnReplay"));
        Sounds::playSE(SoundId::kMissed);
        if (!scene.progress.flag(StoreKeys::Tutorial04End)) {
            ways.scenario.startCommentary(4);
        }
    }
    reportPlay(stage, success);
    setShown(image);

    // The panel sits on the window's bottom edge.
    root->setPositionY(root->getPositionY() - (1136 - Screen::winSize().height));
    Screen::fillBelow(root.get());  // the dim covers a tall window whole
    scene.layer.addChild(root, kZ, kTag);
    // Without the cascade the fade would change the root alone and leave its children at full
    // opacity. Opacity 0 is set before the action starts, so the view does not flash up first.
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(0);
    root->runAction(eng::FadeIn::create(kFade));

    decideAds(scene, ways);
}

void ResultView::bindButtons(const SceneContext& scene, const Ways& ways, Play play,
                             eng::ui::Widget& root) {
    // Copies `scene` and `play`, since create()'s parameters are gone by the time of the tap. The
    // next stage is saved before the scene change, and the origin is carried over to the new play.
    Tap::bind(find<eng::ui::Button>(&root, "btnNext"), SoundId::kButton, [scene, play] {
        const int next = nextStage(play.stage);
        scene.progress.saveLastPlayStage(next);
        Navigator::go(Destination::play(next, play.origin));
    });
    eng::Node* layer = &scene.layer;
    Tap::bind(find<eng::ui::Button>(&root, "btnReplay"), SoundId::kButton, [layer] {
        layer->stopActionByTag(MovieOffer::kPendingTag);  // no offer over the next countdown
        // The view goes before the notice is posted, because the play scene answers it by starting
        // the countdown, which this view would cover. Nothing captured is used after this line, as
        // the button goes with the view.
        layer->removeChildByTag(kTag, true);
        eng::NotificationCenter::getInstance()->postNotification("notice_replay");
    });
    Tap::bind(find<eng::ui::Button>(&root, "btnTop"), SoundId::kButton, ways.toTop);

    auto* share = find<eng::ui::Widget>(&root, "layoutShare");
    Sharing* sharing = &ways.sharing;
    const char* const kShares[] = {"btnTwitter", "btnFacebook", "btnLine"};
    // The index is also the share kind, so the names must stay in the order Twitter, Facebook,
    // LINE.
    for (int kind = 0; kind < 3; ++kind) {
        Tap::bind(find<eng::ui::Button>(share, kShares[kind]), SoundId::kButton,
                  [sharing, kind] { sharing->createShareDialog(kind); });
    }
}

int ResultView::nextStage(int stage) {
    // After the last stage play goes round to the first: 24 gives 25, and 25 gives 1. The 25 must
    // match PlayScene::kStages.
    return stage == 25 ? 1 : stage + 1;
}

// The two ads are rolled for separately, so one play may bring both, one or neither.
void ResultView::decideAds(const SceneContext& scene, const Ways& ways) {
    // Never before the tutorials are over, nor in a release that has its ads switched off.
    auto allowed = [&scene] {
        return scene.progress.flag(StoreKeys::TutorialEnd) && Orvex::getReleaseStatus() != 1;
    };
    const int interstitialRoll = rollPercent();
    if (allowed() && interstitialRoll <= chanceOf(kInterstitialKey, kInterstitialDefault)) {
        ways.movies.showInterstitial();
    }
    if (allowed()) {
        const int offerRoll = rollPercent();
        // A chance of 20 accepts a roll of 20 but not 21. Whether a video is ready is asked only
        // after a winning roll.
        if (offerRoll <= chanceOf(kMovieOfferKey, kMovieOfferDefault) &&
            Ads::AdManager::canShowVideo()) {
            // The wait runs as a tagged action of the layer, so a replay started meanwhile cancels
            // the offer.
            ways.movies.createMovieDialog(kMovieOfferDelay);
        }
    }
}
