/*
 * Registers one handler per host call under the name the host uses. Two of them wrap the functions
 * given to install(), and the third checks its arguments and logs.
 */
#include "game/platform/NativeCallbacks.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"

void NativeCallbacks::install(std::function<void()> onShareReturned,
                              std::function<void()> onRewardedVideoCompleted) {
    eng::HostBridge* bridge = eng::HostBridge::shared();

    // The function is moved into the handler, so whatever it captures must stay valid for as long
    // as the handler is registered.
    bridge->registerCallback("postShareNotification",
                             [done = std::move(onShareReturned)](const eng::ValueVector&) {
                                 eng::log("シェアポップアップ閉じてアプリ画面に戻ってきた");
                                 // Calling an empty std::function throws, so a caller that passed
                                 // none is skipped here.
                                 if (done) {
                                     done();
                                 }
                             });

    // The offer wall is not part of the game's rewards: its points are only noted.
    bridge->registerCallback("GetRewardPoint", [](const eng::ValueVector& args) {
        // The count is tested first, so args[0] is not read from an empty list.
        if (args.size() != 1 || args[0].getType() != eng::Value::Type::INTEGER) {
            eng::log("NativeCallbacks: GetRewardPoint takes one integer; call ignored");
            return;
        }
        eng::log("observer -> RewardObserver");
    });

    bridge->registerCallback("rewardedVideoCompleted",
                             [done = std::move(onRewardedVideoCompleted)](const eng::ValueVector&) {
                                 if (done) {
                                     done();
                                 }
                             });
}
