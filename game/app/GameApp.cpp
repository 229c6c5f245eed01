/*
 * Runs the start-up sequence, reacts to the host's lifecycle calls and takes the result of the ad
 * configuration request. Launching goes in a fixed order: settings, view, saved state, resolution,
 * push kit, navigator, first scene, launch count, and last the request. Its answer reaches
 * loadOrvexCallBack later, while a scene already runs. The chosen first scene is held here until
 * launch, then passed on through GameManager, where SceneFactory picks it up.
 */
#include "game/app/GameApp.h"

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/scene/Director.h"
#include "engine/store/Store.h"
#include "game/ads/AdManager.h"
#include "game/ads/Orvex.h"
#include "game/app/SceneFactory.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/GrowthPush.h"
#include "game/platform/NativeCallbacks.h"
#include "game/platform/OpenUrl.h"
#include "game/scenes/BackButton.h"
#include "game/scenes/Common.h"
#include "game/state/GameManager.h"
#include "game/state/Progress.h"
#include "game/state/StoreCounter.h"
#include "game/state/StoreKeys.h"

namespace {

// In the asset folder; a release build names its own with $AHA_BUILD_SETTINGS.
const char* const kBuildSettingsFile = "build_settings.json";

}  // namespace

GameApp::GameApp() = default;

GameApp::~GameApp() {
    // The registered callback captures `this`, so it has to be gone before the object is.
    growthpush::GrowthPush::setOpenNotificationCallback(nullptr);
    eng::ArmatureDataManager::destroyInstance();
}

// Only stores the choice. It takes effect when called before applicationDidFinishLaunching, which
// reads the three fields once.
void GameApp::setFirstScene(const std::string& name, int stage, int origin) {
    firstScene_ = name;
    firstStage_ = stage;
    firstOrigin_ = origin;
}

bool GameApp::applicationDidFinishLaunching() {
    // Comes first because the push set-up below reads its id and keys from these settings.
    BuildSettings::get().load(kBuildSettingsFile);
    auto* director = eng::Director::getInstance();
    if (!director->hasView()) {
        director->setView("My Game");
    }

    // The surface in pixels, before any design resolution is set.
    const eng::Size frame = director->getWinSize();
    const float w = frame.width;
    const float h = frame.height;
    const float y = h - 100;
    // For a surface 1080 pixels wide this is 640 / 1080, about 0.593. It is logged and handed to
    // initAds; the design resolution below does not depend on it.
    const float scale = kDesignWidth / w;
    eng::log("倍率:%f", scale);

    // Both are virtual and run here, not in the constructor, so a subclass's override is the one
    // called.
    initGameData();
    initAds(eng::Vec2(w, h), y, scale);

    // Phones keep the whole width; anything wider than about 3:4 shows the whole design,
    // letterboxed. The ratio is a float compared as a double: 740 x 1000 is just above 0.74.
    const float ratio = w / h;
    // 1080 x 1920 gives 0.5625 and FixedWidth; 1536 x 2048 gives 0.75 and ShowAll.
    const auto policy = static_cast<double>(ratio) > kAspectThreshold
                            ? eng::ResolutionPolicy::ShowAll
                            : eng::ResolutionPolicy::FixedWidth;
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, policy);
    // Has to follow setDesignResolutionSize: getWinSize no longer gives the pixel width read into
    // `w` above.
    director->setContentScaleFactor(kDesignWidth / director->getWinSize().width);

    const BuildSettings& build = BuildSettings::get();
    growthpush::GrowthPush::clearBadge();
    growthpush::GrowthPush::initialize(build.number("push.application_id"),
                                       build.text("push.credential_key"), 2, true);
    growthpush::GrowthPush::registerDeviceToken(build.text("push.sender_id"));
    growthpush::GrowthPush::setDeviceTags();
    growthpush::GrowthPush::setOpenNotificationCallback(
        [this](const eng::Value& payload) { didReceiveRemoteNotification(payload); });
    growthpush::GrowthPush::setTag("Android");

    installNativeCallbacks();

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    // Installed before any scene runs, since scenes reach the next one through the Navigator.
    SceneFactory::installNavigator();
    eng::ScenePtr first;
    if (firstScene_.empty()) {
        first = SceneFactory::create("splash");
    } else {
        auto* game = GameManager::getInstance();
        // Set before create, because the by-name overload takes stage and origin from GameManager.
        // With ("play", 3, 1) the play scene is asked for stage 3, origin 1.
        game->stage = firstStage_;
        game->startOrigin = firstOrigin_;
        first = SceneFactory::create(firstScene_);
        if (!first) {
            // Leaves before the launch is counted, a scene is run or the ad configuration is
            // requested.
            return false;
        }
    }

    auto* store = eng::Store::getInstance();
    // The first scene is already built here, so anything it read while building saw the count
    // without this launch.
    StoreCounter::addOne(*store, StoreKeys::LaunchingCount);
    store->setBoolForKey(StoreKeys::DidFinishLaunching, true);
    store->flush();

    // The first scene's sheets are only measured so far; the director has their pictures
    // decoded on a worker while it shows, and the one picture its first frame needs decodes at
    // once.
    director->runWithScene(first);
    Orvex::loadOrvex(&GameApp::loadOrvexCallBack);
    return true;
}

void GameApp::installNativeCallbacks() {
    // Neither lambda captures anything, so they do not depend on this object's lifetime and the
    // destructor has nothing to undo for them.
    NativeCallbacks::install(
        [] { Common::postShareCallBack(); },
        [] { eng::NotificationCenter::getInstance()->postNotification("movie_show"); });
}

void GameApp::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    growthpush::GrowthPush::clearBadge();
}

void GameApp::applicationDidPressBack() {
    BackButton::press();
}

void GameApp::initGameData() {
    eng::log("GameApp::initAds(広告初期化)");
    auto* store = eng::Store::getInstance();
    // The store outlives the process, but the music does not. Sounds::playBgm skips a track whose
    // id is already recorded, so an id left from the last run would keep that track silent.
    store->setIntegerForKey(StoreKeys::PlayBgmId, 0);
    store->setBoolForKey(StoreKeys::stageReleaseLine(0), true);
    store->flush();
}

void GameApp::initAds(eng::Vec2, float, float) {
    eng::log("GameApp::initAds(広告初期化)");
}

void GameApp::didReceiveRemoteNotification(const eng::Value&) {
    eng::log("プッシュ通知から開きましたな！！！！！！！！！");
    growthpush::GrowthPush::clearBadge();
}

// Every result code takes the same path: 600 and 601 also set the status flag and load the
// interstitial, and the code itself is only logged. It is static, so the pending request holds no
// pointer to the app object.
void GameApp::loadOrvexCallBack(int result) {
    eng::log("loadOrvexCallBack:%d", result);
    auto* game = GameManager::getInstance();
    game->apiLevel = OpenUrl::getApiLevel();
    eng::log("apiLevel%d", game->apiLevel);
    game->useBitmapFont = 1;
    auto* store = eng::Store::getInstance();
    store->setIntegerForKey(StoreKeys::StatusFlag, 2);
    store->flush();
    eng::log("status_flag:%d", Progress(*store).number(StoreKeys::StatusFlag));
    eng::log("GameApp::initAd(Android広告初期化)");
    Ads::AdManager::loadInterstitialAd();
}
