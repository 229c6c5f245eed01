// The album's colours (docs/style.md, "Palette"), shared by every art routine so that one
// change of a colour shows on every screen.
#pragma once

#include "engine/base/Geometry.h"

namespace eng::bake {

inline constexpr Color4B kPaper{250, 243, 230, 255};       // page backgrounds
inline constexpr Color4B kPaperDark{236, 222, 200, 255};   // page edges, dividers
inline constexpr Color4B kInk{84, 62, 46, 255};            // text and icons on light surfaces
inline constexpr Color4B kInkSoft{140, 115, 95, 255};      // secondary text, disabled
inline constexpr Color4B kCoral{232, 112, 84, 255};        // the main action
inline constexpr Color4B kCoralLight{244, 150, 122, 255};  // top of the coral gradient
inline constexpr Color4B kTeal{72, 150, 152, 255};         // secondary actions
inline constexpr Color4B kGold{242, 190, 78, 255};         // points, keys, stars, titles
inline constexpr Color4B kLeaf{126, 176, 104, 255};        // cleared, success
inline constexpr Color4B kBerry{200, 72, 90, 255};         // failure, warnings
inline constexpr Color4B kWhite{255, 255, 255, 255};       // photo borders, cards
inline constexpr Color4B kNone{0, 0, 0, 0};                // no colour at all

}  // namespace eng::bake
