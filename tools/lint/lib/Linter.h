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
// sourcesDir is the source tree the pack was baked from (assets/): the words baked into the
// art are read there for the glossary; "" leaves them out.
std::vector<Fault> lintPack(const std::string& packDir, const Requirements& requirements,
                            const std::string& sourcesDir = "");

}  // namespace eng::lint
