// A game layer on the real pack, running in a blank director on fixed 1/60 s frames, with
// small scenarios of the test's own put into its settings.
#pragma once

#include <string>

#include "GameFixture.h"
#include "engine/base/Value.h"
#include "engine/events/MainThreadQueue.h"
#include "engine/platform/RecordingHostBridge.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/scenes/Common.h"

// A scene layer with nothing of its own, whose settings a test may change.
class StoryLayer : public Common {
public:
    bool init() { return true; }
    eng::ValueMap& editSettings() { return settings; }
};

class StoryFixture : public GameFixture {
protected:
    void SetUp() override;

    // The pack must have been baked (make assets); tests skip without it.
    bool havePack() const { return havePack_; }
    // Runs a fresh StoryLayer scene at this window size (pixels).
    StoryLayer& boot(float width = 640, float height = 1136);
    // The host calls of that method so far.
    std::vector<eng::RecordingHostBridge::Call> hostCalls(const std::string& method);
    // Puts scenario `number` as given (line number -> entry) into the layer's settings.
    void putScenario(int number, const eng::ValueMap& lines);
    static eng::ValueMap line(const std::string& contents, bool finished = false);

    eng::ScenePtr scene;
    StoryLayer* layer = nullptr;
    eng::MainThreadQueue hostQueue;
    eng::RecordingHostBridge host{hostQueue};

    void TearDown() override;

private:
    bool havePack_ = false;
};
