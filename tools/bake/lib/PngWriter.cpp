// cairo's stream writer collects the encoded bytes in memory.
#include "tools/bake/lib/PngWriter.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace eng::bake {

namespace {

// cairo hands over the encoded stream in pieces, in file order; `closure` is the string encodePng
// passes in, so plain appending rebuilds the file.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool encodePng(cairo_surface_t* surface, std::string& bytes, std::string& error) {
    bytes.clear();
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = surface ? cairo_status_to_string(cairo_surface_status(surface)) : "no surface";
        return false;
    }
    // Finishes any drawing cairo still holds back, so the encoder reads final pixels.
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        bytes.clear();
        return false;
    }
    return true;
}

bool encodePngWithAlpha(cairo_surface_t* surface, std::string& bytes, std::string& error) {
    bytes.clear();
    // The pixel loop below reads four bytes per pixel with alpha in the top byte, which only
    // ARGB32 guarantees.
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        error = surface ? "not an ARGB32 image surface" : "no surface";
        return false;
    }
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Straight alpha, rounded as cairo's own writer rounds it.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = 0;
            // Rows start `stride` bytes apart, which may be more than w * 4. Copying into a native
            // word makes the shifts below work on either byte order.
            std::memcpy(&p, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
            const uint32_t a = p >> 24;
            uint8_t* out = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero.
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // Adding a / 2 rounds to nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            // Premultiplied colour never exceeds alpha, so the result stays within 255.
            out[0] = static_cast<uint8_t>((((p >> 16) & 0xFF) * 255 + a / 2) / a);
            out[1] = static_cast<uint8_t>((((p >> 8) & 0xFF) * 255 + a / 2) / a);
            out[2] = static_cast<uint8_t>(((p & 0xFF) * 255 + a / 2) / a);
            out[3] = static_cast<uint8_t>(a);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    // Naming a format with alpha keeps the channel even when every pixel is opaque; its byte order
    // matches `out`.
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, libpng only reports the size needed; row stride 0 means tightly packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    bytes.resize(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) {
        error = image.message;
        bytes.clear();
        png_image_free(&image);
        return false;
    }
    // The second call sets `size` to the bytes really written, so any surplus is cut off.
    bytes.resize(size);
    return true;
}

}  // namespace eng::bake
