// Sharing the game and asking for a review: the two small dialogs over the current scene, the
// share sheet of the host, the store page, and the notice after a reward.
#pragma once

#include <string>

class Common;

class Sharing {
public:
    static constexpr int kZ = 18;

    // Kind 0 Twitter, 1 Facebook, 2 LINE.
    static void createShareDialog(Common& layer, int kind);
    static void createReviewDialog(Common& layer);
    // The notice one second after a reward (a share or a movie).
    static void callCreateDialog(Common& layer);
    // The reward hint of a share dialog still open goes once the current stage's share is paid.
    static void withdrawPaidHint(Common& layer);
    // The host's report that the player came back from the share sheet.
    static void postShareCallBack();
    // The picture a share of the current stage hands to the host.
    static std::string picturePath(int stage);
    // The store page of the game: the template's "%s" replaced by the escaped package name.
    static std::string storeUrl(const std::string& urlTemplate, const std::string& package);
};
