// Only the cropped pixels are copied into a cairo surface (the sources are up to 6000 pixels
// wide); cairo then downscales with a box filter, which keeps fine texture without aliasing.
#include "tools/bake/lib/PhotoCrop.h"

#include "engine/media/Image.h"

#include <cairo.h>

#include <cmath>

namespace eng::bake {

// Every failure returns before `out` is assigned, so a false result leaves the caller's photo as
// it was.
bool cropPhoto(const std::string& file, const double crop[4], int width, int height, Photo& out,
               std::string& error) {
    Image image;
    image.allowSourcePhotoSize();
    if (!image.initWithFile(file)) {
        error = file + ": not a readable PNG or JPEG";
        return false;
    }
    const int iw = image.getWidth(), ih = image.getHeight();
    // The crop may be fractional, so the copy is widened to whole pixels: x 10.4 and width 5.2
    // copy columns 10 to 15 (x1 = 16). The transform below puts the fraction back.
    const int x0 = static_cast<int>(std::floor(crop[0])),
              y0 = static_cast<int>(std::floor(crop[1]));
    const int x1 = static_cast<int>(std::ceil(crop[0] + crop[2]));
    const int y1 = static_cast<int>(std::ceil(crop[1] + crop[3]));
    // This must come before the copy loop, which indexes the decoded rows without checks of its
    // own.
    if (x0 < 0 || y0 < 0 || x1 > iw || y1 > ih || x1 <= x0 || y1 <= y0) {
        error = file + ": the crop " + std::to_string(x0) + "," + std::to_string(y0) + " " +
                std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) +
                " does not lie inside the picture (" + std::to_string(iw) + "x" +
                std::to_string(ih) + ")";
        return false;
    }
    cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_RGB24, x1 - x0, y1 - y0);
    cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // cairo returns an error surface rather than null when creation fails, so both can be
    // destroyed whichever one failed.
    if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(dst) != CAIRO_STATUS_SUCCESS) {
        error = file + ": out of memory for the crop";
        cairo_surface_destroy(src);
        cairo_surface_destroy(dst);
        return false;
    }
    cairo_surface_flush(src);
    unsigned char* data = cairo_image_surface_get_data(src);
    const int stride = cairo_image_surface_get_stride(src);
    const uint8_t* rgba = image.rgba().data();
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y - y0) * stride);
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = rgba + (static_cast<size_t>(y) * iw + x) * 4;
            // An RGB24 pixel is a native-endian 32-bit word with red in bits 16 to 23, so shifts
            // build it correctly on either byte order. Its top byte is unused.
            row[x - x0] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
    }
    // cairo must be told that the pixels were written behind its back before it uses the surface
    // as a source.
    cairo_surface_mark_dirty(src);

    cairo_t* cr = cairo_create(dst);
    // The later call acts first on a point: shift, then scale. With x0 = 10, crop x 10.4 and width
    // 5.2 drawn 520 wide, the copy's left edge lands at -0.4 * 100 = -40, so source x 10.4 falls
    // on 0.
    cairo_scale(cr, width / crop[2], height / crop[3]);
    cairo_translate(cr, x0 - crop[0], y0 - crop[1]);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Without padding, the filter would mix transparent black from beyond the copy into the
    // picture's border.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(dst);

    out = Photo(width, height);
    const unsigned char* pixels = cairo_image_surface_get_data(dst);
    const int dstStride = cairo_image_surface_get_stride(dst);
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * dstStride);
        for (int x = 0; x < width; ++x) {
            uint8_t* px = out.at(x, y);
            px[0] = static_cast<uint8_t>(row[x] >> 16);
            px[1] = static_cast<uint8_t>(row[x] >> 8);
            px[2] = static_cast<uint8_t>(row[x]);
        }
    }
    cairo_surface_destroy(src);
    cairo_surface_destroy(dst);
    return true;
}

}  // namespace eng::bake
