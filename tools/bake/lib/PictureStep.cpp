// The picture step: one art routine on one cairo surface, encoded as PNG by cairo or as JPEG by
// libjpeg. Both encoders write no time or host data, so the bytes depend on the pixels only.
#include "tools/bake/lib/PictureStep.h"

#include "engine/base/FileBytes.h"
#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/JpegWriter.h"
#include "tools/bake/lib/PngWriter.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace eng::bake {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

enum class Encoding { Png, Jpeg, Unknown };

// The case of the extension does not matter. The cast to unsigned char is needed because tolower
// is undefined for negative values, which a plain char can hold in non-ASCII names.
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
    // The root name test also catches a Windows path such as "C:a.png", which names a drive yet
    // does not count as absolute.
    const fs::path p(out);
    if (p.is_absolute() || p.has_root_name()) {
        return false;
    }
    // Whole components are compared, so "a..b.png" passes, while "a/../b.png" is refused even
    // though it would end up inside.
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

// Only the file's stem is used, so the manifest's directory and extension do not show in the name.
std::string PictureStep::name() const {
    return "picture:" + fs::path(manifest_).stem().string();
}

std::string PictureStep::version() const {
    return std::string("picture-1/art-") + ArtRegistry::kVersion;
}

// An unreadable or malformed manifest is no error here: the parse yields a discarded value, the
// object test fails, and the list holds the manifest alone. run reports the malformed JSON. A font
// named in "params" is added as a second input.
std::vector<std::string> PictureStep::inputs(const fs::path& srcDir) const {
    std::vector<std::string> files{manifest_};
    json doc = json::parse(readFileBytes(srcDir / manifest_).value_or(""), nullptr, false);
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
    // Faults in the members are collected instead of returning at the first, so one run reports
    // them together. Nothing is drawn unless this is still true after the checks.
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

    // A missing "draw", one that is not a string and an unknown name all leave this null and share
    // the message below.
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
    // The order matters: the type tests must pass before get<int> is called, as it throws on
    // values such as strings.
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
    // A new ARGB32 surface is fully transparent and JPEG has no alpha, so white goes under the
    // drawing first.
    if (encoding == Encoding::Jpeg) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ArtParams params(width, height, doc.value("params", json::object()), ctx.srcDir());
    (*draw)(cr, params);
    // A cairo context keeps its first error and ignores later drawing, so one check after the
    // routine is enough. It has to be read before the context is destroyed.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    // The errors are read after the routine has run, since it receives `params` and fetches its
    // values while drawing.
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
        // Unknown cannot get this far, as it was refused above, so anything other than PNG is
        // JPEG.
        good = encoding == Encoding::Png ? encodePng(surface, encoded, error)
                                         : encodeJpeg(surface, kJpegQuality, encoded, error);
        if (!good) {
            ctx.fail(at + out + ": " + error);
        }
    }
    // The surface is released on success and failure alike, but only after the encoder has read
    // its pixels.
    cairo_surface_destroy(surface);
    // Output is written only when checks, drawing and encoding all succeeded, so a failed step
    // hands over no partial picture.
    if (good) {
        ctx.writeOutput(out, encoded);
    }
}

}  // namespace eng::bake
