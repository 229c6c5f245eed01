// Builds the game's scenes by name: the names of `aha --start`, of the event log and of the
// engine scene itself (Scene::getName()), so a script can say which scene runs. It is the
// builder the app installs into the Navigator, through which every scene reaches the next.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/scenes/Navigator.h"

namespace SceneFactory {

// splash, loading, top, stage_select, play, detail, shop, title
const std::vector<std::string>& names();
bool isKnown(const std::string& name);
// The GameManager scene id a scene is built with (-1 for an unknown name).
int sceneIdOf(const std::string& name);
// A new scene (its layer built, not yet running), or nullptr when the name is unknown or its
// scene is not part of the game yet (logged). GameManager's record of the run is written first
// (the scene id; the stage and where a play started), for what reads it while the scene builds
// (music, analytics) and after (the host's share report).
eng::ScenePtr create(const Destination& to);
// The same by name, with the stage and start origin GameManager holds (a tester's start).
eng::ScenePtr create(const std::string& name);
// Makes this the Navigator's builder.
void installNavigator();

}  // namespace SceneFactory
