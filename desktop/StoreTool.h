// `aha store DIR dump|get KEY|set KEY VALUE`: for testers, to look at a player's progress and
// to prepare one (DIR/progress.sqlite, the file the game keeps).
#pragma once

#include <ostream>

#include "desktop/Options.h"

namespace aha {

class StoreTool {
public:
    static constexpr const char* kFileName = "progress.sqlite";

    // Prints to `out`, errors to `err`. 0 done, 1 the store could not be written, 2 a key the
    // game does not keep or a value of the wrong type.
    static int run(const StoreCommand& command, std::ostream& out, std::ostream& err);
};

}  // namespace aha
