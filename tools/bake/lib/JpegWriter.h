// Encodes pixels as baseline JPEG bytes in memory (libjpeg), for BakeContext::writeOutput.
// libjpeg writes no time or host data, so the bytes depend on the pixels only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace eng::bake {

// `rgb`: width * height * 3 bytes, rows top-down. Colour is kept at full resolution (no 4:2:0
// subsampling): baked words, thin outlines and the edges of a photo's change would bleed.
// False with `error` set when the encoder refuses.
bool encodeJpeg(const uint8_t* rgb, int width, int height, int quality, std::string& bytes,
                std::string& error);

// An opaque surface (drawn over a solid background), whose premultiplied colour then equals its
// straight colour; any alpha is ignored.
bool encodeJpeg(cairo_surface_t* surface, int quality, std::string& bytes, std::string& error);

}  // namespace eng::bake
