/*
 * Times the two ads as actions of the scene's layer and pays for a watched movie.
 * createMovieDialog waits by scheduling a second call to itself with no delay, and that call
 * builds the dialog. Its close button resumes the play tick, while its share button starts the
 * video and stores the current music id in the scene's variable. callMovieDialog later reads that
 * same variable to bring the music back.
 */
#include "game/scenes/MovieOffer.h"

#include "engine/base/Random.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/ads/AdManager.h"
#include "game/audio/Sounds.h"
#include "game/platform/GoogleAnalytics.h"
#include "game/scenes/Tap.h"
#include "game/state/StoreKeys.h"
#include "game/story/FontLabel.h"

void MovieOffer::showInterstitial() {
    // The remainder is 0 to 3, so the sum is 3 to 6 and the delay 0.3 to 0.6 s: a draw of 6 gives
    // 2, then 5, then 0.5 s.
    const float delay = static_cast<float>(eng::Random::shared().nextU32() % 4 + 3) / 10.0f;
    scene_.layer.runAction(eng::Sequence::create(
        eng::DelayTime::create(delay),
        eng::CallFunc::create([] { Ads::AdManager::showInterstitialAd(0); })));
}

void MovieOffer::createMovieDialog(float delay) {
    if (delay > 0) {
        // The action captures `this`, so this object must last until the action has run or been
        // stopped. Passing 0 makes the second call skip this branch instead of waiting again.
        auto later = eng::Sequence::create(eng::DelayTime::create(delay),
                                           eng::CallFunc::create([this] { createMovieDialog(0); }));
        // The tag sits on the whole sequence, so stopping it drops the wait and the call together,
        // as the result view's replay button does.
        later->setTag(kPendingTag);
        scene_.layer.runAction(later);
        return;
    }
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/DialogMovie.json");
    auto* panel = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "imgDialog");
    if (!panel) {
        return;
    }
    // Checked first: a dialog that cannot show must not leave the gauge stopped.
    scene_.pausePlayTick();
    panel->setCascadeOpacityEnabled(true);
    // Weak, because the handlers below belong to buttons inside this very dialog and must not keep
    // it alive.
    eng::Weak<eng::ui::Widget> weakRoot(root);
    Tap::bind(eng::ui::Helper::find<eng::ui::Button>(panel, "btnClose"), SoundId::kClose,
              [scene = scene_, weakRoot] {
                  Dialogs::dismiss(weakRoot.get());
                  scene.resumePlayTick();
              });
    // `movieBgmId_` is a reference, so `bgm` points at the scene's own variable rather than into
    // this object.
    Tap::bind(eng::ui::Helper::find<eng::ui::Button>(panel, "btnShare"), SoundId::kButton,
              [scene = scene_, weakRoot, bgm = &movieBgmId_] {
                  Dialogs::dismiss(weakRoot.get());
                  Ads::AdManager::showVideo();
                  *bgm = scene.progress.number(StoreKeys::PlayBgmId);
              });

    const eng::Size size = panel->getContentSize();
    auto text = FontLabel::create(scene_.text("dialog/movie_text"), Dialogs::kFont, 18);
    // With the text centred, 50 units less than the panel leaves 25 free on each side; the casts
    // cut the width to a whole number.
    text->setMaxLineWidth(static_cast<float>(static_cast<unsigned>(size.width - 50)));
    text->setAlignment(eng::TextHAlignment::CENTER);
    text->setAnchorPoint(eng::Vec2(0.5f, 1));
    text->setPosition(eng::Vec2(size.width / 2, size.height / 2 - 50));
    panel->addChild(text);

    dialogs_.presentOwn(root, kZ);
}

void MovieOffer::callMovieDialog() {
    // The music from before the movie, one point, the notice.
    Sounds::playBgm(movieBgmId_, true);
    // Added before the notice is posted, so an observer that reads the points finds this one
    // counted.
    scene_.progress.addPoint();
    ext::GoogleAnalytics::trackEvent("Show", "動画広告", "", 0);
    eng::NotificationCenter::getInstance()->postNotification("share_callback");
}
