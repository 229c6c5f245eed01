// cairo's stream writer collects the encoded bytes in memory.
#include "tools/bake/lib/PngWriter.h"

namespace eng::bake {

namespace {

// encodePng hands its output string to cairo as the closure, and appendBytes adds each chunk to it
// in the order cairo delivers them.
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
    // Completes pending drawing before the pixels are read.
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        // Some chunks may have arrived before the failure, so the partial PNG is dropped.
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace eng::bake
