// The home menu: continue, the stage board, titles, the key shop, the how-to pages, sharing and
// the maker's other apps, with the two decorative animations.
#pragma once

#include "engine/armature/Armature.h"
#include "engine/ui/Button.h"
#include "game/scenes/Common.h"

class TopScene : public Common {
public:
    static eng::ScenePtr createScene();
    // Where, in design units, the header's art (the logo above, the clothesline and the camera
    // of the animation below it) ends above the menu panels.
    static constexpr float kHeaderBottom = 506;

    bool init();
    void onEnterTransitionDidFinish() override;

private:
    void createLayout();
    void createAnimations();
    // On a window shorter than the design the panels rise with the bottom edge and would cover
    // the camera: the logo and the animation shrink about the window's top centre instead, just
    // enough for the header to end where it ends on the design.
    void fitHeaderToWindow(eng::Node* logo, eng::Node* animation);
    void bindButtons();
    // The sound button: a tap switches the sound setting; its face shows the setting, also
    // when something else (the desktop's M key) switched it.
    void bindSoundButton();
    void showSoundSetting();
    // Every fourth launch or so, until the player has opened the store page once.
    void showReviewPrompt();

    eng::Weak<eng::ui::Button> startBtn, recordBtn, buyKeyBtn;
    eng::Weak<eng::Armature> butterfly;
    eng::Weak<eng::ui::Button> soundBtn;
};
