// The host bridge's checks and its hand-over of host callbacks to the main thread.
#include "engine/platform/HostBridge.h"

#include <atomic>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/MethodSignature.h"
#include "engine/platform/RecordingHostBridge.h"

namespace eng {

namespace {
// Checks calls to the host before they leave, and carries calls from the host over to the main
// thread. callStatic parses the signature and compares the arguments before invokeStatic sees
// them; a failure at any of these steps ends in a log line and the caller's default. In the other
// direction deliverFromHost only posts to queue_, and the posted task looks the name up in
// callbacks_ when it runs. Tasks hold alive_ weakly, so resetting it in the destructor turns those
// still queued into no-ops.
std::atomic<HostBridge*> g_shared{nullptr};

HostBridge* fallback() {
    // Never destroyed, like its queue: code running during static destruction may still call.
    static MainThreadQueue* queue = new MainThreadQueue();
    static HostBridge* bridge = new RecordingHostBridge(*queue);
    return bridge;
}
}  // namespace

HostBridge::HostBridge(MainThreadQueue& queue) : queue_(queue) {}

HostBridge::~HostBridge() {
    alive_.reset();
    // The slot is cleared only if it still holds this bridge, so destroying some other bridge
    // leaves the installed one in place. A local copy is needed because a failed exchange writes
    // the current value into it.
    HostBridge* self = this;
    g_shared.compare_exchange_strong(self, nullptr);  // shared() must never dangle
}

Value HostBridge::callStatic(const std::string& className, const std::string& method,
                             const std::string& signature, const ValueVector& args,
                             const Value& defaultResult) {
    const std::optional<MethodSignature> parsed = MethodSignature::parse(signature);
    if (!parsed) {
        log("HostBridge: malformed signature '%s' for %s.%s; using the default result",
            signature.c_str(), className.c_str(), method.c_str());
        return defaultResult;
    }
    if (std::string why = parsed->mismatch(args); !why.empty()) {
        log("HostBridge: %s.%s %s called with %s; using the default result", className.c_str(),
            method.c_str(), signature.c_str(), why.c_str());
        return defaultResult;
    }
    // Only nullopt counts as "no such method"; an optional that holds a null Value is a real
    // result and is returned.
    std::optional<Value> result = invokeStatic(className, method, signature, args);
    if (!result) {
        log("HostBridge: no method %s.%s %s; using the default result", className.c_str(),
            method.c_str(), signature.c_str());
        return defaultResult;
    }
    return std::move(*result);
}

void HostBridge::registerCallback(const std::string& name, HostCallback callback) {
    if (!callback) {
        callbacks_.erase(name);
        return;
    }
    // Allocates a new function object instead of assigning into the old one, which may be the one
    // running right now.
    callbacks_[name] = std::make_shared<HostCallback>(std::move(callback));
}

bool HostBridge::hasCallback(const std::string& name) const {
    return callbacks_.count(name) > 0;
}

void HostBridge::deliverFromHost(const std::string& name, ValueVector args) {
    queue_.post([alive = std::weak_ptr<int>(alive_), this, name, args = std::move(args)] {
        // Checked on the main thread, where bridges are destroyed.
        if (!alive.expired()) {
            runCallback(name, args);
        }
    });
}

void HostBridge::runCallback(const std::string& name, const ValueVector& args) {
    auto it = callbacks_.find(name);
    if (it == callbacks_.end()) {
        log("HostBridge: no callback '%s' registered; call from the host dropped", name.c_str());
        return;
    }
    std::shared_ptr<HostCallback> callback = it->second;  // survives re-registration inside
    (*callback)(args);
}

HostBridge* HostBridge::shared() {
    HostBridge* bridge = g_shared.load();
    return bridge ? bridge : fallback();
}

void HostBridge::setShared(HostBridge* bridge) {
    g_shared.store(bridge);
}

}  // namespace eng
