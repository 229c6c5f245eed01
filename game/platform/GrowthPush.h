// The push-notification kit. Its native half lives in the host; the game talks to it through a
// backend, so that a desktop or test run can stand in for the phone. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Value.h"

namespace growthpush {

// What a push kit does for the game. The host's kit (or a test's recorder) implements it.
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
    // Not owned; it must outlive its installation. nullptr (the start) means no kit: every call
    // below then does nothing.
    static void setBackend(PushKitBackend* backend);

    static void clearBadge();
    static void initialize(int applicationId, const std::string& credentialKey, int environment,
                           bool flag);
    static void registerDeviceToken(const std::string& senderId);
    static void setDeviceTags();
    static void setTag(const std::string& name);

    // What runs when the user opens the app from a notification; empty removes it.
    static void setOpenNotificationCallback(
        std::function<void(const eng::Value& payload)> callback);
    // Called by a backend when that happens: runs the registered callback, if any.
    static void openFromNotification(const eng::Value& payload);
};

}  // namespace growthpush
