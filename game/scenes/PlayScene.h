// One stage played: the 3-2-1 countdown, then the photograph slowly changing while the time
// gauge drains, the tap on the spot that changed, and the verdict laid over the scene by the
// result view. The player may start the stage again (replay) in the same scene, and the
// tutorials break in at fixed points until they have been seen once.
#pragma once

#include "engine/base/Value.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "game/scenes/Common.h"

class PlayScene : public Common {
public:
    static constexpr int kShieldTag = 1100;
    static constexpr int kShieldZ = 15;
    static constexpr int kStages = 25;
    static constexpr float kPromptFade = 1.2f;
    // The photo's number ("Photo 7"), a label of the layout root under the two buttons.
    static constexpr const char* kPhotoNumberName = "photoNumber";
    static constexpr float kPhotoNumberY = 165;

    // What a play is built with: the stage, and where it was started from (1 the stage board,
    // 0 the top scene's continue).
    struct Args {
        int stage = 1;
        int origin = 1;
    };

    static eng::ScenePtr createScene(const Args& args);
    // A stage the game has: a number outside 1..25 (a damaged "last_play_stage", say) plays
    // stage 1, with one log line.
    static int checkStage(int stage);

    explicit PlayScene(const Args& args);
    ~PlayScene() override;
    bool init();
    void onEnterTransitionDidFinish() override;

    // The countdown (touches held off meanwhile); at its end the picture, the gauge, the
    // navigation bar and the stage's music.
    void gameStartCountDown(bool replay);
    // Observer of "call_game_start": the end of the first tutorial.
    void callGameStartCountDown();
    // The gauge, the tick and the tutorials that come with the gauge.
    void createTimeGauge();
    // The 0.2 s tick (Common::kPlayTick): drains the gauge, raises the overlay.
    void countDown(float);
    // Observer of "notice_replay" and the replay button: the same stage from its countdown.
    void replay();

    // The picture, its overlay and the answer grid.
    void createAha();
    // True when `cell` is one of the stage's answer cells; a success is saved, with the line it
    // opens (Progress::saveClear).
    bool answerCheck(int cell);
    // At least four stages of line `line` (1..4, stages 5 line - 4 .. 5 line) cleared.
    bool releaseLineCheck(int line);

    // What tests look at.
    bool isChangeFinished() const { return changeFinished; }
    float getOverlayOpacity() const { return overlayOpacity; }
    eng::ProgressTimer* getTimeGauge() const { return timeGauge.get(); }
    eng::Sprite* getOverlay() const { return overlay.get(); }

    int stage() const { return args_.stage; }

protected:
    Args args_;
    eng::ValueMap stageInfo;
    int answerTime = 0;
    float overlayOpacity = 0;
    bool changeFinished = false;
    eng::Weak<eng::Sprite> overlay;
    eng::Weak<eng::ProgressTimer> timeGauge;
    eng::Weak<eng::ui::Widget> startPanel;
    eng::Weak<eng::ui::Button> replayBtn, detailBtn;
    // Where the finger went down last on the grid (world space).
    eng::Vec2 lastPress;

private:
    void createLayout();
    void addPhotoNumber(eng::ui::Widget& root);
    void onCellTapped(int cell);
    void timeOut();
    // The end of the running play (tap, time-out, replay): the tick, the gauge and the
    // change-complete prompt's fade all stop, so nothing of this play runs on.
    void stopPlay();
    void changeComplete();
    eng::ui::Widget* prompt() const;
};
