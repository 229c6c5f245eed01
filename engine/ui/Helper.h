// Lookups over a widget tree, e.g. finding the "play" button of a screen loaded from a file.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

class Helper {
public:
    // The first widget named `name` in a depth-first walk (the root itself, then each child in
    // drawing order with all of its descendants before the next child), or nullptr. The walk
    // passes through plain nodes too, so widgets under a non-widget container are found.
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekWidgetByTag(Widget* root, int tag);
};

}  // namespace eng::ui
