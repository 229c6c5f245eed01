// The second scene of every run: one pass of the loading animation, behind which every sprite
// sheet the menus and the play scene need is added; then the top scene and the banner.
#pragma once

#include "engine/armature/Armature.h"
#include "game/scenes/Common.h"

class LoadingScene : public Common {
public:
    static eng::ScenePtr createScene();

    bool init();
    void onEnterTransitionDidFinish() override;

private:
    // Any movement event of the animation: the first (its start) only counts, the second (the
    // end of its first pass) hands over.
    void onAnimationEvent();

    int eventCount = 0;
    eng::ScenePtr nextScene;
    eng::Weak<eng::Armature> animation_;
};
