// General-purpose routines every screen needs: solid fills, rounded panels, button faces with a
// soft shadow and an optional label, and round badges.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

// Registers, with their params (colours as ArtParams::color, sizes in pixels):
//  "fill":   color (white)
//  "panel":  color (white), radius (12), border ([0,0,0,0]), borderWidth (0)
//  "button": color ([240,160,60]), radius (height/4), border ([0,0,0,0]), borderWidth (0),
//            shadow ([0,0,0,90]), shadowSize (height/10, room kept below the face),
//            text, font (a .ttf/.otf file; needed with text), fontSize (height*0.45),
//            textColor (white)
//  "badge":  color ([220,60,60]), border ([255,255,255]), borderWidth (0), text, font,
//            fontSize (height*0.55), textColor (white)
void addBasicArt(ArtRegistry& registry);

}  // namespace eng::bake
