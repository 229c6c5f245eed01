// The names of sprite frames, for a node dump: the engine's frames do not know their own names,
// so they are read back from the sheets of the pack that the sprite frame cache has loaded.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/media/SpriteFrame.h"

namespace aha {

class FrameNames {
public:
    // Every frame of every sheet (a .plist with "frames") under packDir that is loaded now.
    void scan(const std::string& packDir);
    // The frame's name, or "" for a frame no loaded sheet has.
    std::string nameOf(const eng::SpriteFrame* frame) const;

private:
    std::unordered_map<const eng::SpriteFrame*, std::string> names_;
};

}  // namespace aha
