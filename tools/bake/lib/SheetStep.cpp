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

// Only a two-element list of JSON integers passes: [64,32] does, [64.0,32] does not. For [0,32]
// the outputs are written before the range check returns false, so use them only after true.
bool readSize(const json& v, int& w, int& h) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) {
        return false;
    }
    w = v[0].get<int>();
    h = v[1].get<int>();
    return w >= 1 && h >= 1;
}

// This parses with exceptions on, unlike inputs(), because the exception's text goes into the
// message run() reports. The object check lets the caller look up keys on doc directly.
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

std::string SheetStep::name() const {
    // "sheets/common.json" gives "sheet:common"; the folder and the ending are dropped.
    return "sheet:" + fs::path(manifest_).stem().string();
}

std::string SheetStep::version() const {
    // The registry's version is part of the string, so a change to either the step's version or
    // the art's changes the whole.
    return std::string("sheet-3/art-") + ArtRegistry::kVersion;
}

std::vector<std::string> SheetStep::inputs(const fs::path& srcDir) const {
    std::vector<std::string> files{manifest_};
    // A manifest that cannot be read becomes empty text, and with exceptions off that parses to a
    // discarded value, so this method falls back to listing the manifest alone.
    json doc = json::parse(readFileBytes(srcDir / manifest_).value_or(""), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("frames") ||
        !doc["frames"].is_array()) {
        return files;  // run() reports what is wrong
    }
    for (const auto& frame : doc["frames"]) {
        if (!frame.is_object()) {
            // A malformed entry is passed over so that the files of the remaining frames are still
            // listed.
            continue;
        }
        if (frame.contains("source") && frame["source"].is_string()) {
            // Nothing removes duplicates here: two frames loading one image list it twice.
            files.push_back(frame["source"].get<std::string>());
        }
        // Each level is checked for its type before the next lookup, since the manifest has not
        // been validated when inputs() reads it.
        if (frame.contains("params") && frame["params"].is_object() &&
            frame["params"].contains("font") && frame["params"]["font"].is_string()) {
            files.push_back(frame["params"]["font"].get<std::string>());
        }
    }
    return files;
}

void SheetStep::run(BakeContext& ctx) {
    std::string bytes;
    if (!ctx.readSource(manifest_, bytes)) {
        return;
    }
    json doc;
    std::string error;
    if (!parseManifest(bytes, doc, error)) {
        ctx.fail(manifest_ + ": " + error);
        return;
    }
    // The field must be text with the given ending; out is set only on success. The lambda reports
    // its own failure, so callers only combine the results.
    auto stringField = [&](const char* key, const char* ending, std::string& out) {
        if (!doc.contains(key) || !doc[key].is_string() ||
            !doc[key].get<std::string>().ends_with(ending)) {
            ctx.fail(manifest_ + ": \"" + key + "\" must be a path ending in " + ending);
            return false;
        }
        out = doc[key].get<std::string>();
        return true;
    };
    std::string plistPath, texturePath;
    bool good = stringField("plist", ".plist", plistPath);
    // The call stands left of && so that it runs even when the plist field was bad, and both
    // mistakes are reported in one run.
    good = stringField("texture", ".png", texturePath) && good;
    if (!doc.contains("frames") || !doc["frames"].is_array() || doc["frames"].empty()) {
        ctx.fail(manifest_ + ": \"frames\" must be a non-empty list");
        return;
    }

    std::vector<SheetFrame> frames;
    std::set<std::string> seen;
    int index = 0;
    for (const auto& f : doc["frames"]) {
        // The index advances for each entry, bad ones included, so the number is the entry's
        // zero-based position in the manifest.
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
        // buildAtlas finds pixels by name and relies on this check. A name counts as used even
        // when its frame fails a later test.
        if (!seen.insert(px.name).second) {
            ctx.fail(at + ": name used twice");
            good = false;
            continue;
        }
        const bool draws = f.contains("draw"), loads = f.contains("source");
        // Equal flags cover both mistakes at once: neither key given, or both.
        if (draws == loads) {
            ctx.fail(at + ": give exactly one of \"draw\" and \"source\"");
            good = false;
            continue;
        }
        if (draws) {
            // A "draw" that is not text becomes a null routine and gets the same message as an
            // unknown name; dump() prints whatever was written there.
            const ArtFunction* fn =
                f["draw"].is_string() ? art_.find(f["draw"].get<std::string>()) : nullptr;
            if (!fn) {
                std::string known;
                for (const auto& n : art_.names()) {
                    known += (known.empty() ? "" : ", ") + n;
                }
                ctx.fail(at + ": unknown art routine " + f["draw"].dump() + " (known: " + known +
                         ")");
                good = false;
                continue;
            }
            if (!f.contains("size") || !readSize(f["size"], px.width, px.height)) {
                ctx.fail(at + ": \"size\" must be [width, height], whole numbers of at least 1");
                good = false;
                continue;
            }
            // This bounds the surface made below, not the final fit: a frame 4096 wide passes
            // here, but its border makes a cell of 4100, which the packer refuses.
            if (px.width > SheetPacker::kMaxSide || px.height > SheetPacker::kMaxSide) {
                ctx.fail(at + ": size " + std::to_string(px.width) + "x" +
                         std::to_string(px.height) + " is larger than a texture can be (" +
                         std::to_string(SheetPacker::kMaxSide) + ")");
                good = false;
                continue;
            }
            if (f.contains("params") && !f["params"].is_object()) {
                ctx.fail(at + ": \"params\" must be an object");
                good = false;
                continue;
            }
            // A missing "params" becomes an empty object, so the routine is handed an object
            // either way.
            ArtParams params(px.width, px.height, f.value("params", json::object()), ctx.srcDir());
            cairo_surface_t* surface =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px.width, px.height);
            // If the surface could not be made, cairo returns a context already in an error state,
            // which the status below picks up.
            cairo_t* cr = cairo_create(surface);
            (*fn)(cr, params);
            // A cairo context keeps its first error, so one query after the routine covers all its
            // drawing calls. It has to come before the context is destroyed.
            const cairo_status_t status = cairo_status(cr);
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            // Parameter errors are collected after the routine has run with them, and each one is
            // reported, not just the first.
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
                    // Rows are copied one at a time because cairo's may carry padding at the end,
                    // while argb holds them back to back. The formats match, so no pixel is
                    // converted.
                    std::memcpy(&px.argb[static_cast<size_t>(y) * px.width], data + y * stride,
                                static_cast<size_t>(px.width) * 4);
                }
            } else {
                // The pixel list is still empty here although width and height are set. Clearing
                // good keeps such a frame from buildAtlas, which would read width * height pixels.
                good = false;
            }
            cairo_surface_destroy(surface);
        } else {
            if (!f["source"].is_string()) {
                ctx.fail(at + ": \"source\" must be a path");
                good = false;
                continue;
            }
            const std::string source = f["source"].get<std::string>();
            std::error_code ec;
            // With an error code passed in, a failed lookup comes back as false instead of an
            // exception.
            if (!fs::is_regular_file(ctx.sourcePath(source), ec)) {
                ctx.fail(at + ": source " + source + " not found");
                good = false;
                continue;
            }
            const std::string data = readFileBytes(ctx.sourcePath(source)).value_or("");
            Image image;
            if (!image.initWithData(reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                                    source)) {
                ctx.fail(at + ": source " + source + " is not a readable PNG or JPEG");
                good = false;
                continue;
            }
            px.width = image.getWidth();
            px.height = image.getHeight();
            int w = 0, h = 0;
            // For a loaded image "size" is optional and only a cross-check: a 64x32 file passes
            // with [64,32] and fails with [32,64]. The frame's size is always the image's own.
            if (f.contains("size") &&
                (!readSize(f["size"], w, h) || w != px.width || h != px.height)) {
                ctx.fail(at + ": \"size\" " + f["size"].dump() + " does not match " + source +
                         " (" + std::to_string(px.width) + "x" + std::to_string(px.height) + ")");
                good = false;
                continue;
            }
            px.argb.resize(static_cast<size_t>(px.width) * px.height);
            const uint8_t* rgba = image.rgba().data();
            for (size_t i = 0; i < px.argb.size(); ++i) {
                // Pixel i starts at byte 4 * i of the image. Conversion brings loaded frames to
                // the form drawn ones already have, so the atlas can copy both alike.
                px.argb[i] = premultipliedArgb(rgba + i * 4);
            }
        }
        frames.push_back(std::move(px));
    }
    // Errors were gathered over the whole list, so one run names every bad frame it met; a single
    // one is enough to stop before packing.
    if (!good) {
        return;
    }

    // The atlas owns the composed surface and frees it on each return below. No frame here sets a
    // source size, so all are described as untrimmed.
    SheetAtlas atlas;
    if (!buildAtlas(frames, plistPath, texturePath, atlas, error)) {
        ctx.fail(manifest_ + ": sheet " + plistPath + ": " + error);
        return;
    }
    std::string png;
    if (!encodePng(atlas.texture, png, error)) {
        ctx.fail(manifest_ + ": cannot encode " + texturePath + ": " + error);
        return;
    }

    // The texture first: a reader that finds the new plist then also finds its texture.
    if (ctx.writeOutput(texturePath, png) && ctx.writeOutput(plistPath, writePlist(atlas.plist))) {
        // The note appears only when both writes succeeded; if the texture's write fails, the
        // plist is not attempted.
        ctx.note("packed " + std::to_string(atlas.frameCount) + " frames into " + plistPath + " (" +
                 std::to_string(atlas.width) + "x" + std::to_string(atlas.height) + ")");
    }
}

}  // namespace eng::bake
