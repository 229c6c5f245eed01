// Composes packed frames onto one cairo surface. Each frame keeps a border of its own edge
// pixels, so a scaled sprite samples its own colours instead of its neighbour's.
#include "tools/bake/lib/SheetAtlas.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace eng::bake {

namespace {

// Plist geometry is plain text: 64 by 32 gives "{64,32}", and rectText nests it after the origin,
// so the same block at (2,2) gives "{{2,2},{64,32}}".
std::string sizeText(int w, int h) {
    return "{" + std::to_string(w) + "," + std::to_string(h) + "}";
}

std::string rectText(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "}," + sizeText(w, h) + "}";
}

}  // namespace

SheetAtlas::~SheetAtlas() {
    // The texture stays null until buildAtlas succeeds, so an atlas that was never filled has
    // nothing to free.
    if (texture) {
        cairo_surface_destroy(texture);
    }
}

uint32_t premultipliedArgb(const uint8_t* rgba) {
    const uint32_t a = rgba[3];
    // Adding 127 before dividing rounds to the nearest whole value: c = 200 at a = 128 gives 25727
    // / 255 = 100. The result never exceeds a, which premultiplied pixels require, and a = 0
    // clears the colour.
    auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (pm(rgba[0]) << 16) | (pm(rgba[1]) << 8) | pm(rgba[2]);
}

// The atlas is touched only after the last point of failure, so a false return leaves its earlier
// texture and plist as they were.
bool buildAtlas(const std::vector<SheetFrame>& frames, const std::string& plistPath,
                const std::string& texturePath, SheetAtlas& atlas, std::string& error, int align) {
    std::vector<SheetPacker::Item> items;
    std::map<std::string, const SheetFrame*> byName;
    for (const auto& px : frames) {
        items.push_back({px.name, px.width, px.height});
        // The packer sorts its own copy of the items and hands back only names, so this map leads
        // from a placement to its pixels. The pointers stay valid because frames is not changed
        // during the call.
        byName[px.name] = &px;
    }
    SheetPacker::Result packed = SheetPacker::pack(items, SheetPacker::kMaxSide, align);
    if (!packed.ok) {
        error = packed.error;
        return false;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, packed.width, packed.height);
    // Cairo reports a failed creation through an error surface, not a null pointer, so the status
    // has to be asked for.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = "cannot make a " + std::to_string(packed.width) + "x" +
                std::to_string(packed.height) + " texture";
        cairo_surface_destroy(surface);
        return false;
    }
    // Cairo needs a flush before its pixels are accessed directly and the mark_dirty call below
    // after they are written.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto pixel = [&](int x, int y) -> uint32_t& {
        // The stride counts bytes and may exceed width * 4, so rows are stepped by stride and only
        // columns by 4.
        return *reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride +
                                            static_cast<size_t>(x) * 4);
    };
    const int pad = SheetPacker::kPadding;
    ValueMap framesPlist;
    for (const auto& place : packed.frames) {
        const SheetFrame& px = *byName.at(place.name);
        // Each row is written with its end pixels repeated sideways, then the first and last
        // rows are repeated up and down, which fills the corners too.
        for (int y = 0; y < px.height; ++y) {
            const uint32_t* row = &px.argb[static_cast<size_t>(y) * px.width];
            for (int x = -pad; x < px.width + pad; ++x) {
                // With width 3 and pad 2, x runs from -2 to 4 and reads columns 0,0,0,1,2,2,2. The
                // packer's cell includes the border, so these writes stay on the surface; the
                // clamp needs a width of at least 1.
                pixel(place.x + x, place.y + y) = row[std::clamp(x, 0, px.width - 1)];
            }
        }
        const size_t rowBytes = static_cast<size_t>(px.width + 2 * pad) * 4;
        for (int k = 1; k <= pad; ++k) {
            std::memcpy(&pixel(place.x - pad, place.y - k), &pixel(place.x - pad, place.y),
                        rowBytes);
            std::memcpy(&pixel(place.x - pad, place.y + px.height - 1 + k),
                        &pixel(place.x - pad, place.y + px.height - 1), rowBytes);
        }
        ValueMap entry;
        entry["frame"] = rectText(place.x, place.y, place.width, place.height);
        entry["rotated"] = false;
        if (px.sourceWidth > 0 && px.sourceHeight > 0) {
            // The offset is the trimmed block's centre from the picture's centre, y up; whole
            // when the sides' parities match, as the stage overlays make them.
            const int offsetX = px.sourceX + px.width / 2 - px.sourceWidth / 2;
            // A 40x20 block at (10,50) of a 100x80 picture gives x = 10 + 20 - 50 = -20 and y = 40
            // - (50 + 10) = -20: left of the centre and below it.
            const int offsetY = px.sourceHeight / 2 - (px.sourceY + px.height / 2);
            entry["offset"] = "{" + std::to_string(offsetX) + "," + std::to_string(offsetY) + "}";
            entry["sourceColorRect"] = rectText(px.sourceX, px.sourceY, place.width, place.height);
            entry["sourceSize"] = sizeText(px.sourceWidth, px.sourceHeight);
        } else {
            entry["offset"] = "{0,0}";
            entry["sourceColorRect"] = rectText(0, 0, place.width, place.height);
            entry["sourceSize"] = sizeText(place.width, place.height);
        }
        framesPlist[place.name] = std::move(entry);
    }
    cairo_surface_mark_dirty(surface);

    ValueMap metadata;
    metadata["format"] = 2;
    metadata["size"] = sizeText(packed.width, packed.height);
    namespace fs = std::filesystem;
    // This works on the path text alone: "sheets/a.png" beside "sheets/a.plist" becomes "a.png",
    // with forward slashes on every platform.
    metadata["textureFileName"] = fs::path(texturePath)
                                      .lexically_relative(fs::path(plistPath).parent_path())
                                      .generic_string();
    // An atlas may be filled again; its old texture is released before the new surface passes into
    // its ownership.
    if (atlas.texture) {
        cairo_surface_destroy(atlas.texture);
    }
    atlas.texture = surface;
    atlas.plist.clear();
    atlas.plist["frames"] = std::move(framesPlist);
    atlas.plist["metadata"] = std::move(metadata);
    atlas.width = packed.width;
    atlas.height = packed.height;
    // The count must be taken before the next line moves the placements away.
    atlas.frameCount = static_cast<int>(packed.frames.size());
    atlas.placed = std::move(packed.frames);
    return true;
}

}  // namespace eng::bake
