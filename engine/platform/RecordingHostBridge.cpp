// The headless host bridge: a table of scripted methods and a log of calls.
#include "engine/platform/RecordingHostBridge.h"

#include <utility>

namespace eng {

RecordingHostBridge::RecordingHostBridge(MainThreadQueue& queue) : HostBridge(queue) {}

// Joins the three parts into one map key: "Shop", "buy" and "(I)V" give "Shop.buy(I)V", so
// overloads that differ only in signature get separate entries.
std::string RecordingHostBridge::key(const std::string& className, const std::string& method,
                                     const std::string& signature) {
    // Unambiguous: a method name has neither '.' nor '(' in it.
    return className + "." + method + signature;
}

void RecordingHostBridge::setMethod(const std::string& className, const std::string& method,
                                    const std::string& signature, Method result) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty std::function tests false, so the map never holds a method that could not be
    // called.
    if (result) {
        methods_[key(className, method, signature)] =
            std::make_shared<const Method>(std::move(result));
    } else {
        methods_.erase(key(className, method, signature));
    }
}

bool RecordingHostBridge::hasMethod(const std::string& className, const std::string& method,
                                    const std::string& signature) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return methods_.count(key(className, method, signature)) > 0;
}

// Returns a copy made under the lock, so the caller can walk it while other threads keep adding
// calls.
std::vector<RecordingHostBridge::Call> RecordingHostBridge::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

void RecordingHostBridge::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

std::optional<Value> RecordingHostBridge::invokeStatic(const std::string& className,
                                                       const std::string& method,
                                                       const std::string& signature,
                                                       const ValueVector& args) {
    std::shared_ptr<const Method> scripted;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Logged before the lookup, so a call to a missing method is recorded too.
        calls_.push_back(Call{className, method, signature, args});
        auto it = methods_.find(key(className, method, signature));
        if (it != methods_.end()) {
            // Sharing ownership keeps the function alive through the call below, even if
            // setMethod() replaces or erases its entry once the lock is gone.
            scripted = it->second;
        }
    }
    // An empty optional means no such method, which stays distinct from whatever Value a scripted
    // one returns.
    if (!scripted) {
        return std::nullopt;
    }
    // Outside the lock: a scripted method may call back into the bridge.
    return (*scripted)(args);
}

}  // namespace eng
