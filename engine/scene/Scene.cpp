// Scene: a node sized to the screen, the unit the Director runs and replaces.
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace eng {

ScenePtr Scene::create() {
    auto scene = std::make_shared<Scene>();
    scene->setContentSize(Director::getInstance()->getWinSize());
    return scene;
}

}  // namespace eng
