// Encodes a cairo image surface as PNG bytes in memory, so a step can hand them to
// BakeContext::writeOutput (atomic) instead of letting cairo write the file in place.
#pragma once

#include <cairo.h>

#include <string>

namespace eng::bake {

// cairo keeps premultiplied ARGB32 and un-premultiplies on the way out, so the file holds
// straight alpha. It writes no time chunk, so the bytes depend on the pixels only.
// False with `error` set when cairo refuses.
bool encodePng(cairo_surface_t* surface, std::string& bytes, std::string& error);
// The same pixels, always with an alpha channel: cairo writes a picture with no transparent
// pixel as RGB, and a renderer blends an opaque texture another way than one with alpha (SDL's
// software blitter rounds the two differently), so an overlay the game fades in keeps its
// alpha channel wherever it is packed. ARGB32 surfaces only.
bool encodePngWithAlpha(cairo_surface_t* surface, std::string& bytes, std::string& error);

}  // namespace eng::bake
