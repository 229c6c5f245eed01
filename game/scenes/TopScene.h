// The home menu: continue, the stage board, titles, the key shop, the how-to pages, sharing and
// the maker's other apps, with the two decorative animations.
#pragma once

#include "engine/armature/Armature.h"
#include "game/scenes/Common.h"

class TopScene : public Common {
public:
    static eng::ScenePtr createScene();

    TopScene();
    bool init();
    void onEnterTransitionDidFinish() override;

private:
    void createLayout();
    void createAnimations();
    void bindButtons();
    // Every fourth launch or so, until the player has opened the store page once.
    void showReviewPrompt();

    eng::Weak<eng::Armature> butterfly;
};
