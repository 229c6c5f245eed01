// The after photo as the game draws it: an overlay fading in over the before photo. Made so that
// outside the change it is the before photo exactly as the player sees it (the JPEG-decoded
// pixels), whatever the compression of either texture, so nothing but the change moves as it
// fades in.
//
// The overlay is a trimmed frame: only the box around the change, lossless, over the before
// photo as decoded from its sheet. Inside the box an unchanged pixel is that decoded before
// pixel; a changed one is the after photo, eased into the decoded before by how much it moved,
// so the soft edge of an edit carries the JPEG grain of the picture around it.
#pragma once

#include "tools/bake/lib/Photo.h"
#include "tools/bake/lib/SheetAtlas.h"

#include <string>

namespace eng::bake {

// The box around every pixel that differs at all between before and after (exactly, in the
// pictures the edits made), grown by 2 pixels so a scaled sprite samples unchanged pixels at
// its rim, with even sides (the frame's offset stays whole) and inside the picture. Empty when
// nothing changed.
PixelBox overlayBox(const Photo& before, const Photo& after);

// The overlay frame `name`: opaque pixels of `box`, trimmed out of a picture the size of before.
// shownBefore is the before photo as decoded from its texture.
SheetFrame overlayFrame(const std::string& name, const Photo& before, const Photo& after,
                        const Photo& shownBefore, const PixelBox& box);

// The after photo as the game shows it: shownBefore with the overlay's decoded straight RGBA
// pixels (the box's size, rows `stride` pixels apart from `rgba`) drawn over it at full opacity.
Photo shownAfter(const Photo& shownBefore, const uint8_t* rgba, int stride, const PixelBox& box);

// Pixels the edits left exactly as they were, yet shown differently before and after.
struct Shimmer {
    int pixels = 0;     // how many
    double share = 0;   // of the unchanged pixels
    int maxLevels = 0;  // the largest difference of one channel
};
Shimmer unchangedButShownDifferently(const Photo& before, const Photo& after,
                                     const Photo& shownBefore, const Photo& shownAfter);

}  // namespace eng::bake
