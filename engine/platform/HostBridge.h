// Calls between the game and the phone's host app: static methods of the host by class name,
// method name and type signature (e.g. "(Ljava/lang/String;I)V"), and named callbacks back.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/base/Value.h"
#include "engine/events/MainThreadQueue.h"

namespace eng {

using HostCallback = std::function<void(const ValueVector&)>;

// Class names keep their slashes ("org/example/app/AppActivity"), as the host looks them up.
// Everything but deliverFromHost() is main-thread only. The queue must outlive the bridge.
class HostBridge {
public:
    explicit HostBridge(MainThreadQueue& queue);
    virtual ~HostBridge();  // deliveries still queued for this bridge are dropped
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // The host's result, or `defaultResult` with one log line naming class.method signature when
    // the host has no such method. A malformed signature, or arguments that do not fit it, never
    // reach the host (a wrong call there takes the app down): log line and `defaultResult`.
    Value callStatic(const std::string& className, const std::string& method,
                     const std::string& signature, const ValueVector& args,
                     const Value& defaultResult);
    virtual bool hasMethod(const std::string& className, const std::string& method,
                           const std::string& signature) const = 0;

    // A later registration under the same name replaces the earlier; an empty one removes it.
    void registerCallback(const std::string& name, HostCallback callback);
    bool hasCallback(const std::string& name) const;

    // Any thread (the host calls it from its own). Never runs the callback directly: it is queued
    // and looked up by name when the queue drains; a name unknown then is logged and dropped.
    void deliverFromHost(const std::string& name, ValueVector args);

    // The bridge the game uses. Never null: until the host installs one it is a process-wide
    // RecordingHostBridge with no methods (and whose deliveries never run). Not owned; nullptr
    // restores the fallback.
    static HostBridge* shared();
    static void setShared(HostBridge* bridge);

protected:
    // The host's part: nullopt when it has no such method. Reached only with a well-formed
    // signature and as many arguments as it names.
    virtual std::optional<Value> invokeStatic(const std::string& className,
                                              const std::string& method,
                                              const std::string& signature,
                                              const ValueVector& args) = 0;

private:
    void runCallback(const std::string& name, const ValueVector& args);

    MainThreadQueue& queue_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // queued deliveries check it
    // shared_ptr so a callback that re-registers or removes itself keeps running safely
    std::unordered_map<std::string, std::shared_ptr<HostCallback>> callbacks_;
};

}  // namespace eng
