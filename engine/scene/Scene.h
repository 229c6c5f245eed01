// The root of what is on screen: the Director runs exactly one scene at a time.
#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace eng {

class Scene;
using ScenePtr = std::shared_ptr<Scene>;

class Scene : public Node {
public:
    // Sized to the Director's window size at creation.
    static ScenePtr create();
};

}  // namespace eng
