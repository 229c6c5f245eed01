// The buttons several scenes share (back to the top, the stage board, the three shares, the
// review, the maker's other apps, the how-to pages) and the navigation bar that holds five of
// them at the top of the play and detail scenes.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

class Common;

class NaviBar {
public:
    static constexpr int kZ = 10;

    explicit NaviBar(Common& layer) : layer_(layer) {}

    // Each binds the button in its slot of the layer to the role's handler (ended touches
    // only, sound 20 first); a slot left empty is logged and skipped.
    void addTopBtnEvent();
    void addStageBtnEvent();
    void addTwitterBtnEvent();
    void addFacebookBtnEvent();
    void addLineBtnEvent();
    void addReviewBtnEvent();
    void addBdBtnEvent();
    void addHowToBtnEvent();

    void createNaviBar();
    void hideNaviBar();
    void showNaviBar();
    eng::ui::Widget* naviBar() const { return naviBar_.get(); }

    // What the top button does, by the scene id at the moment of the tap.
    void backToTop();

private:
    void bind(eng::ui::Button* button, const char* role, std::function<void()> action);

    Common& layer_;
    eng::Weak<eng::ui::Widget> naviBar_;
};
