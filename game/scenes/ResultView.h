// The verdict laid over the play scene: solved or not, the stage's detail picture when solved,
// and the ways on (the next stage, the same stage again, the top scene, three shares). It also
// reports the play to analytics, runs the result tutorials once and decides on the ads that
// may follow a play.
#pragma once

#include "engine/ui/Widget.h"

class Common;

class ResultView {
public:
    static constexpr int kTag = 1000;
    static constexpr int kZ = 12;
    static constexpr float kFade = 0.5f;
    // The ad configuration's frequency keys after a play, and what a configured 0 stands for.
    static constexpr const char* kInterstitialKey = "3";
    static constexpr const char* kMovieOfferKey = "5";
    static constexpr int kInterstitialDefault = 100;
    static constexpr int kMovieOfferDefault = 40;
    // The offer comes once the verdict has been seen, not over it.
    static constexpr float kMovieOfferDelay = 1.5f;

    // Builds the view on `layer` (the play scene), fades it in and makes the ad decisions.
    static void create(Common& layer, bool success);
    // The stage the next button plays: the one after `stage`, 25 wrapping to 1.
    static int nextStage(int stage);

private:
    static void bindButtons(Common& layer, eng::ui::Widget& root);
    static void decideAds(Common& layer);
};
