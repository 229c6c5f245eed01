// The two ad moments after a play: an interstitial a moment later, and the offer of a reward
// movie worth one point, paid when the host says the movie was watched ("movie_show").
#pragma once

class Common;

class MovieOffer {
public:
    static constexpr int kZ = 18;
    static constexpr int kPendingTag = 1800;

    // The interstitial 0.3 to 0.6 s later; leaving the scene first cancels it.
    static void showInterstitial(Common& layer);
    // The offer `delay` seconds later (at once for 0), as an action of the layer tagged
    // kPendingTag: leaving the scene, or stopping that action, drops it.
    static void createMovieDialog(Common& layer, float delay);
    // The reward for a watched movie.
    static void callMovieDialog(Common& layer);
};
