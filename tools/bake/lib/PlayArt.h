// Art routines of the play screens (play, result, stage detail, navigation bar) and the stand-in
// stage photographs, drawn with cairo for their sprite sheets.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

// Registers, with their params (colours as ArtParams::color, sizes in pixels; every routine
// that writes words takes "font", a .ttf/.otf file):
//  "play_button": color (coral), state ("normal" | "pressed" | "disabled" | "resting": its own
//                 colour, calmer, for a button that waits without looking broken), text, fontSize,
//                 icon (see below) or glyph (a character drawn as the icon), layout ("row":
//                 icon left of the words, "stack": icon above them), iconSize
//  "play_label":  text (lines split at "\n"), fontSize, textColor (white), outline (ink;
//                 alpha 0 for none), outlineWidth, shape ("none" | "pill" | "circle" | "tape"),
//                 color (the shape's), icon, iconColor, iconSize, subtext, subColor, subSize
//  "play_card":   color (white), radius (20), tapes (2 or 0), shadow (its opacity, 0.3),
//                 side / top / bottom margins kept for the shadow and tapes (taped 26 / 24 /
//                 20, else 12 / 8 / 20)
//  "play_bar":    color (white), accent (coral): the navigation bar's strip
//  "play_gauge":  part ("frame" | "bar"): the time gauge
// Icons: home, grid, replay, next, detail, story, bubble, question, star, dots.
void addPlayArt(ArtRegistry& registry);

}  // namespace eng::bake
