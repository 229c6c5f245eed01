// Checks one baked asset pack against the requirements table, loading every asset through the
// engine's own readers so a file the game would choke on is caught here first.
#pragma once

#include <string>
#include <vector>

#include "tools/lint/lib/Fault.h"
#include "tools/lint/lib/Requirements.h"

namespace eng::lint {

// Runs every check on the pack at packDir and returns the faults in table order (empty: all
// is well). It points the engine's file search at the pack and empties the sprite-frame,
// texture, font and armature caches before and after, so two runs never see each other's data.
std::vector<Fault> lintPack(const std::string& packDir, const Requirements& requirements);

}  // namespace eng::lint
