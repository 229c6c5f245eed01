// Art routines of the character screens: Mina the navigator in parts for her bones, the props of
// the small animations (loading, home screen, butterfly, ending) and the cover pictures.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

// Registers these routines. Colours as ArtParams::color, sizes in pixels; routines that write
// words take "font" (a .ttf/.otf; default: the game's rounded font). Each fits its drawing into
// the frame it is given, keeping proportions.
//  "mina":        Mina, or one part of her. part: shadow, body, arm_left, arm_right, hair_back,
//                 head, eyes_open, eyes_closed, mouth_smile, mouth_open (the bones' pieces),
//                 full, wave (all of her; wave raises her right hand and opens her mouth),
//                 portrait (her face on a round white print). scale (default: fit the frame):
//                 1 = the sizes listed in docs (a part's frame then shows exactly its rectangle
//                 of her drawing, so bones at the rectangles' centres rebuild her). With full:
//                 armRight 0 / eyes 0 leave out the right arm / the eyes, for bones of their own.
//  "char_arrow":  a rounded triangle pointing down. color (gold), border (white).
//  "char_blob":   an oval filling the frame. color, soft (1: fades to the edge), border,
//                 borderWidth (0).
//  "char_shape":  shape: heart, star, sparkle, butterfly_body, pin (a clothespin); color,
//                 border (white), borderWidth (6, in a 100-unit design).
//  "char_wing":   a butterfly's right wing (mirror 1: the left). color (coral), accent (gold).
//  "char_camera": the little instant camera, front view. color (the band, coral).
//  "char_flash":  a glow with rays. color (warm yellow).
//  "char_photo":  a white instant print. picture: hills, sea, flower, cat, blank (still
//                 developing); tape (0/1), tapeColor (teal).
//  "char_paper":  a page of paper with a soft darker rim. color (paper), rim (paper-dark).
//  "char_album":  an open album with four corner-mounted slots. color (cover, coral), photos
//                 (1: the slots hold prints).
//  "char_string": twine sagging between two tacks at the top corners. sag (height / 2),
//                 color (the tacks).
//  "char_words":  centred lines ("\n"), the first larger. text, fontSize (height / 5),
//                 subSize, lineGap (0.45 of a line), color, subColor, outline, outlineWidth.
//  "char_cover":  the splash (portrait frame) or share card (landscape frame): prints, the
//                 camera, the title and Mina waving. title, sub, foot (portrait only).
void addCharacterArt(ArtRegistry& registry);

}  // namespace eng::bake
