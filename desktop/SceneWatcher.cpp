/*
 * Compares the running scene with the one last seen and logs its name on a change; having no scene
 * clears the memory without an event.
 */
#include "desktop/SceneWatcher.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace aha {

bool SceneWatcher::check() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    const std::shared_ptr<eng::Node> last = last_.lock();
    if (scene == nullptr) {
        last_.reset();
        return false;
    }
    if (last.get() == scene) {
        return false;
    }
    last_ = scene->shared_from_this();
    events_.add("scene", {{"name", scene->getName()}});
    return true;
}

}  // namespace aha
