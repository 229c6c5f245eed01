// Art routines of the collection screens (key shop, title collection and detail, ending), drawn
// with cairo for the shop and title sprite sheets.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

// Registers these routines. Colours as ArtParams::color, sizes in pixels, flags as 0/1. Every
// routine that writes words takes "font" (a .ttf/.otf; default: the game's rounded font) and
// shrinks a text that would not fit its frame.
//  "collection_button":  a raised button. color (coral), text, icon, fontSize (face / 2.6, at
//                        least 28), radius (face / 3), pressed (face 4 px lower, no shadow),
//                        disabled (grey face, soft label).
//  "collection_card":    a white print with a soft shadow. color (white), radius (20), text +
//                        textY + fontSize + textColor (a heading), sub + subY + subSize, tape
//                        (washi tape on two corners; tapeA / tapeB colours), inset + insetHeight
//                        + insetColor (a dark plaque at the bottom for light game text), stars,
//                        bandHeight + bandY (a light strip across the plaque, centred on bandY
//                        from the frame's top, for a line the game writes in a strong colour).
//  "collection_ribbon":  a banner. color (coral), text, fontSize, sub + subSize, tails (1).
//  "collection_medal":   a title's illustration: a medal on two ribbons. color, icon (star).
//  "collection_entry":   a wide list card: medal on the left, a caption over a name. color,
//                        icon, caption, text, fontSize (36), arrow, pressed, locked.
//  "collection_door":    a door card of the shop. color (the door), text, sub, fontSize (40),
//                        open, pressed. The closed card keeps a price tag round (w - 128) and
//                        (w - 75) on the middle line less 10 (y up) for the game's key mark and
//                        digit.
//  "collection_counter": a card with an icon badge, a label and a well at the right for the
//                        game's digits. icon (key), text, fontSize (32), wellWidth (120), color
//                        (the well).
//  "collection_glyphs":  text alone. text, fontSize (height * 0.8), color (ink), outline
//                        (white), outlineWidth (0).
//  "collection_balloon": a speech balloon whose tail points up to the right. color (teal),
//                        border (white).
//  "collection_icon":    one icon on a round badge. icon (key), color (gold), border, iconColor.
//  "collection_glow":    a soft round glow fading out at the rim. color (light gold).
// Icons: arrow_left, arrow_right, camera, check, compass, crown, door, eye, heart, home, key,
// list, lock, magnifier, share, sprout, star.
void addCollectionArt(ArtRegistry& registry);

}  // namespace eng::bake
