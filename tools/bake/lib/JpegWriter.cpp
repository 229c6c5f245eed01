// The JPEG writer. libjpeg reports errors through a longjmp-style callback; the encoder keeps
// C++ objects out of the jump's way and turns the message into an error string.
#include "tools/bake/lib/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace eng::bake {

namespace {

// libjpeg reports fatal errors by calling error_exit, which by default ends the process; we
// jump back to the encoder instead and turn the message into a bake fault.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Kept free of C++ objects with destructors between setjmp and the last libjpeg call, so the
// jump skips nothing that needs cleaning up; the caller owns `rgb` and copies the result.
bool compressJpeg(const unsigned char* rgb, int width, int height, int quality, unsigned char** out,
                  unsigned long* outSize, char* message) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full-resolution colour: baked words and thin outlines would bleed with 4:2:0.
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + cinfo.next_scanline * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool encodeJpeg(const uint8_t* rgb, int width, int height, int quality, std::string& bytes,
                std::string& error) {
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = compressJpeg(rgb, width, height, quality, &out, &outSize, message);
    if (ok) {
        bytes.assign(reinterpret_cast<const char*>(out), outSize);
    } else {
        error = std::string("JPEG encoder: ") + message;
    }
    std::free(out);
    return ok;
}

bool encodeJpeg(cairo_surface_t* surface, int quality, std::string& bytes, std::string& error) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            px[0] = static_cast<uint8_t>(row[x] >> 16);
            px[1] = static_cast<uint8_t>(row[x] >> 8);
            px[2] = static_cast<uint8_t>(row[x]);
        }
    }
    return encodeJpeg(rgb.data(), w, h, quality, bytes, error);
}

}  // namespace eng::bake
