// The photo board: the 25 stages as a 5 x 5 grid of prints, one row per line, with the way
// back to the top scene. An open stage starts its play; after the ending a thank-you message
// sits under the board.
#pragma once

#include "game/scenes/Common.h"

class StageSelectScene : public Common {
public:
    static eng::ScenePtr createScene();

    bool init();
    void onEnterTransitionDidFinish() override;

    // A tap on the board: stage `stage` is played, and is what the top scene continues later.
    void selectStage(int stage);

private:
    void createBoard();
    void createEndingMessage();
    void centreBoardOnTallWindow(eng::Node* root);
    static float boardDrop();
};
