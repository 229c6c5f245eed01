// A scene of the game built by its factory name and run on the real pack, as the loading scene
// leaves the game (every sheet added), with taps on its widgets where a player would put a
// finger.
#pragma once

#include <string>

#include "StoryFixture.h"
#include "engine/scene/Node.h"
#include "game/scenes/Common.h"

class SceneRunFixture : public StoryFixture {
protected:
    void SetUp() override;

    // Runs the scene `name` of the factory at this window size (pixels), with the scene id it
    // is built with, and gives its layer.
    Common& run(const std::string& name, float width = 640, float height = 1136);
    // The layer of the scene running now (after a scene change), or nullptr.
    static Common* runningLayer();
};
