// Art routines of the dialogs, the how-to pages and the navigator's text box, drawn with cairo
// for the sheets common, dialog and help.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

// Registers, with their params (colours as ArtParams::color, sizes in pixels; every text needs
// "font", a .ttf/.otf file):
//  "dialog_button":  a pressable face with an outlined label and an optional icon.
//                    color (coral), border (color one step darker), radius (face height / 3),
//                    state ("normal", "pressed", "disabled"), text, font, fontSize
//                    (face height * 0.4), textColor (white), outline (ink, [0,0,0,0] for none),
//                    icon ("", "check", "cross", "prev", "next", "play", "share", "star"),
//                    iconSide ("left", "right"), iconSize (face height * 0.42).
//                    The face is height - 8 tall; "pressed" draws it 4 px lower, without shadow.
//  "dialog_card":    a white print with a shadow, a mat inside and washi tape at two corners.
//                    margin (20, room for the shadow), radius (20), border (18), topBand and
//                    bottomBand (border; a wider band is white room for a title or buttons),
//                    mat and matBottom (a warm dark gradient), tape (1; 0 for none), title,
//                    font, titleSize (34), titleColor (gold on the mat, ink on a band).
//  "dialog_textbox": the navigator's text box with her name on a tab.
//                    color (dark ink), name ("Mina"), font, tabColor (coral).
//  "dialog_picture": the picture that tells a dialog apart: scene "movie", "share" or "review";
//                    title (review only: a question over the stars), titleSize (34), font
//                    (for the movie's "+1" and the title).
//  "dialog_howto":   one how-to page: scene "watch", "tap" or "rows" (its illustration), title,
//                    text ("\n" between lines), page ("1 / 3"), font.
void addDialogArt(ArtRegistry& registry);

}  // namespace eng::bake
