// Text on baked art, drawn with cairo through FreeType from a font file named in the manifest,
// so a label looks the same on every machine that has that file.
#pragma once

#include "engine/base/Geometry.h"

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

namespace eng::bake {

// Draws UTF-8 text centred on (cx, cy) (the centre of its ink box). False with `error` set when
// the font cannot be opened or lacks a character of the text (named as U+XXXX).
bool drawCentredText(cairo_t* cr, const std::filesystem::path& fontFile, double pixelSize,
                     const std::string& text, Color4B color, double cx, double cy,
                     std::string& error);

// The glyphs of one line in the current font of `cr`, the pen starting at (x, y) on the
// baseline, Latin letters spaced by their own ink (LatinSpacing.h). Code points the font lacks
// are left out.
std::vector<cairo_glyph_t> setLine(cairo_t* cr, const std::string& line, double x, double y);

}  // namespace eng::bake
