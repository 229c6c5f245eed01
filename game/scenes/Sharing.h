// Sharing the game and asking for a review: the two small dialogs over the current scene, the
// share sheet of the host, the store page, and the notice after a reward.
#pragma once

#include <string>

#include "game/scenes/Dialogs.h"
#include "game/scenes/SceneContext.h"

class Sharing {
public:
    static constexpr int kZ = 18;

    Sharing(const SceneContext& scene, Dialogs& dialogs) : scene_(scene), dialogs_(dialogs) {}

    // Kind 0 Twitter, 1 Facebook, 2 LINE.
    void createShareDialog(int kind);
    void createReviewDialog();
    // The notice one second after a reward (a share or a movie).
    void callCreateDialog();
    // The reward hint of a share dialog still open goes once the current stage's share is paid.
    void withdrawPaidHint();

    // The host's report that the player came back from the share sheet.
    static void postShareCallBack();
    // The picture a share of the current stage hands to the host.
    static std::string picturePath(int stage);
    // The store page of the game: the template's "%s" replaced by the escaped package name.
    static std::string storeUrl(const std::string& urlTemplate, const std::string& package);

private:
    // The close button of the share and review dialogs: the dialog fades away, the gauge runs on.
    void bindClose(eng::ui::Widget* panel, const eng::ui::WidgetPtr& root);

    SceneContext scene_;
    Dialogs& dialogs_;
};
