// The buttons several scenes share (back to the top, the stage board, the three shares, the
// review, the maker's other apps, the how-to pages) and the navigation bar that holds five of
// them at the top of the play and detail scenes. The bar's buttons are its own; a scene binds
// the shared buttons of its own layout through the bind functions.
#pragma once

#include <functional>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "game/scenes/Dialogs.h"
#include "game/scenes/SceneContext.h"
#include "game/scenes/Sharing.h"

class NaviBar {
public:
    static constexpr int kZ = 10;

    // `showHowTo` opens the how-to pages; `toTop` goes back to the top scene.
    NaviBar(const SceneContext& scene, Dialogs& dialogs, Sharing& sharing,
            std::function<void()> toTop)
        : scene_(scene), dialogs_(dialogs), sharing_(sharing), toTop_(std::move(toTop)) {}

    // Each binds a button to the role's handler (ended touches only, sound 20 first); a missing
    // button is logged and skipped.
    void bindTop(eng::ui::Button* button);
    void bindStageSelect(eng::ui::Button* button);
    // Kind 0 Twitter, 1 Facebook, 2 LINE.
    void bindShare(eng::ui::Button* button, int kind);
    void bindReview(eng::ui::Button* button);
    void bindOtherApps(eng::ui::Button* button);
    void bindHowTo(eng::ui::Button* button);

    // The bar, at the top of the layer, with its top, share and stage select buttons; `origin`
    // 0 (a play from the top scene's continue) hides the stage select button.
    void createNaviBar(int origin);
    void hideNaviBar();
    void showNaviBar();
    eng::ui::Widget* naviBar() const { return naviBar_.get(); }

    // What the top button does, by the scene id at the moment of the tap.
    void backToTop();

private:
    void bind(eng::ui::Button* button, const char* role, std::function<void()> action);

    SceneContext scene_;
    Dialogs& dialogs_;
    Sharing& sharing_;
    std::function<void()> toTop_;
    eng::Weak<eng::ui::Widget> naviBar_;
};
