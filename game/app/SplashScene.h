// The first scene of every run: one full-screen picture for 3.5 s, then the loading scene.
#pragma once

#include "game/scenes/Common.h"

class SplashScene : public Common {
public:
    static eng::ScenePtr createScene();

    bool init();
    void onEnterTransitionDidFinish() override;
    void replaceLoadScene(float elapsed);
};
