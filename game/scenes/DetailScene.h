// A cleared stage looked at again: the photograph before and after its change, switched by two
// tabs, and the stage's story told by the navigator. The navigation bar is the way out.
#pragma once

#include "engine/nodes/Sprite.h"
#include "game/scenes/Common.h"

class DetailScene : public Common {
public:
    // `origin` is where the play before it was started from (PlayScene::Args).
    static eng::ScenePtr createScene(int stage, int origin);
    // A stage number from a damaged store would name pictures and a story that do not exist:
    // one outside 1..25 shows stage 1 (the scene logs it).
    static int shownStage(int stage) { return stage < 1 || stage > 25 ? 1 : stage; }

    DetailScene(int stage, int origin);
    bool init();
    void onEnterTransitionDidFinish() override;

    // The stage's photograph with the changed one over it, transparent until the after tab.
    void createAha();

    // The stage shown.
    int stage() const { return stage_; }

private:
    void createLayout();
    void bindButtons();
    // The tabs' effects; each acts only when its tab is not the selected one.
    void showBefore();
    void showAfter();
    void tellStory();

    eng::Weak<eng::ui::Widget> beforeTitle, afterTitle;
    eng::Weak<eng::ui::Button> beforeTab, afterTab, storyBtn;
    eng::Weak<eng::Sprite> overlay;
    // The "imgLock" cover of each button: shown on a tab that is not the selected one.
    eng::Weak<eng::ui::Widget> beforeCover, afterCover, storyCover;
    int stage_ = 1;
    int origin_ = 1;
};
