// `aha --credits`: prints what may be done with the game and what it is made of, from the pack
// it plays (credits.txt, then every licence text of licenses/), so a player can read them.
#pragma once

#include <ostream>
#include <string>

namespace aha {

class CreditsTool {
public:
    // Prints to `out`, errors to `err`; `packDir` "" is this build's pack. 0 done, 1 the pack
    // has no credits, 2 no pack there.
    static int run(const std::string& packDir, std::ostream& out, std::ostream& err);
};

}  // namespace aha
