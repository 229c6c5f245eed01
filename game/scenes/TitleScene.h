// The title collection: one title for each line of stages, earned by clearing all five of its
// stages. An earned title opens its detail (TitleDetail) over the list.
#pragma once

#include <memory>

#include "game/scenes/Common.h"
#include "game/scenes/TitleDetail.h"

class TitleScene : public Common {
public:
    static constexpr int kTitles = 5;

    static eng::ScenePtr createScene();

    TitleScene();
    bool init();
    void onEnterTransitionDidFinish() override;

    // Back to the top scene, as Common's does.
    void replaceTop();
    // Opens the detail of title n (1..5) over the list.
    void createTitleDetail(int n) { detail_->open(n); }
    void showBalloonText() { detail_->showBalloonText(); }
    void changeBalloonText() { detail_->changeBalloonText(); }

    TitleDetail& detail() { return *detail_; }
    // Title button n (1..5), "btnTitle0n" of the list.
    eng::ui::Button* titleButton(int n) const;

private:
    std::unique_ptr<TitleDetail> detail_;
};
