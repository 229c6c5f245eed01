// The root of what is on screen: the Director runs exactly one scene at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {

class Scene;
using ScenePtr = std::shared_ptr<Scene>;

class Scene : public Node {
public:
    // Sized to the Director's window size at creation.
    static ScenePtr create();

    // The sprite sheets this scene draws (plist names, as added to the SpriteFrameCache). The
    // Director keeps only these sheets' pictures in memory while the scene runs, and preloads
    // them as it comes in (SheetResidency). An empty list names no sheet at all; a scene whose
    // sheets were never set keeps every sheet as it is.
    void setSheets(std::vector<std::string> plists) {
        sheets_ = std::move(plists);
        namesSheets_ = true;
    }
    const std::vector<std::string>& getSheets() const { return sheets_; }
    bool namesSheets() const { return namesSheets_; }

private:
    std::vector<std::string> sheets_;
    bool namesSheets_ = false;
};

}  // namespace eng
