// A play scene on the real pack, running in a blank director on fixed 1/60 s frames, with a
// recording host (analytics, whether a video is ready) and the game's log kept.
#pragma once

#include <string>
#include <vector>

#include "StoryFixture.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/events/MainThreadQueue.h"
#include "engine/platform/RecordingHostBridge.h"
#include "game/scenes/PlayScene.h"
#include "game/state/StoreKeys.h"

class PlayFixture : public StoryFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every tutorial flag the play and its result read, as after the first stages.
    void seeAllTutorials();
    // Sets up the window (pixels) and the run state, then runs a new layer T (a PlayScene) for
    // `stage`, started from the board (origin 1) or the top scene's continue (0).
    template <class T = PlayScene>
    PlayScene& bootPlay(int stage, int origin = 1, float width = 640, float height = 1136) {
        prepare(stage, origin, width, height);
        return run(Common::createScene<T>("play", PlayScene::Args{stage, origin}));
    }
    // The same through the scene factory (the stage is checked first).
    PlayScene& bootFromFactory(int stage, int origin = 1);

    // Frames until the gauge shows (the end of the countdown); false after `limit` seconds.
    bool untilGauge(float limit = 10);
    // Frames up to and including the next tick (the gauge moves or goes); the frames it took,
    // 0 when none came within 2 s.
    int nextTick();
    // `n` ticks; false when one did not come.
    bool ticks(int n);

    // The centre of answer cell `cell`, cut from the picture's content rect as a script does.
    eng::Vec2 cellCentre(int cell) const;
    void tapCell(int cell);
    // Taps through the scenario that runs until it ends (its overlay then fades for 0.1 s).
    bool finishScenario();
    bool scenarioShowing() const;

    // The analytics events since bridge.clear(), as "category/action/label".
    std::vector<std::string> events() const;
    // The cell numbers of the log's "Frame:%d" lines since log.clear().
    std::vector<int> tappedCells() const;

    eng::Node* resultView() const;
    bool resultShows(const char* widget) const;
    int stage() const;

    eng::LogCapture log;
    eng::MainThreadQueue queue;
    eng::RecordingHostBridge bridge{queue};
    PlayScene* play = nullptr;

private:
    void prepare(int stage, int origin, float width, float height);
    PlayScene& run(eng::ScenePtr scene);
};
