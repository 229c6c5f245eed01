/*
 * Gives every scene layer the same start and forwards its calls to the parts it owns. The
 * constructor loads sheets and settings, builds the parts, registers observers, then picks music,
 * analytics screen and ending from GameManager's sceneId, so that id must be set before a layer is
 * built. Timers have to wait until the layer is owned, which is why the ending is only decided
 * here and scheduled afterwards by createScene.
 */
#include "game/scenes/Common.h"

#include <cstdio>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/audio/Sounds.h"
#include "game/platform/GoogleAnalytics.h"
#include "game/scenes/Navigator.h"
#include "game/scenes/StageSheets.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"
#include "game/state/StoreKeys.h"

namespace {

// Added by every scene, with every stage's photo sheet; the cache makes every add after the
// first a lookup.
const char* const kSharedSheets[] = {
    "cocostudio/clear.plist",  "cocostudio/common.plist", "cocostudio/dialog.plist",
    "cocostudio/game.plist",   "cocostudio/help.plist",   "cocostudio/navi_char.plist",
    "cocostudio/result.plist", "cocostudio/shop.plist",   "cocostudio/stage_select.plist",
    "cocostudio/title.plist",  "cocostudio/top.plist",
};

// The analytics screen of a scene id; "" records nothing.
std::string screenName(unsigned sceneId) {
    switch (sceneId) {
        case SceneId::Top:
            return "トップ画面";
        case SceneId::StageSelect:
            return "写真選択";
        case SceneId::Play: {
            char name[32];
            // At least one digit and no padding: stage 7 gives "ステージ7", stage 12 "ステージ12". The
            // prefix takes 12 bytes in UTF-8, so 32 holds any int.
            std::snprintf(name, sizeof name, "ステージ%01d", GameManager::getInstance()->stage);
            return name;
        }
        case SceneId::Detail:
            return "写真詳細";
        case SceneId::Shop:
            return "扉の鍵";
        case SceneId::Title:
            return "称号一覧";
        default:
            return "";
    }
}

}  // namespace

// settings and progress are declared before context_, so both exist when it is built from them;
// settings is still empty then and is filled below.
Common::Common() : context_{*this, settings, progress} {
    frameCache = eng::SpriteFrameCache::getInstance();
    addSharedSheets();
    store = eng::Store::getInstance();
    settings = getSettings();
    // Order matters: dialogs_ is dereferenced for the next three parts and sharing_ for the bar.
    // Their declaration order matches, so destruction in reverse keeps dialogs_ alive longest.
    dialogs_ = std::make_unique<Dialogs>(context_);
    sharing_ = std::make_unique<Sharing>(context_, *dialogs_);
    movies_ = std::make_unique<MovieOffer>(context_, *dialogs_, movieBgmId);
    naviBar_ = std::make_unique<NaviBar>(context_, *dialogs_, *sharing_, [this] { replaceTop(); });
    scenario_ = std::make_unique<ScenarioPlayer>(*this, settings);
    ending_ = std::make_unique<Ending>(*this, [this] { replaceTop(); });

    Sounds::stopAllSe();

    // Tied to the layer's life: they go with it.
    observe("replace_top", [this] { replaceTop(); });
    observe("share_callback", [this] {
        if (isActingLayer()) {
            callCreateDialog();
        }
    });
    observe("movie_show", [this] {
        if (isActingLayer()) {
            callMovieDialog();
        }
    });

    const unsigned sceneId = static_cast<unsigned>(GameManager::getInstance()->sceneId);
    if (sceneId == SceneId::Top || sceneId == SceneId::StageSelect || sceneId == SceneId::Shop ||
        sceneId == SceneId::Title) {
        Sounds::playBgm(2, true);
    } else if (sceneId == SceneId::Detail) {
        Sounds::playBgm(3, true);
    } else {
        Sounds::stopBgm();
    }

    // Decided once per layer: a stage cleared during this layer's life counts only when the next
    // one is built. A play never starts the ending, nor does any scene once ShowEnding is set.
    endingDue_ = sceneId < SceneId::Splash && sceneId != SceneId::Play && isAllClear() &&
                 !progress.flag(StoreKeys::ShowEnding);

    const std::string screen = screenName(sceneId);
    if (!screen.empty()) {
        ext::GoogleAnalytics::trackView(screen);
    }
}

Common::~Common() = default;

// Runs before init(), so the 0.8 seconds are already requested when the scene builds its own
// content.
void Common::scheduleEndingCheck() {
    if (endingDue_) {
        scheduleOnce([this](float dt) { startEnding(dt); }, 0.8f, "start_ending");
    }
}

void Common::addSharedSheets() {
    for (const char* sheet : kSharedSheets) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    for (const std::string& sheet : StageSheets::allPhotos()) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
}

// Only a play and the detail need these (the after overlays, the result's detail print).
void Common::addAnswerSheets() {
    for (const std::string& sheet : StageSheets::allOverlaysAndPrints()) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
}

eng::ValueMap Common::getSettings() {
    return eng::FileUtils::getInstance()->getValueMapFromFile("settings.plist");
}

void Common::replaceTop() {
    Navigator::go(Destination::top());
}

void Common::startEnding(float) {
    ending_->start();
}

// Set by createScene after construction, so while a constructor runs it still names the previous
// layer. Once the newest layer is gone, lock() is empty and any remaining layer may act.
eng::Weak<Common> Common::newest_;

bool Common::isActingLayer() const {
    auto newest = newest_.lock();
    return !newest || newest.get() == this;
}

// The bar's widget is copied to the public field, which stays empty until this is called.
void Common::createNaviBar(int origin) {
    naviBar_->createNaviBar(origin);
    naviBar = naviBar_->naviBar();
}

void Common::createResultView(bool success, ResultView::Play play) {
    ResultView::create(context_, {*scenario_, *sharing_, *movies_, [this] { replaceTop(); }}, play,
                       success);
}
