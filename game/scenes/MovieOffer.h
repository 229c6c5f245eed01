// The two ad moments after a play: an interstitial a moment later, and the offer of a reward
// movie worth one point, paid when the host says the movie was watched ("movie_show").
#pragma once

#include "game/scenes/Dialogs.h"
#include "game/scenes/SceneContext.h"

class MovieOffer {
public:
    static constexpr int kZ = 18;
    static constexpr int kPendingTag = 1800;

    // `movieBgmId` is the scene's record of the music playing when a movie starts, resumed when
    // it has been watched.
    MovieOffer(const SceneContext& scene, Dialogs& dialogs, int& movieBgmId)
        : scene_(scene), dialogs_(dialogs), movieBgmId_(movieBgmId) {}

    // The interstitial 0.3 to 0.6 s later; leaving the scene first cancels it.
    void showInterstitial();
    // The offer `delay` seconds later (at once for 0), as an action of the layer tagged
    // kPendingTag: leaving the scene, or stopping that action, drops it.
    void createMovieDialog(float delay = 0);
    // The reward for a watched movie.
    void callMovieDialog();

private:
    SceneContext scene_;
    Dialogs& dialogs_;
    int& movieBgmId_;
};
