// How the game's fixed design resolution is fitted onto a screen of any shape.
#pragma once

namespace eng {

enum class ResolutionPolicy {
    ShowAll,      // the whole design area, uniformly scaled, letterbox bars where the shape differs
    FixedWidth,   // design width fills the screen; the design height grows or shrinks to fit
    ExactFit,     // stretched to fill, each axis scaled on its own (distorts)
    NoBorder,     // uniformly scaled to fill the screen; parts of the design area are cropped
    FixedHeight,  // design height fills the screen; the design width grows or shrinks to fit
};

}  // namespace eng
