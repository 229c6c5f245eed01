// Writes a "scene" event whenever another scene starts running: checked after every frame
// (and once after launch), since the director swaps scenes between a frame's phases.
#pragma once

#include <memory>

#include "desktop/EventLog.h"
#include "engine/scene/Node.h"

namespace aha {

class SceneWatcher {
public:
    explicit SceneWatcher(EventLog& events) : events_(events) {}
    // True when the running scene changed since the last check (and logs it).
    bool check();

private:
    EventLog& events_;
    // Weak, so a scene that is gone and one built at the same address are told apart.
    std::weak_ptr<eng::Node> last_;
};

}  // namespace aha
