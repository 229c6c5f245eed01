// Art routines of the menu screens (top menu, photo board, clear stamps), drawn with cairo for
// the top, stage_select and clear sprite sheets.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

// Registers these routines. Colours as ArtParams::color, sizes in pixels. Every routine that
// writes words takes "font" (a .ttf/.otf; default: the game's rounded font) and shrinks a text
// that would not fit its frame. Icons (param "icon"): play, photos, medal, question, key, home,
// bird, heart, chat, apps, lock, camera, star.
//  "menu_button": a raised button. color (coral), text, icon, fontSize (face / 2.8),
//                 stack (0/1: icon above the words instead of beside them), pressed (0/1: the
//                 face 4 px lower, no shadow), disabled (0/1: grey face, ink-soft words).
//  "menu_print":  a white print with a soft shadow. color (white), radius (14), room (8: the
//                 pixels kept below the face for the shadow), window (1: a small photo inside
//                 the border), pressed (0/1), disabled (0/1: a blank grey photo), tape (0/1:
//                 washi tape at the two top corners), tapeA / tapeB (tape colours), tapeAt
//                 ("corners", or "top": two strips along the top edge, clear of the corners),
//                 tapeWidth (20, top strips), above (room / 2: kept above a taped face).
//  "menu_mark":   an overlay the size of a "menu_print" frame (same room) for the board's
//                 stage states. kind ("new": a tape strip with text across the top-right
//                 corner; "lock": a veil over the photo with a padlock), text ("NEW"), color.
//  "menu_text":   words alone, centred, lines split at '\n'. text, fontSize (28), color (ink),
//                 outline (none), outlineWidth (0), lineSpacing (1.3, times the size).
//  "menu_page":   the album page behind the menus: paper, a faint dot grid, darker edges and a
//                 few deterministic confetti shapes near the top. color (paper), dots (grid
//                 step, 32; below 4 none), dotSize (step / 20), confetti (count, 0).
//  "menu_logo":   the game's name on a tilted print with tape. text ("Aha Photo": the first
//                 word in coral, the rest in teal), sub (a smaller line under it), fontSize,
//                 subSize, cardWidth / cardHeight (frame - 40), confetti (count strewn
//                 around the card, 0).
//  "menu_ribbon": a heading banner with folded tails. color (coral), text, fontSize.
//  "menu_stamp":  a round rubber stamp. color (leaf), text, sub (a small line on the ring),
//                 angle (degrees clockwise, -12).
void addMenuArt(ArtRegistry& registry);

}  // namespace eng::bake
