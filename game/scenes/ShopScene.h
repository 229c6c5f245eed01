// The key shop: the player's points, and four doors, one for each line of stages after the
// first. A closed door shows its price; bought, it opens its line for good.
#pragma once

#include "engine/ui/Button.h"
#include "game/scenes/Common.h"

class ShopScene : public Common {
public:
    static constexpr int kDoors = 4;

    static eng::ScenePtr createScene();

    ShopScene();
    bool init();
    void onEnterTransitionDidFinish() override;

    // The answer yes to "use_key": pays for the door last tapped and opens its line, or says
    // the points do not suffice.
    void purchaseKey();
    // Redraws the point count from the store.
    void updatePointCount();

    eng::ui::Button* pointPanelButton() const { return pointPanel.get(); }
    // Door k (1..4), "btnKey0k" of the layout.
    eng::ui::Button* door(int k) const;
    // The door tapped last, whose question is open (0 none): yes acts on it.
    int selectedDoor() const { return selectedDoor_; }

private:
    void createDoors();
    void onDoorTapped(int k);
    // The price of door k from the settings; -1 (logged) when the settings have none, or a
    // negative one.
    int priceOf(int k) const;

    eng::Weak<eng::ui::Button> pointPanel;
    int selectedDoor_ = 0;
};
