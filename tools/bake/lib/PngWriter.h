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

}  // namespace eng::bake
