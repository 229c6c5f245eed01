// Whether a text the game lays out itself (a dialog's message) fits where it goes: the code's own
// label is built with the pack's font, wrapped at the panel's width as the game wraps it, and
// placed in the panel, so what is measured is what a player would see.
#pragma once

#include <string>
#include <vector>

#include "tools/lint/lib/Requirements.h"

namespace eng::ui {
class Widget;
}

namespace eng::lint {

// The problems of one text in the layout whose root is `root` (empty: it fits). Each is one
// sentence naming what is wrong ("runs 4 lines and comes within 12 of 'btnClose' (16 wanted)").
// `minTextSize` is the smallest size on screen, in design pixels (0: any).
std::vector<std::string> checkTextFit(ui::Widget* root, const TextNeed& need,
                                      const std::string& text, float minTextSize);

}  // namespace eng::lint
