// Every text of the game is a bitmap-font label made here, so a font downloaded into the
// writable directory replaces the packed one everywhere at once.
#pragma once

#include <string>

#include "engine/nodes/Label.h"

class FontLabel {
public:
    // Left-aligned, unwrapped, scaled by size / 25 (the fonts are drawn at 25).
    static eng::LabelPtr create(const std::string& text, const std::string& fontFile, int size);
    // The font file a label uses: "newest_font.fnt" of the writable directory when both it and
    // its page "newest_font.png" are there, else `fontFile`.
    static std::string fontFor(const std::string& fontFile);

    // Line heights in label units. The factors cancel only up to single-precision rounding
    // (size 24 gives 35 and 32, but 18 gives 34 with 1.4), which is how the layouts were fitted.
    static int scenarioLineHeight(float size);
    static int lineHeight(float size);
};
