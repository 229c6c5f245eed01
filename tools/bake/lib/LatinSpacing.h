// The game's font sets its Latin letters in fixed half-width cells, which leaves an "i" or an "l"
// standing in a gap ("My t i t l es", "Rep l ay"). Everything that sets Latin text here, the
// bitmap fonts and the words baked into the art, spaces those letters by their own ink instead:
// each takes its ink width and the same bearing on either side. Digits keep their fixed cells, so
// numbers line up; a space is a third of the size; any other character keeps the font's advance.
#pragma once

#include <cmath>

namespace eng::bake::latin {

// Letters and punctuation of ASCII, set by their ink.
inline bool byInk(char32_t c) {
    return c > 0x20 && c < 0x7F && !(c >= '0' && c <= '9');
}

// The room on each side of a letter set by its ink, at a pixel size.
inline double sideBearing(double size) {
    return 0.05 * size;
}

// A word space.
inline double spaceAdvance(double size) {
    return 0.3 * size;
}

}  // namespace eng::bake::latin
