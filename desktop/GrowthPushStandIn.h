// A minimal copy of the game's push kit interface (game/platform/GrowthPush.h), header-only so it
// defines nothing the game's own version will. It lets the desktop host be built and tested
// before that lands; the host switches to the real header then and this file goes.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Value.h"

namespace growthpush {

// What the push kit asks of the host app.
class PushKitBackend {
public:
    virtual ~PushKitBackend() = default;
    virtual void clearBadge() = 0;
    virtual void initialize(int applicationId, const std::string& credentialKey, int environment,
                            bool flag) = 0;
    virtual void registerDeviceToken(const std::string& senderId) = 0;
    virtual void setDeviceTags() = 0;
    virtual void setTag(const std::string& name) = 0;
};

class GrowthPush {
public:
    // Not owned; nullptr removes it.
    static void setBackend(PushKitBackend* backend) { backend_ = backend; }
    static PushKitBackend* backend() { return backend_; }

    // The app's handler for "opened from a notification".
    static void setOpenHandler(std::function<void(const eng::Value&)> handler) {
        openHandler() = std::move(handler);
    }
    static void openFromNotification(const eng::Value& payload) {
        if (!openHandler()) {
            eng::log("GrowthPush: opened from a notification, but nobody listens");
            return;
        }
        openHandler()(payload);
    }

private:
    static std::function<void(const eng::Value&)>& openHandler() {
        static std::function<void(const eng::Value&)> handler;
        return handler;
    }
    static inline PushKitBackend* backend_ = nullptr;
};

}  // namespace growthpush
