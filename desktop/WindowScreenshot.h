// A picture of what a window shows, for the script's `screenshot` in a desktop window and in the
// browser's canvas alike.
#pragma once

#include <string>

#include "engine/backends/sdl/SdlWindow.h"

namespace aha {

// A presented buffer cannot be read back, so this draws once more with no time passing and reads
// that before the next frame shows it. False with the reason in error: `gone` when the window
// (or canvas) is no longer there, and while the game is in the background and draws nothing.
bool saveWindowScreenshot(eng::SdlWindow& window, const std::string& path, const char* gone,
                          std::string& error);

}  // namespace aha
