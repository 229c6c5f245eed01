#include "game/app/SceneFactory.h"

#include <functional>
#include <map>

#include "engine/base/Log.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingScene.h"
#include "game/app/SceneId.h"
#include "game/app/ScreenSheets.h"
#include "game/app/SplashScene.h"
#include "game/scenes/DetailScene.h"
#include "game/scenes/PlayScene.h"
#include "game/scenes/ShopScene.h"
#include "game/scenes/StageSelectScene.h"
#include "game/scenes/TitleScene.h"
#include "game/scenes/TopScene.h"

namespace {

struct Entry {
    std::string name;
    int sceneId;
    std::function<eng::ScenePtr()> build;  // empty while the scene is not part of the game yet
};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = {
        {"splash", SceneId::Splash, [] { return SplashScene::createScene(); }},
        {"loading", SceneId::Splash, [] { return LoadingScene::createScene(); }},
        {"top", SceneId::Top, [] { return TopScene::createScene(); }},
        {"stage_select", SceneId::StageSelect, [] { return StageSelectScene::createScene(); }},
        {"play", SceneId::Play, [] { return PlayScene::createScene(); }},
        {"detail", SceneId::Detail, [] { return DetailScene::createScene(); }},
        {"shop", SceneId::Shop, [] { return ShopScene::createScene(); }},
        {"title", SceneId::Title, [] { return TitleScene::createScene(); }},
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

eng::ScenePtr create(const std::string& name) {
    const Entry* e = find(name);
    if (!e) {
        eng::log("SceneFactory: no scene '%s'", name.c_str());
        return nullptr;
    }
    if (!e->build) {
        eng::log("SceneFactory: the scene '%s' is not part of the game yet", name.c_str());
        return nullptr;
    }
    eng::ScenePtr scene = e->build();
    if (scene) {
        scene->setSheets(ScreenSheets::of(name, GameManager::getInstance()->stage));
    }
    return scene;
}

}  // namespace SceneFactory
