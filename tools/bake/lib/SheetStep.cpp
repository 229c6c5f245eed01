// The sheet step: frames are gathered as premultiplied ARGB32 (cairo's own format), laid out by
// SheetPacker, composed with edge extrusion and encoded by cairo, which writes straight alpha.
#include "tools/bake/lib/SheetStep.h"

#include "engine/base/FileBytes.h"
#include "engine/media/Image.h"
#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/PlistWriter.h"
#include "tools/bake/lib/PngWriter.h"
#include "tools/bake/lib/SheetAtlas.h"
#include "tools/bake/lib/SheetPacker.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <map>
#include <set>

namespace eng::bake {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Accepts exactly two JSON integers of at least 1. [64, 32] passes, while [64.0, 32], [64] and [0,
// 32] fail. The array and length tests come first so that the indexing after them is valid. A pair
// that fails only the range test has already been stored in w and h, so callers must not use them
// after false.
bool readSize(const json& v, int& w, int& h) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) {
        return false;
    }
    w = v[0].get<int>();
    h = v[1].get<int>();
    return w >= 1 && h >= 1;
}

// On a syntax error doc keeps its earlier value. On a valid document of another kind, such as a
// list, doc holds it although the result is false, so callers that go on after a failure must test
// its type again.
bool parseManifest(const std::string& bytes, json& doc, std::string& error) {
    try {
        doc = json::parse(bytes);
    } catch (const json::parse_error& e) {
        error = std::string("malformed JSON: ") + e.what();
        return false;
    }
    if (!doc.is_object()) {
        error = "the top level must be an object";
        return false;
    }
    return true;
}

}  // namespace

SheetStep::SheetStep(std::string manifest, const ArtRegistry& art)
    : manifest_(std::move(manifest)), art_(art) {}

// Folder and extension are dropped: sheets/common.json becomes sheet:common, and so would a
// common.json in another folder.
std::string SheetStep::name() const {
    return "sheet:" + fs::path(manifest_).stem().string();
}

// Joins the step's own number to the art registry's, so the string changes when either does.
std::string SheetStep::version() const {
    return std::string("sheet-3/art-") + ArtRegistry::kVersion;
}

std::vector<std::string> SheetStep::inputs(const fs::path& srcDir) const {
    std::vector<std::string> files{manifest_};
    // With exceptions switched off, malformed text comes back as a discarded value instead of
    // throwing, and the list then holds the manifest alone.
    json doc = json::parse(readFileBytes(srcDir / manifest_).value_or(""), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("frames") ||
        !doc["frames"].is_array()) {
        return files;  // run() reports what is wrong
    }
    for (const auto& frame : doc["frames"]) {
        if (!frame.is_object()) {
            continue;
        }
        // Paths go in as written and in frame order; an image that two frames use is listed twice.
        if (frame.contains("source") && frame["source"].is_string()) {
            files.push_back(frame["source"].get<std::string>());
        }
        // Only the key "font" is recognised as a file here, whether or not the frame has a "draw".
        // A routine that reads a file through another parameter needs that key added.
        if (frame.contains("params") && frame["params"].is_object() &&
            frame["params"].contains("font") && frame["params"]["font"].is_string()) {
            files.push_back(frame["params"]["font"].get<std::string>());
        }
    }
    return files;
}

// The phases of a sheet, in order: the manifest, its frames (each drawn or loaded), the atlas,
// and the two files. Each phase reports its own faults; the run stops at the first that failed.
bool SheetStep::readManifest(BakeContext& ctx, Manifest& m) const {
    std::string bytes;
    // After a failed read m.doc is still null, which is how run() knows there are no frames to go
    // through.
    if (!ctx.readSource(manifest_, bytes)) {
        return false;
    }
    std::string error;
    if (!parseManifest(bytes, m.doc, error)) {
        ctx.fail(manifest_ + ": " + error);
        return false;
    }
    // The ending is matched case by case, so "a.PNG" is refused for .png. On a fault `out` is left
    // as it was.
    auto stringField = [&](const char* key, const char* ending, std::string& out) {
        if (!m.doc.contains(key) || !m.doc[key].is_string() ||
            !m.doc[key].get<std::string>().ends_with(ending)) {
            ctx.fail(manifest_ + ": \"" + key + "\" must be a path ending in " + ending);
            return false;
        }
        out = m.doc[key].get<std::string>();
        return true;
    };
    bool good = stringField("plist", ".plist", m.plistPath);
    // The call stands before `good` on purpose: the other way round, a bad "plist" would
    // short-circuit it and hide a bad "texture".
    good = stringField("texture", ".png", m.texturePath) && good;
    if (!m.doc.contains("frames") || !m.doc["frames"].is_array() || m.doc["frames"].empty()) {
        ctx.fail(manifest_ + ": \"frames\" must be a non-empty list");
        return false;
    }
    return good;
}

// The caller must have made sure that "draw" exists, since indexing a const json with a missing
// key is undefined. The optional keys are therefore tested with contains() before they are read.
bool SheetStep::drawFrame(BakeContext& ctx, const json& f, const std::string& at,
                          SheetFrame& px) const {
    const ArtFunction* fn =
        f["draw"].is_string() ? art_.find(f["draw"].get<std::string>()) : nullptr;
    if (!fn) {
        std::string known;
        for (const auto& n : art_.names()) {
            known += (known.empty() ? "" : ", ") + n;
        }
        // A "draw" that is no string ends up here too; dump() can print any JSON value.
        ctx.fail(at + ": unknown art routine " + f["draw"].dump() + " (known: " + known + ")");
        return false;
    }
    if (!f.contains("size") || !readSize(f["size"], px.width, px.height)) {
        ctx.fail(at + ": \"size\" must be [width, height], whole numbers of at least 1");
        return false;
    }
    // Tested before the surface is created, which bounds it to 4096 x 4096 pixels of 4 bytes, or
    // 64 MiB. The border is not counted here.
    if (px.width > SheetPacker::kMaxSide || px.height > SheetPacker::kMaxSide) {
        ctx.fail(at + ": size " + std::to_string(px.width) + "x" + std::to_string(px.height) +
                 " is larger than a texture can be (" + std::to_string(SheetPacker::kMaxSide) +
                 ")");
        return false;
    }
    if (f.contains("params") && !f["params"].is_object()) {
        ctx.fail(at + ": \"params\" must be an object");
        return false;
    }
    ArtParams params(px.width, px.height, f.value("params", json::object()), ctx.srcDir());
    // Cairo returns no null on failure but an object in an error state, and a context made on a
    // failed surface carries that error. One status test after the drawing therefore covers
    // creation as well.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px.width, px.height);
    cairo_t* cr = cairo_create(surface);
    (*fn)(cr, params);
    // Read before the context is destroyed. A cairo error sticks, so a failure early in the
    // routine still shows here.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    // Pending drawing has to reach the pixel memory before it is read directly below.
    cairo_surface_flush(surface);
    bool good = true;
    for (const auto& e : params.errors()) {
        ctx.fail(at + ": params " + e);
        good = false;
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        ctx.fail(at + ": drawing failed: " + cairo_status_to_string(status));
        good = false;
    }
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        px.argb.resize(static_cast<size_t>(px.width) * px.height);
        for (int y = 0; y < px.height; ++y) {
            // Rows are copied one at a time because cairo chooses the stride, while px.argb is
            // packed tight. In a frame 3 pixels wide, row 1 is read from byte `stride` and lands
            // at index 3, 12 bytes long.
            std::memcpy(&px.argb[static_cast<size_t>(y) * px.width], data + y * stride,
                        static_cast<size_t>(px.width) * 4);
        }
    } else {
        good = false;
    }
    // The pixel data belongs to the surface, so this must follow the copy.
    cairo_surface_destroy(surface);
    return good;
}

// The size comes from the image itself; a "size" in the manifest is optional and serves only as a
// check.
bool SheetStep::loadFrame(BakeContext& ctx, const json& f, const std::string& at,
                          SheetFrame& px) const {
    if (!f["source"].is_string()) {
        ctx.fail(at + ": \"source\" must be a path");
        return false;
    }
    const std::string source = f["source"].get<std::string>();
    std::error_code ec;
    // The error_code overload keeps a file system error from throwing; it counts as not found.
    if (!fs::is_regular_file(ctx.sourcePath(source), ec)) {
        ctx.fail(at + ": source " + source + " not found");
        return false;
    }
    const std::string data = readFileBytes(ctx.sourcePath(source)).value_or("");
    Image image;
    if (!image.initWithData(reinterpret_cast<const uint8_t*>(data.data()), data.size(), source)) {
        ctx.fail(at + ": source " + source + " is not a readable PNG or JPEG");
        return false;
    }
    px.width = image.getWidth();
    px.height = image.getHeight();
    int w = 0, h = 0;
    if (f.contains("size") && (!readSize(f["size"], w, h) || w != px.width || h != px.height)) {
        ctx.fail(at + ": \"size\" " + f["size"].dump() + " does not match " + source + " (" +
                 std::to_string(px.width) + "x" + std::to_string(px.height) + ")");
        return false;
    }
    px.argb.resize(static_cast<size_t>(px.width) * px.height);
    const uint8_t* rgba = image.rgba().data();
    // Brings the image's 4-byte RGBA pixels into the same form drawFrame() delivers, so later
    // phases need not know where a frame came from. Pixel 5 starts at byte 20.
    for (size_t i = 0; i < px.argb.size(); ++i) {
        px.argb[i] = premultipliedArgb(rgba + i * 4);
    }
    return true;
}

// A faulty frame is skipped, not fatal, so the later ones are still checked. After false, `frames`
// holds just the good ones and must not be packed.
bool SheetStep::gatherFrames(BakeContext& ctx, const json& doc,
                             std::vector<SheetFrame>& frames) const {
    bool good = true;
    std::set<std::string> seen;
    int index = 0;
    for (const auto& f : doc["frames"]) {
        // Counts from 0 and includes faulty entries, so the number matches the position in the
        // list.
        const std::string where = manifest_ + ": frame #" + std::to_string(index++);
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string() ||
            f["name"].get<std::string>().empty()) {
            ctx.fail(where + ": needs a \"name\"");
            good = false;
            continue;
        }
        SheetFrame px;
        px.name = f["name"].get<std::string>();
        const std::string at = manifest_ + ": frame " + px.name;
        // The name is recorded before the frame is drawn or loaded, so a repeat is reported even
        // when the first frame of that name fails.
        if (!seen.insert(px.name).second) {
            ctx.fail(at + ": name used twice");
            good = false;
            continue;
        }
        const bool draws = f.contains("draw"), loads = f.contains("source");
        // Equal means both keys or neither.
        if (draws == loads) {
            ctx.fail(at + ": give exactly one of \"draw\" and \"source\"");
            good = false;
            continue;
        }
        if (!(draws ? drawFrame(ctx, f, at, px) : loadFrame(ctx, f, at, px))) {
            good = false;
            continue;
        }
        frames.push_back(std::move(px));
    }
    return good;
}

void SheetStep::writeSheet(BakeContext& ctx, const Manifest& m,
                           const std::vector<SheetFrame>& frames) const {
    SheetAtlas atlas;
    std::string error;
    // Layout and encoding both finish in memory before the first write, so a failure in either
    // leaves the existing files alone.
    if (!buildAtlas(frames, m.plistPath, m.texturePath, atlas, error)) {
        ctx.fail(manifest_ + ": sheet " + m.plistPath + ": " + error);
        return;
    }
    std::string png;
    if (!encodePng(atlas.texture, png, error)) {
        ctx.fail(manifest_ + ": cannot encode " + m.texturePath + ": " + error);
        return;
    }
    // The texture first: a reader that finds the new plist then also finds its texture.
    if (ctx.writeOutput(m.texturePath, png) &&
        ctx.writeOutput(m.plistPath, writePlist(atlas.plist))) {
        ctx.note("packed " + std::to_string(atlas.frameCount) + " frames into " + m.plistPath +
                 " (" + std::to_string(atlas.width) + "x" + std::to_string(atlas.height) + ")");
    }
}

void SheetStep::run(BakeContext& ctx) {
    Manifest manifest;
    // Every frame is checked even when the manifest's paths are wrong, so one run shows all.
    const bool described = readManifest(ctx, manifest);
    // readManifest() may have failed with doc null, of another type or without usable frames.
    // These tests repeat its own because gatherFrames() indexes "frames" unchecked.
    if (!manifest.doc.is_object() || !manifest.doc.contains("frames") ||
        !manifest.doc["frames"].is_array() || manifest.doc["frames"].empty()) {
        return;
    }
    std::vector<SheetFrame> frames;
    const bool drawn = gatherFrames(ctx, manifest.doc, frames);
    // A wrong "texture" path and a bad frame are thus both reported in one run, and neither file
    // is written.
    if (described && drawn) {
        writeSheet(ctx, manifest, frames);
    }
}

}  // namespace eng::bake
