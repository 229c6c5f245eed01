// Frames laid out on one sprite-sheet texture: packed by SheetPacker, composed with their edge
// pixels repeated into the border, and described by a format-2 plist. Sheet steps gather the
// frames; this turns them into the texture and the plist.
#pragma once

#include "engine/base/Value.h"
#include "tools/bake/lib/SheetPacker.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace eng::bake {

// One frame's pixels, premultiplied ARGB32 in native byte order (cairo's own), rows unpadded.
// A trimmed frame is the width x height block at (sourceX, sourceY) of a picture sourceWidth x
// sourceHeight (top-left origin); the plist says so and a sprite draws it there at the full size.
struct SheetFrame {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    int sourceWidth = 0, sourceHeight = 0;  // 0: not trimmed
    int sourceX = 0, sourceY = 0;
};

struct SheetAtlas {
    cairo_surface_t* texture = nullptr;  // owned; see release()
    ValueMap plist;                      // "frames" and "metadata", ready for writePlist
    int width = 0;
    int height = 0;
    int frameCount = 0;
    std::vector<SheetPacker::Placed> placed;  // where each frame's own pixels lie

    SheetAtlas() = default;
    SheetAtlas(const SheetAtlas&) = delete;
    SheetAtlas& operator=(const SheetAtlas&) = delete;
    ~SheetAtlas();
};

// Names must be unique (checked by the caller). texturePath and plistPath are pack paths; the
// plist names the texture relative to its own folder. `align` rounds the page's sides up (see
// SheetPacker). False with `error` set when the frames do not fit on one texture or the texture
// cannot be made.
bool buildAtlas(const std::vector<SheetFrame>& frames, const std::string& plistPath,
                const std::string& texturePath, SheetAtlas& atlas, std::string& error,
                int align = 1);

// Straight RGBA (8 bits a channel) to the premultiplied form above.
uint32_t premultipliedArgb(const uint8_t* rgba);

}  // namespace eng::bake
