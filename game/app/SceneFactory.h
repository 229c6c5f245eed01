// Builds the game's scenes by name: the names of `aha --start`, of the event log and of the
// engine scene itself (Scene::getName()), so a script can say which scene runs.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace SceneFactory {

// splash, loading, top, stage_select, play, detail, shop, title
const std::vector<std::string>& names();
bool isKnown(const std::string& name);
// The GameManager scene id a scene is built with (-1 for an unknown name).
int sceneIdOf(const std::string& name);
// A new scene (its layer built, not yet running), or nullptr when `name` is unknown or its
// scene is not part of the game yet (logged).
eng::ScenePtr create(const std::string& name);

}  // namespace SceneFactory
