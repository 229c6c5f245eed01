// Nothing here logs: initialize() carries the credential key, and a quiet kit cannot leak it.
#include "game/platform/GrowthPush.h"

#include <utility>

namespace growthpush {

namespace {
PushKitBackend* g_backend = nullptr;

std::function<void(const eng::Value&)>& openCallback() {
    static auto* callback = new std::function<void(const eng::Value&)>();
    return *callback;
}
}  // namespace

void GrowthPush::setBackend(PushKitBackend* backend) {
    g_backend = backend;
}

void GrowthPush::clearBadge() {
    if (g_backend) {
        g_backend->clearBadge();
    }
}

void GrowthPush::initialize(int applicationId, const std::string& credentialKey, int environment,
                            bool flag) {
    if (g_backend) {
        g_backend->initialize(applicationId, credentialKey, environment, flag);
    }
}

void GrowthPush::registerDeviceToken(const std::string& senderId) {
    if (g_backend) {
        g_backend->registerDeviceToken(senderId);
    }
}

void GrowthPush::setDeviceTags() {
    if (g_backend) {
        g_backend->setDeviceTags();
    }
}

void GrowthPush::setTag(const std::string& name) {
    if (g_backend) {
        g_backend->setTag(name);
    }
}

void GrowthPush::setOpenNotificationCallback(std::function<void(const eng::Value&)> callback) {
    openCallback() = std::move(callback);
}

void GrowthPush::openFromNotification(const eng::Value& payload) {
    // A copy: the callback may replace itself while it runs.
    auto callback = openCallback();
    if (callback) {
        callback(payload);
    }
}

}  // namespace growthpush
