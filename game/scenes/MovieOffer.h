// The two ad moments after a play: an interstitial a moment later, and the offer of a reward
// movie worth one point, paid when the host says the movie was watched ("movie_show").
#pragma once

class Common;

class MovieOffer {
public:
    static constexpr int kZ = 18;

    // The interstitial 0.3 to 0.6 s later; leaving the scene first cancels it.
    static void showInterstitial(Common& layer);
    static void createMovieDialog(Common& layer);
    // The reward for a watched movie.
    static void callMovieDialog(Common& layer);
};
