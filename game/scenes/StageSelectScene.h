// The photo board: the 25 stages as a 5 x 5 grid of prints, one row per line, with the way
// back to the top scene. An open stage starts its play, a locked one says briefly why it is
// locked; under the board the count of cleared photos, or after the ending a thank-you message.
#pragma once

#include "game/scenes/Common.h"

class StageSelectScene : public Common {
public:
    static eng::ScenePtr createScene();

    bool init();
    void onEnterTransitionDidFinish() override;

    // A tap on the board: stage `stage` is played, and is what the top scene continues later.
    void selectStage(int stage);
    // A tap on a locked stage (after its sound): a short notice of how its row opens.
    void showLockedNotice();

    static constexpr const char* kCountName = "stage_select_count";
    static constexpr const char* kNoticeName = "stage_select_notice";
    static constexpr float kNoticeTime = 1.6f;

private:
    void createBoard();
    void createEndingMessage();
    void centreBoardOnTallWindow(eng::Node* root);
    static float boardDrop();
    void createClearedCount();
};
