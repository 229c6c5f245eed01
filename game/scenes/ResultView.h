// The verdict laid over the play scene: solved or not, the stage's detail picture when solved,
// and the ways on (the next stage, the same stage again, the top scene, three shares). It also
// reports the play to analytics, runs the result tutorials once and decides on the ads that
// may follow a play.
#pragma once

#include <functional>

#include "engine/ui/Widget.h"
#include "game/scenes/MovieOffer.h"
#include "game/scenes/SceneContext.h"
#include "game/scenes/Sharing.h"
#include "game/story/ScenarioPlayer.h"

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

    // What the view starts and leads to.
    struct Ways {
        ScenarioPlayer& scenario;
        Sharing& sharing;
        MovieOffer& movies;
        std::function<void()> toTop;
    };
    // The play the verdict is on.
    struct Play {
        int stage;
        int origin;
    };

    // Builds the view on the play scene's layer, fades it in and makes the ad decisions.
    static void create(const SceneContext& scene, const Ways& ways, Play play, bool success);
    // The stage the next button plays: the one after `stage`, 25 wrapping to 1.
    static int nextStage(int stage);

private:
    static void bindButtons(const SceneContext& scene, const Ways& ways, Play play,
                            eng::ui::Widget& root);
    static void decideAds(const SceneContext& scene, const Ways& ways);
};
