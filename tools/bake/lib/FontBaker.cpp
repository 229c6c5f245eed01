// The font step: one FreeType face, one glyph set, several looks; every output deterministic
// (glyphs in code point order, fixed packing, no time in the PNGs).
#include "tools/bake/lib/FontBaker.h"

#include "tools/bake/lib/LatinSpacing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "engine/base/FileBytes.h"
#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/FntWriter.h"
#include "tools/bake/lib/GlyphPacker.h"
#include "tools/bake/lib/PngWriter.h"
#include "tools/bake/lib/Sha256.h"
#include "tools/bake/lib/SourceGlob.h"

namespace eng::bake {

namespace {

// A glyph in its final look, premultiplied ARGB as cairo stores it. (originX, originY) is
// where the FreeType bitmap's top-left sits inside it: a shadow reaching up or left moves it.
struct StyledGlyph {
    // Size of the whole canvas, shadow room included, so it can be larger than the FreeType
    // bitmap. Zero for a glyph without ink.
    int width = 0;
    int height = 0;
    // Never negative: styleGlyph sets them to how far the canvas grows left and up past the
    // bitmap. bakeFont subtracts them from the offsets, so the letter itself stays in place
    // whatever the shadow does.
    int originX = 0;
    int originY = 0;
    // Row by row, width * height entries with no padding between rows; writePage relies on that
    // when it steps through them.
    std::vector<uint32_t> pixels;
};

// Box blur, separable; pixels outside count as empty so the blur fades out at the canvas edge
// (the canvas already has room for it).
std::vector<float> boxBlur(const std::vector<float>& in, int w, int h, int radius) {
    if (radius <= 0) {
        return in;
    }
    // The divisor is the full window even where the window is cut off at the edge, which is what
    // makes pixels outside count as empty. With radius 1, a lone 1.0 becomes three neighbours of
    // 1/3.
    const float scale = 1.0f / float(2 * radius + 1);
    std::vector<float> tmp(in.size(), 0.0f);
    std::vector<float> out(in.size(), 0.0f);
    // Rows go into tmp first, then columns of tmp into out. Blurring in place would feed already
    // blurred pixels into the next sums.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k) {
                sum += in[size_t(y) * size_t(w) + size_t(k)];
            }
            tmp[size_t(y) * size_t(w) + size_t(x)] = sum * scale;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k) {
                sum += tmp[size_t(k) * size_t(w) + size_t(x)];
            }
            out[size_t(y) * size_t(w) + size_t(x)] = sum * scale;
        }
    }
    return out;
}

// Expects r, g and b already multiplied by alpha and does not multiply them itself. Alpha ends up
// in the top byte, which is the layout of cairo's ARGB32 as a native 32-bit word.
uint32_t premultiplied(float alpha, float r, float g, float b) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(alpha) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Works out a canvas that holds both glyph and shadow, fills one coverage layer for each, blurs
// the shadow layer, then merges the two into coloured pixels. Without a shadow the canvas is just
// the bitmap's size and the origin stays 0, 0.
StyledGlyph styleGlyph(const GlyphBitmap& glyph, const FontOutput& look) {
    StyledGlyph out;
    if (glyph.width == 0 || glyph.height == 0) {
        return out;  // a space stays empty in every look
    }
    const FontShadow& shadow = look.shadow;
    int minX = 0, minY = 0, maxX = glyph.width, maxY = glyph.height;
    if (shadow.enabled) {
        // The blur spreads the shadow by its radius on all sides, so the canvas must reach that
        // far. With dx 2 and blur 3, minX is -1 and maxX is width + 5: the canvas is 6 wider and
        // originX is 1. The min and max against the bare glyph keep the letter inside when the
        // shadow lies wholly to one side.
        minX = std::min(0, shadow.dx - shadow.blur);
        minY = std::min(0, shadow.dy - shadow.blur);
        maxX = std::max(glyph.width, glyph.width + shadow.dx + shadow.blur);
        maxY = std::max(glyph.height, glyph.height + shadow.dy + shadow.blur);
    }
    out.width = maxX - minX;
    out.height = maxY - minY;
    out.originX = -minX;
    out.originY = -minY;
    const size_t count = size_t(out.width) * size_t(out.height);

    std::vector<float> fill(count, 0.0f);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            // Coverage is one byte per pixel, scaled here to 0..1 so that the blur and the blend
            // work in floats.
            fill[size_t(y + out.originY) * size_t(out.width) + size_t(x + out.originX)] =
                glyph.coverage[size_t(y) * size_t(glyph.width) + size_t(x)] / 255.0f;
        }
    }
    std::vector<float> under(count, 0.0f);
    if (shadow.enabled) {
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                // A negative dx or dy does not index below zero, because the origin has already
                // grown by at least that much.
                size_t at = size_t(y + out.originY + shadow.dy) * size_t(out.width) +
                            size_t(x + out.originX + shadow.dx);
                under[at] = glyph.coverage[size_t(y) * size_t(glyph.width) + size_t(x)] / 255.0f;
            }
        }
        // Blurs after the shift, on the enlarged canvas; on the bare bitmap's size the soft edge
        // would be cut off.
        under = boxBlur(under, out.width, out.height, shadow.blur);
    }

    const float fr = look.color.r / 255.0f, fg = look.color.g / 255.0f, fb = look.color.b / 255.0f;
    const float sr = shadow.color.r / 255.0f, sg = shadow.color.g / 255.0f,
                sb = shadow.color.b / 255.0f;
    out.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // The glyph over its shadow ("over" in premultiplied terms).
        float a = fill[i];
        // The shadow shows just where the glyph leaves room. With glyph 0.25 and shadow 0.8, s is
        // 0.6 and the final alpha 0.85.
        float s = under[i] * (1.0f - a);
        out.pixels[i] = premultiplied(a + s, fr * a + sr * s, fg * a + sg * s, fb * a + sb * s);
    }
    return out;
}

// Keeps the bare name without a directory, since the .fnt names its pages relative to itself:
// "fonts/a.fnt" and page 0 give "a_0.png".
std::string pageFileName(const std::string& fnt, int page) {
    std::filesystem::path p(fnt);
    return p.stem().string() + "_" + std::to_string(page) + ".png";
}

// Puts the page next to its .fnt for writing: "fonts/a.fnt" and "a_0.png" give "fonts/a_0.png". A
// .fnt without a directory leaves the file name as it is.
std::string siblingPath(const std::string& fnt, const std::string& file) {
    std::filesystem::path dir = std::filesystem::path(fnt).parent_path();
    return dir.empty() ? file : (dir / file).generic_string();
}

// Draws one page and writes it as a PNG. The glyphs and packing.placements run in parallel by
// index, so the caller must pass the same order it packed.
bool writePage(const std::vector<StyledGlyph>& glyphs, const GlyphPacking& packing, int page,
               const std::string& relPath, BakeContext& ctx) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, packing.pageWidth, packing.pageHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        ctx.fail(relPath + ": cairo cannot make a " + std::to_string(packing.pageWidth) + "x" +
                 std::to_string(packing.pageHeight) +
                 " page: " + cairo_status_to_string(cairo_surface_status(surface)));
        // Cairo returns an error surface rather than null, so it is destroyed here as well.
        cairo_surface_destroy(surface);
        return false;
    }
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // so that encodePng sees what was written.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::fill(data, data + size_t(stride) * size_t(packing.pageHeight), 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const StyledGlyph& g = glyphs[i];
        const GlyphPlacement& at = packing.placements[i];
        // A glyph without ink still has a placement, but no pixels to copy.
        if (g.width == 0 || at.page != page) {
            continue;
        }
        for (int y = 0; y < g.height; ++y) {
            // The stride is in bytes and may exceed width * 4, so the row is found in bytes before
            // at.x is added in whole pixels.
            auto* row = reinterpret_cast<uint32_t*>(data + size_t(at.y + y) * size_t(stride));
            // A plain copy, not a blend: the pixels are already premultiplied, and a glyph
            // rectangle overlapping another would overwrite it.
            std::copy_n(g.pixels.data() + size_t(y) * size_t(g.width), g.width, row + at.x);
        }
    }
    cairo_surface_mark_dirty(surface);
    std::string png, error;
    bool ok = encodePng(surface, png, error);
    cairo_surface_destroy(surface);
    if (!ok) {
        ctx.fail(relPath + ": " + error);
        return false;
    }
    return ctx.writeOutput(relPath, png);
}

}  // namespace

// Gathers characters from the fixed base set, the config's extra characters and the text of the
// settings, layout and stage files. Each source is passed along with its text, so that
// missingGlyphs can say where a character is used. A file that cannot be read is skipped and the
// rest still count.
GlyphSet FontBaker::collectGlyphs(const FontConfig& config, BakeContext& ctx) {
    GlyphSet glyphs;
    glyphs.addBase();
    glyphs.addText(config.extraChars, GlyphUse{kConfigFile, "extraChars"});
    for (const std::string& file : globSources(ctx.srcDir(), kSettingsPattern)) {
        std::string bytes;
        if (ctx.readSource(file, bytes)) {
            glyphs.addPlistText(bytes, file);
        }
    }
    for (const std::string& file : globSources(ctx.srcDir(), kLayoutPattern)) {
        std::string bytes;
        if (ctx.readSource(file, bytes)) {
            glyphs.addLayoutText(bytes, file);
        }
    }
    for (const std::string& file : globSources(ctx.srcDir(), kStagePattern)) {
        std::string bytes;
        if (ctx.readSource(file, bytes)) {
            glyphs.addStoryText(bytes, file);
        }
    }
    // Errors are reported but the set is still returned, so the characters that were found can be
    // baked.
    for (const std::string& error : glyphs.errors()) {
        ctx.fail(error);
    }
    return glyphs;
}

// Gives one message per use rather than per character, so a character missing in three places
// yields three messages, each naming its place.
std::vector<std::string> FontBaker::missingGlyphs(const FontFace& face, const GlyphSet& glyphs,
                                                  const std::string& fontName) {
    std::vector<std::string> messages;
    for (const auto& [c, uses] : glyphs.characters()) {
        // bakeAll filters with this same condition; change both together, or a character could be
        // dropped without a message.
        if (face.hasGlyph(c) && c <= 0xFFFF) {
            continue;
        }
        std::string what = GlyphSet::codePointName(c) + " not in " + fontName;
        if (c > 0xFFFF && face.hasGlyph(c)) {
            what += " (bitmap fonts hold nothing above U+FFFF)";
        }
        for (const GlyphUse& use : uses) {
            messages.push_back(GlyphSet::describe(use) + ": " + what);
        }
    }
    return messages;
}

// Renders and styles the characters, packs them, writes the pages and last the .fnt. A character
// that fails to render is left out and makes the result false, but the files are still written; a
// packing or writing failure stops at once.
bool FontBaker::bakeFont(const FontFace& face, const FontConfig& config, const FontOutput& output,
                         const std::vector<char32_t>& chars, BakeContext& ctx) {
    const int base = face.ascender();
    std::vector<GlyphBitmap> bitmaps;
    std::vector<StyledGlyph> styled;
    bitmaps.reserve(chars.size());
    styled.reserve(chars.size());
    bool ok = true;
    for (char32_t c : chars) {
        GlyphBitmap bitmap;
        std::string error;
        if (!face.render(c, bitmap, error)) {
            ctx.fail(output.fnt + ": " + GlyphSet::codePointName(c) + ": " + error);
            ok = false;
            // Skips both vectors for this character. bitmaps, styled and the placements must keep
            // matching indices, because the loops below read them side by side.
            continue;
        }
        // Must come before the move below, which empties the bitmap.
        styled.push_back(styleGlyph(bitmap, output));
        bitmaps.push_back(std::move(bitmap));
    }

    std::vector<GlyphPacker::Sizes> sizes;
    sizes.reserve(styled.size());
    for (const StyledGlyph& g : styled) {
        // Packs the styled size, not the bitmap's, so that shadows get their own room on the page.
        sizes.push_back({g.width, g.height});
    }
    GlyphPacking packing;
    std::string error;
    if (!GlyphPacker::pack(sizes, config.maxPageSide, config.padding, packing, error)) {
        ctx.fail(output.fnt + ": " + error);
        return false;
    }

    FntData fnt;
    fnt.face = config.name;
    fnt.size = config.size;
    fnt.lineHeight = face.lineHeight();
    fnt.base = base;
    fnt.scaleW = packing.pageWidth;
    fnt.scaleH = packing.pageHeight;
    for (int page = 0; page < packing.pageCount; ++page) {
        std::string file = pageFileName(output.fnt, page);
        fnt.pageFiles.push_back(file);
        // Pages go out before the .fnt, so a failed page returns before a description naming it is
        // written.
        if (!writePage(styled, packing, page, siblingPath(output.fnt, file), ctx)) {
            return false;
        }
    }
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const GlyphBitmap& b = bitmaps[i];
        const StyledGlyph& g = styled[i];
        const GlyphPlacement& at = packing.placements[i];
        // Latin letters by their ink, as the art sets them (LatinSpacing.h).
        int left = b.left, advance = b.advance;
        if (b.codePoint == ' ') {
            advance = int(std::lround(latin::spaceAdvance(config.size)));
        } else if (latin::byInk(b.codePoint) && b.width > 0) {
            // Uses the bare bitmap's width, so a shadow does not push letters apart and all looks
            // of a font are spaced alike. Ink 20 wide with a bearing of 2 starts at 2 and advances
            // 24.
            const int bearing = int(std::lround(latin::sideBearing(config.size)));
            left = bearing;
            advance = b.width + 2 * bearing;
        }
        // The offsets point at the canvas corner. With base 40 and top 30 the ink starts 10 below
        // the line's top; a shadow canvas reaching 2 higher gives a yoffset of 8.
        fnt.chars.push_back(FntChar{b.codePoint, at.x, at.y, g.width, g.height, left - g.originX,
                                    base - b.top - g.originY, advance, at.page});
    }
    if (face.hasKerning()) {
        // Tries ordered pairs, since "AV" and "VA" can kern differently. The work grows with the
        // square of the glyph count: 200 glyphs mean 40000 lookups, of which the non-zero ones are
        // kept.
        for (const GlyphBitmap& first : bitmaps) {
            for (const GlyphBitmap& second : bitmaps) {
                int amount = face.kerning(first.codePoint, second.codePoint);
                if (amount != 0) {
                    fnt.kernings.push_back({first.codePoint, second.codePoint, amount});
                }
            }
        }
    }
    if (!ctx.writeOutput(output.fnt, FntWriter::write(fnt))) {
        return false;
    }
    ctx.note(output.fnt + ": " + std::to_string(fnt.chars.size()) + " glyphs on " +
             std::to_string(packing.pageCount) + " page(s) of " + std::to_string(fnt.scaleW) + "x" +
             std::to_string(fnt.scaleH) + ", " + std::to_string(fnt.kernings.size()) +
             " kerning pairs");
    return ok;
}

// Checks run from config to font file to hash, and a failure in any of them ends the step before a
// glyph is drawn. After that, problems are reported through ctx while the baking goes on.
void FontBaker::bakeAll(BakeContext& ctx) {
    std::string json;
    if (!ctx.readSource(kConfigFile, json)) {
        return;
    }
    FontConfig config;
    std::string error;
    if (!FontConfig::parse(json, kConfigFile, config, error)) {
        ctx.fail(error);
        return;
    }
    const std::string install = "install " + config.package + " (scripts/deps.sh)";
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined counts as not found.
    if (!std::filesystem::is_regular_file(config.file, ec)) {
        ctx.fail(std::string(kConfigFile) + ": font file " + config.file +
                 " not found: " + install);
        return;
    }
    // The hash is compared before FreeType opens the file, so a different font stops the bake
    // instead of quietly changing the glyph shapes. An empty result is reported as an unreadable
    // file.
    std::string sha = Sha256::fileHex(config.file);
    if (sha != config.sha256) {
        ctx.fail(std::string(kConfigFile) + ": font file " + config.file +
                 (sha.empty() ? " cannot be read" : " has SHA-256 " + sha) + ", expected " +
                 config.sha256 + ": " + install +
                 ", or check the bake with the new file and update font.sha256");
        return;
    }
    std::unique_ptr<FontFace> face = FontFace::open(config.file, config.size, error);
    if (!face) {
        ctx.fail(std::string(kConfigFile) + ": " + error);
        return;
    }

    GlyphSet glyphs = collectGlyphs(config, ctx);
    for (const std::string& message : missingGlyphs(*face, glyphs, config.name)) {
        ctx.fail(message);
    }
    // The fonts are still baked without what is missing, so the game keeps running while the
    // text is fixed; the failed step is baked again next time.
    std::vector<char32_t> chars;
    for (const auto& entry : glyphs.characters()) {
        if (entry.first <= 0xFFFF && face->hasGlyph(entry.first)) {
            chars.push_back(entry.first);
        }
    }
    // The same characters go into all outputs. The result is not needed here: bakeFont has already
    // reported its failure, and the next look is still tried.
    for (const FontOutput& output : config.outputs) {
        bakeFont(*face, config, output, chars, ctx);
    }
}

// A change in how glyphs are drawn or spaced shows in none of the files that inputs() lists, so it
// needs a new string here.
std::string FontBakeStep::version() const {
    return "2";  // 2: Latin letters spaced by their ink
}

// Must cover what bakeAll reads: a new kind of text file added to collectGlyphs needs its pattern
// here too, or edits to it would not count as a changed input.
std::vector<std::string> FontBakeStep::inputs(const std::filesystem::path& srcDir) const {
    std::vector<std::string> files{FontBaker::kConfigFile};
    // The font file is an input too: a new package version must rebake (and fail the check).
    const std::string json = readFileBytes(srcDir / FontBaker::kConfigFile).value_or("");
    FontConfig config;
    std::string error;
    // A config that does not parse just leaves the font file out of the list; the error is
    // reported by bakeAll, not here.
    if (FontConfig::parse(json, FontBaker::kConfigFile, config, error)) {
        files.push_back(config.file);
    }
    for (const char* pattern :
         {FontBaker::kSettingsPattern, FontBaker::kLayoutPattern, FontBaker::kStagePattern}) {
        std::vector<std::string> found = globSources(srcDir, pattern);
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

// A source tree without a font config gets an empty list rather than a step that fails. An error
// while looking counts as no config.
BakeStepList makeFontSteps(const std::filesystem::path& srcDir) {
    BakeStepList steps;
    std::error_code ec;
    if (std::filesystem::exists(srcDir / FontBaker::kConfigFile, ec)) {
        steps.push_back(std::make_unique<FontBakeStep>());
    }
    return steps;
}

}  // namespace eng::bake
