// What only lasts for the run: which stage is played, which scene is being built, whether the
// play countdown runs. Scenes write it just before they hand over and read it while they build.
#pragma once

class GameManager {
public:
    // Created on first use, never destroyed.
    static GameManager* getInstance();

    bool timeGaugeRunning = false;  // the play scene's gauge is counting down
    int stage = 0;                  // 1..25, 0 = none chosen
    int sceneId = 6;                // the scene being built (SceneId)
    int startOrigin = 1;            // 1 = from the stage select, 0 = the top scene's continue
    int apiLevel = 0;               // the host's platform API level
    int useBitmapFont = 1;          // story and dialog text in bitmap-font labels

    // Back to the state of a fresh process (tests that boot the game more than once).
    void reset() { *this = GameManager(); }

private:
    GameManager() = default;
};
