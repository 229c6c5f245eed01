// Bakes the game's bitmap fonts: gathers every character the texts use, checks the font has
// them, draws them with FreeType in each look (plain, shadowed) and writes .fnt + page PNGs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/bake/lib/BakeStep.h"
#include "tools/bake/lib/FontConfig.h"
#include "tools/bake/lib/FontFace.h"
#include "tools/bake/lib/GlyphSet.h"

namespace eng::bake {

class BakeContext;

class FontBaker {
public:
    // Where the font description lives, relative to the src folder, and where texts are found.
    static constexpr const char* kConfigFile = "fonts/fonts.json";
    static constexpr const char* kSettingsPattern = "settings/*.plist";
    static constexpr const char* kLayoutPattern = "layouts/*.json";
    // Stage recipes: their stories become scenarios of the settings.
    static constexpr const char* kStagePattern = "stages/*.json";

    // The base set, the config's extra characters, and every text of every settings plist,
    // layout and stage story under ctx's src folder. Unreadable sources are reported through
    // ctx.fail().
    static GlyphSet collectGlyphs(const FontConfig& config, BakeContext& ctx);

    // One message per text and character the face cannot draw (or a bitmap font cannot hold:
    // above U+FFFF), e.g. "settings/settings.plist: dialog/share_foot_text: U+1F600 not in
    // Motoya L Maruberi". Empty when the font covers the set.
    static std::vector<std::string> missingGlyphs(const FontFace& face, const GlyphSet& glyphs,
                                                  const std::string& fontName);

    // Draws `chars` (those the face has; sorted by code point) in one look and writes
    // output.fnt with its pages "<stem>_<n>.png" beside it through ctx. False after a
    // ctx.fail() naming the .fnt.
    static bool bakeFont(const FontFace& face, const FontConfig& config, const FontOutput& output,
                         const std::vector<char32_t>& chars, BakeContext& ctx);

    // The whole job of the step: config, font file check, glyphs, every output.
    static void bakeAll(BakeContext& ctx);
};

// The step "fonts": inputs are fonts.json, the font file it names, every settings plist and
// layout (their texts decide the glyphs).
class FontBakeStep : public BakeStep {
public:
    std::string name() const override { return "fonts"; }
    std::string version() const override;
    std::vector<std::string> inputs(const std::filesystem::path& srcDir) const override;
    void run(BakeContext& ctx) override { FontBaker::bakeAll(ctx); }
};

// The font step when srcDir has fonts/fonts.json, else none (a source tree without fonts).
BakeStepList makeFontSteps(const std::filesystem::path& srcDir);

}  // namespace eng::bake
