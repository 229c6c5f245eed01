// The calls the host makes into the game: back from the share sheet, an offer-wall reward, and a
// rewarded video watched to the end. The host delivers them from its own thread; the bridge
// runs them on the main thread at the next drain of its queue.
#pragma once

#include <functional>

class NativeCallbacks {
public:
    // Registers "postShareNotification", "GetRewardPoint" and "rewardedVideoCompleted" on
    // HostBridge::shared() (install it first), replacing earlier registrations. Either function
    // may be empty: that callback then only logs, if it logs at all.
    static void install(std::function<void()> onShareReturned,
                        std::function<void()> onRewardedVideoCompleted);
};
