#include "game/scenes/MovieOffer.h"

#include "engine/base/Random.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/ads/AdManager.h"
#include "game/audio/Sounds.h"
#include "game/platform/GoogleAnalytics.h"
#include "game/scenes/Common.h"
#include "game/scenes/Dialogs.h"
#include "game/state/StoreKeys.h"

void MovieOffer::showInterstitial(Common& layer) {
    const float delay = static_cast<float>(eng::Random::shared().nextU32() % 4 + 3) / 10.0f;
    layer.runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([] {
                                              Ads::AdManager::showInterstitialAd(0);
                                          })));
}

void MovieOffer::createMovieDialog(Common& layer) {
    layer.pausePlayTick();
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/DialogMovie.json");
    auto* panel = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "imgDialog");
    if (!panel) {
        return;
    }
    panel->setCascadeOpacityEnabled(true);
    Common* owner = &layer;
    eng::Weak<eng::ui::Widget> weakRoot(root);
    auto fadeAway = [weakRoot] {
        if (auto r = weakRoot.lock()) {
            r->runAction(eng::Sequence::create(eng::FadeOut::create(Dialogs::kFade),
                                               eng::RemoveSelf::create(true)));
        }
    };
    if (auto* close = eng::ui::Helper::find<eng::ui::Button>(panel, "btnClose")) {
        close->addTouchEndedListener([owner, fadeAway](eng::ui::Widget*) {
            Sounds::playSE(21);
            fadeAway();
            owner->resumePlayTick();
        });
    }
    if (auto* watch = eng::ui::Helper::find<eng::ui::Button>(panel, "btnShare")) {
        watch->addTouchEndedListener([owner, fadeAway](eng::ui::Widget*) {
            Sounds::playSE(20);
            fadeAway();
            Ads::AdManager::showVideo();
            owner->movieBgmId = owner->progress.number(StoreKeys::PlayBgmId);
        });
    }

    const eng::Size size = panel->getContentSize();
    auto text = Common::createWithFont(
        eng::valueAtPath(layer.settings, "dialog/movie_text").asString(), Dialogs::kFont, 18);
    text->setMaxLineWidth(static_cast<float>(static_cast<unsigned>(size.width - 50)));
    text->setAlignment(eng::TextHAlignment::CENTER);
    text->setAnchorPoint(eng::Vec2(0.5f, 1));
    text->setPosition(eng::Vec2(size.width / 2, size.height / 2 - 50));
    panel->addChild(text);

    Screen::fitDialogToWindow(root.get());
    layer.addChild(root, kZ);
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(0);
    root->runAction(eng::FadeIn::create(Dialogs::kFade));
}

void MovieOffer::callMovieDialog(Common& layer) {
    // The music from before the movie, one point, the notice.
    Sounds::playBgm(layer.movieBgmId, true);
    layer.progress.addPoint();
    ext::GoogleAnalytics::trackEvent("Show", "動画広告", "", 0);
    eng::NotificationCenter::getInstance()->postNotification("share_callback");
}
