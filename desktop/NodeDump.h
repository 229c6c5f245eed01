// The running scene's node tree as JSON (`dump FILE.json`): for each node its type, name, tag,
// z, visibility, opacity as drawn, world rectangle, text or picture, and children.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "desktop/FrameNames.h"
#include "engine/scene/Node.h"

namespace aha {

class NodeDump {
public:
    static nlohmann::ordered_json toJson(const eng::Node& node, const FrameNames& frames);
    // False, with `error`, when the file cannot be written.
    static bool write(const eng::Node& root, const FrameNames& frames, const std::string& path,
                      std::string& error);
};

}  // namespace aha
