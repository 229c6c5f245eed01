// Every registered art routine drawn: at the size and with the params of a frame of the game's
// sheet manifests that uses it (the largest one, first found of equal ones), or with its defaults
// at a usual size when none does, then at a sliver. Each draws without a cairo fault or a parameter
// error, leaves something on the picture, and draws the same pixels twice (the pack must bake the
// same every time).
#include "tools/bake/lib/BuiltinArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using eng::bake::ArtParams;
using eng::bake::builtinArt;

namespace {

namespace fs = std::filesystem;

const fs::path kAssets =
    fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "assets";

struct Use {
    int width = 240;
    int height = 160;
    nlohmann::json params = nlohmann::json::object();
    std::string where = "its defaults";
};

// The largest frame of the sheet manifests that draws with each routine.
std::map<std::string, Use> usesInTheManifests() {
    std::map<std::string, Use> uses;
    std::vector<fs::path> manifests;
    for (const auto& entry : fs::directory_iterator(kAssets / "sheets")) {
        if (entry.path().extension() == ".json") {
            manifests.push_back(entry.path());
        }
    }
    std::sort(manifests.begin(), manifests.end());
    for (const fs::path& manifest : manifests) {
        std::ifstream in(manifest);
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.contains("frames")) {
            continue;
        }
        for (const auto& frame : doc["frames"]) {
            // A frame filled with a clear colour shows nothing by design (an armature's empty
            // bone); it says nothing about its routine.
            const nlohmann::json params = frame.value("params", nlohmann::json::object());
            const bool clear = params.contains("color") && params["color"].is_array() &&
                               params["color"].size() == 4 && params["color"][3] == 0;
            if (!frame.contains("draw") || clear) {
                continue;
            }
            Use use;
            use.width = frame["size"][0].get<int>();
            use.height = frame["size"][1].get<int>();
            const auto known = uses.find(frame["draw"].get<std::string>());
            if (known != uses.end() &&
                known->second.width * known->second.height >= use.width * use.height) {
                continue;
            }
            use.params = params;
            use.where = manifest.filename().string() + " " + frame["name"].get<std::string>();
            uses[frame["draw"].get<std::string>()] = use;
        }
    }
    return uses;
}

struct Drawn {
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    std::vector<std::string> errors;
    std::vector<uint32_t> pixels;
};

Drawn draw(const std::string& name, int width, int height, const nlohmann::json& values) {
    Drawn out;
    const ArtParams params(width, height, values, kAssets);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    (*builtinArt().find(name))(cr, params);
    out.status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    out.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        std::memcpy(&out.pixels[static_cast<size_t>(y) * width], data + y * stride,
                    static_cast<size_t>(width) * 4);
    }
    cairo_surface_destroy(surface);
    out.errors = params.errors();
    return out;
}

}  // namespace

TEST(ArtSmoke, EveryRoutineDrawsWithoutAFault) {
    const std::vector<std::string> names = builtinArt().names();
    ASSERT_FALSE(names.empty());
    const std::map<std::string, Use> uses = usesInTheManifests();
    ASSERT_FALSE(uses.empty()) << "no sheet manifests under " << kAssets;
    for (const std::string& name : names) {
        const auto found = uses.find(name);
        const Use use = found == uses.end() ? Use() : found->second;
        SCOPED_TRACE(name + " as in " + use.where);
        const Drawn usual = draw(name, use.width, use.height, use.params);
        EXPECT_EQ(usual.status, CAIRO_STATUS_SUCCESS) << cairo_status_to_string(usual.status);
        EXPECT_TRUE(usual.errors.empty()) << usual.errors.front();
        bool anything = false;
        for (uint32_t pixel : usual.pixels) {
            anything = anything || (pixel >> 24) != 0;
        }
        EXPECT_TRUE(anything) << "nothing drawn";
        EXPECT_EQ(draw(name, use.width, use.height, use.params).pixels, usual.pixels)
            << "drawn differently the second time";

        const Drawn sliver = draw(name, 3, 2, use.params);
        EXPECT_EQ(sliver.status, CAIRO_STATUS_SUCCESS) << cairo_status_to_string(sliver.status);
    }
}
