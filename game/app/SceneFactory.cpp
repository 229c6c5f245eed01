/*
 * Turns a scene name into a built scene through one table that pairs each name with a scene id and
 * a builder. A request by name alone is completed from GameManager and joins the Destination path,
 * which the Navigator uses too. That path looks the name up, updates GameManager, runs the builder
 * and then attaches the sheet list. GameManager is therefore both an input and an output, and the
 * order of those steps matters.
 */
#include "game/app/SceneFactory.h"

#include <functional>
#include <map>

#include "engine/base/Log.h"
#include "game/app/LoadingScene.h"
#include "game/app/ScreenSheets.h"
#include "game/app/SplashScene.h"
#include "game/scenes/DetailScene.h"
#include "game/scenes/PlayScene.h"
#include "game/scenes/ShopScene.h"
#include "game/scenes/StageSelectScene.h"
#include "game/scenes/TitleScene.h"
#include "game/scenes/TopScene.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

namespace {

struct Entry {
    std::string name;
    // Not unique: "splash" and "loading" share SceneId::Splash, so an id cannot be turned back
    // into a name.
    int sceneId;
    // empty while the scene is not part of the game yet
    std::function<eng::ScenePtr(const Destination&)> build;
};

const std::vector<Entry>& entries() {
    // Built on the first call and const from then on, so the pointers find hands out stay valid.
    static const std::vector<Entry> table = {
        {"splash", SceneId::Splash, [](const Destination&) { return SplashScene::createScene(); }},
        {"loading", SceneId::Splash,
         [](const Destination&) { return LoadingScene::createScene(); }},
        {"top", SceneId::Top, [](const Destination&) { return TopScene::createScene(); }},
        {"stage_select", SceneId::StageSelect,
         [](const Destination&) { return StageSelectScene::createScene(); }},
        {"play", SceneId::Play,
         [](const Destination& to) {
             return PlayScene::createScene({to.stage, to.origin});
         }},
        {"detail", SceneId::Detail,
         [](const Destination& to) { return DetailScene::createScene(to.stage, to.origin); }},
        {"shop", SceneId::Shop, [](const Destination&) { return ShopScene::createScene(); }},
        {"title", SceneId::Title, [](const Destination&) { return TitleScene::createScene(); }},
    };
    return table;
}

const Entry* find(const std::string& name) {
    for (const auto& e : entries()) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace

namespace SceneFactory {

const std::vector<std::string>& names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        for (const auto& e : entries()) {
            v.push_back(e.name);
        }
        return v;
    }();
    return list;
}

bool isKnown(const std::string& name) {
    return find(name) != nullptr;
}

int sceneIdOf(const std::string& name) {
    const Entry* e = find(name);
    return e ? e->sceneId : -1;
}

// An unknown name or an empty builder returns before GameManager is touched. If the builder itself
// yields null, the record has already changed.
eng::ScenePtr create(const Destination& to) {
    const Entry* e = find(to.name);
    if (!e) {
        eng::log("SceneFactory: no scene '%s'", to.name.c_str());
        return nullptr;
    }
    if (!e->build) {
        eng::log("SceneFactory: the scene '%s' is not part of the game yet", to.name.c_str());
        return nullptr;
    }
    // A copy, so that the play builder can be given the checked stage while `to` stays as
    // requested.
    Destination args = to;
    auto* game = GameManager::getInstance();
    // The id comes from the table; the one carried in the Destination is not consulted.
    game->sceneId = e->sceneId;
    if (e->sceneId == SceneId::Play) {
        args.stage = PlayScene::checkStage(to.stage);
        game->stage = args.stage;
        game->startOrigin = to.origin;
    } else if (e->sceneId == SceneId::Detail) {
        // Only the record gets shownStage's result; the builder still receives the requested
        // stage. Scenes outside these three branches leave stage and origin as they were.
        game->stage = DetailScene::shownStage(to.stage);
        game->startOrigin = to.origin;
    } else if (e->sceneId == SceneId::Top) {
        game->stage = 0;  // the menus have no current stage until one is picked
    }
    eng::ScenePtr scene = e->build(args);
    if (scene) {
        // Uses the recorded stage, not the requested one, so a play or detail scene lists the
        // photos of the stage settled on above.
        scene->setSheets(ScreenSheets::of(to.name, game->stage));
    }
    return scene;
}

eng::ScenePtr create(const std::string& name) {
    const Entry* e = find(name);
    const auto* game = GameManager::getInstance();
    // An unknown name is passed on with id -1, so the other overload does the logging and returns
    // null.
    return create(Destination{name, e ? e->sceneId : -1, game->stage, game->startOrigin});
}

void installNavigator() {
    Navigator::install([](const Destination& to) { return create(to); });
}

}  // namespace SceneFactory
