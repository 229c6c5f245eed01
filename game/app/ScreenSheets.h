// The sprite sheets each screen draws, for the director's residency: while a screen runs only
// its sheets keep their pictures, the others keep just their size until a screen draws them
// again. A screen lists what it and everything it may open draw (dialogs, the navigator's
// commentaries, the result view); the loading screen adds the top menu's, which it preloads.
#pragma once

#include <string>
#include <vector>

namespace ScreenSheets {

// The sheets of the scene of that factory name; `stage` picks a play's or a detail's photos.
std::vector<std::string> of(const std::string& scene, int stage);

}  // namespace ScreenSheets
