// Builds a screen's widget tree from our JSON layout file (one file per screen, designed for
// 640 x 1136, y up). Lenient: whatever is wrong is logged and left out, and a tree always comes
// back. The format is described in docs/formats.md ("Layouts").
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

class LayoutReader {
public:
    static constexpr int kVersion = 1;
    // Children nested deeper than this are left out: no screen needs it, and it bounds how
    // deep a broken or hostile file can make us recurse.
    static constexpr int kMaxDepth = 64;

    // Read through FileUtils' search paths. Never null: a missing file or malformed JSON gives
    // an empty Layout and one log line naming the file.
    static WidgetPtr widgetFromJsonFile(const std::string& path);
    static WidgetPtr widgetFromJsonString(const std::string& text, const std::string& nameForLog);
};

}  // namespace eng::ui
