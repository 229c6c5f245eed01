// The picture step: one art routine on one cairo surface, encoded as PNG by cairo or as JPEG by
// libjpeg. Both encoders write no time or host data, so the bytes depend on the pixels only.
#include "tools/bake/lib/PictureStep.h"

#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/PngWriter.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <jpeglib.h>

namespace eng::bake {

namespace fs = std::filesystem;
using nlohmann::json;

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

// The surface must be opaque (drawn over white): premultiplied then equals straight colour.
bool encodeJpeg(cairo_surface_t* surface, std::string& bytes, std::string& error) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            unsigned char* px = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            px[0] = static_cast<unsigned char>(row[x] >> 16);
            px[1] = static_cast<unsigned char>(row[x] >> 8);
            px[2] = static_cast<unsigned char>(row[x]);
        }
    }
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok =
        compressJpeg(rgb.data(), w, h, PictureStep::kJpegQuality, &out, &outSize, message);
    if (ok) {
        bytes.assign(reinterpret_cast<const char*>(out), outSize);
    } else {
        error = std::string("JPEG encoder: ") + message;
    }
    std::free(out);
    return ok;
}

enum class Encoding { Png, Jpeg, Unknown };

Encoding encodingOf(const std::string& out) {
    std::string ext = fs::path(out).extension().string();
    for (char& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (ext == ".png") {
        return Encoding::Png;
    }
    if (ext == ".jpg" || ext == ".jpeg") {
        return Encoding::Jpeg;
    }
    return Encoding::Unknown;
}

// An output must stay inside the pack: no absolute path, no way up.
bool insidePack(const std::string& out) {
    const fs::path p(out);
    if (p.is_absolute() || p.has_root_name()) {
        return false;
    }
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

PictureStep::PictureStep(std::string manifest, const ArtRegistry& art)
    : manifest_(std::move(manifest)), art_(art) {}

std::string PictureStep::name() const {
    return "picture:" + fs::path(manifest_).stem().string();
}

std::string PictureStep::version() const {
    return std::string("picture-1/art-") + ArtRegistry::kVersion;
}

std::vector<std::string> PictureStep::inputs(const fs::path& srcDir) const {
    std::vector<std::string> files{manifest_};
    std::ifstream in(srcDir / manifest_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    json doc = json::parse(bytes.str(), nullptr, false);
    if (doc.is_object() && doc.contains("params") && doc["params"].is_object() &&
        doc["params"].contains("font") && doc["params"]["font"].is_string()) {
        files.push_back(doc["params"]["font"].get<std::string>());
    }
    return files;
}

void PictureStep::run(BakeContext& ctx) {
    std::string bytes;
    if (!ctx.readSource(manifest_, bytes)) {
        return;
    }
    json doc = json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        ctx.fail(manifest_ + ": " +
                 (doc.is_discarded() ? "malformed JSON" : "the top level must be an object"));
        return;
    }
    const std::string at = manifest_ + ": ";
    bool good = true;

    std::string out;
    Encoding encoding = Encoding::Unknown;
    if (!doc.contains("out") || !doc["out"].is_string()) {
        ctx.fail(at + "\"out\" must be the picture's path in the pack");
        good = false;
    } else {
        out = doc["out"].get<std::string>();
        encoding = encodingOf(out);
        if (!insidePack(out)) {
            ctx.fail(at + "\"out\" " + doc["out"].dump() +
                     " must be a relative path inside "
                     "the pack");
            good = false;
        } else if (encoding == Encoding::Unknown) {
            ctx.fail(at + "\"out\" " + doc["out"].dump() + " must end in .png, .jpg or .jpeg");
            good = false;
        }
    }

    const ArtFunction* draw = nullptr;
    if (doc.contains("draw") && doc["draw"].is_string()) {
        draw = art_.find(doc["draw"].get<std::string>());
    }
    if (!draw) {
        std::string known;
        for (const auto& n : art_.names()) {
            known += (known.empty() ? "" : ", ") + n;
        }
        ctx.fail(at + "\"draw\": unknown art routine " +
                 (doc.contains("draw") ? doc["draw"].dump() : std::string("(none)")) +
                 " (known: " + known + ")");
        good = false;
    }

    int width = 0, height = 0;
    const json size = doc.value("size", json());
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
        !size[1].is_number_integer() || size[0].get<int>() < 1 || size[1].get<int>() < 1 ||
        size[0].get<int>() > kMaxSide || size[1].get<int>() > kMaxSide) {
        ctx.fail(at + "\"size\" must be [width, height] in whole pixels, 1 to " +
                 std::to_string(kMaxSide) + (doc.contains("size") ? ", got " + size.dump() : ""));
        good = false;
    } else {
        width = size[0].get<int>();
        height = size[1].get<int>();
    }

    if (doc.contains("params") && !doc["params"].is_object()) {
        ctx.fail(at + "\"params\" must be an object");
        good = false;
    }
    if (!good) {
        return;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    if (encoding == Encoding::Jpeg) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ArtParams params(width, height, doc.value("params", json::object()), ctx.srcDir());
    (*draw)(cr, params);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    for (const auto& e : params.errors()) {
        ctx.fail(at + "params " + e);
        good = false;
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        ctx.fail(at + "drawing failed: " + cairo_status_to_string(status));
        good = false;
    }
    std::string encoded, error;
    if (good) {
        good = encoding == Encoding::Png ? encodePng(surface, encoded, error)
                                         : encodeJpeg(surface, encoded, error);
        if (!good) {
            ctx.fail(at + out + ": " + error);
        }
    }
    cairo_surface_destroy(surface);
    if (good) {
        ctx.writeOutput(out, encoded);
    }
}

}  // namespace eng::bake
