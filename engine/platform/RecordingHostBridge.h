// The headless host bridge: no host app behind it. Every call is recorded, and a test scripts
// the methods the host should have; all others are missing.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/HostBridge.h"

namespace eng {

class RecordingHostBridge : public HostBridge {
public:
    using Method = std::function<Value(const ValueVector&)>;
    struct Call {
        std::string className, method, signature;
        ValueVector args;
    };

    explicit RecordingHostBridge(MainThreadQueue& queue);

    // Scripts what the host answers for exactly this class, method and signature; an empty
    // function makes it missing again.
    void setMethod(const std::string& className, const std::string& method,
                   const std::string& signature, Method result);
    bool hasMethod(const std::string& className, const std::string& method,
                   const std::string& signature) const override;

    // Every call that reached the host, missing methods included, in order. Any thread.
    std::vector<Call> calls() const;
    void clear();

protected:
    std::optional<Value> invokeStatic(const std::string& className, const std::string& method,
                                      const std::string& signature,
                                      const ValueVector& args) override;

private:
    static std::string key(const std::string& className, const std::string& method,
                           const std::string& signature);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Method>> methods_;
    std::vector<Call> calls_;
};

}  // namespace eng
