// One font file opened with FreeType at a pixel size: which characters it has, their
// anti-aliased coverage bitmaps and metrics, and kerning.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng::bake {

// One rendered character. Coverage is 0..255 per pixel, rows top to bottom, no padding.
struct GlyphBitmap {
    char32_t codePoint = 0;
    int width = 0;
    int height = 0;
    int left = 0;     // from the pen position to the bitmap's left edge
    int top = 0;      // from the baseline up to the bitmap's top edge
    int advance = 0;  // whole pixels
    std::vector<uint8_t> coverage;
};

class FontFace {
public:
    // nullptr with `error` set when the file is missing, not a font, or has no usable size.
    static std::unique_ptr<FontFace> open(const std::string& path, int pixelSize,
                                          std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The family and style the file names itself by, for messages.
    std::string familyName() const;

    bool hasGlyph(char32_t c) const;
    // False with `error` set when FreeType cannot load or draw the glyph.
    bool render(char32_t c, GlyphBitmap& out, std::string& error) const;

    int ascender() const;    // pixels from the top of a line to the baseline
    int lineHeight() const;  // pixels from one baseline to the next
    // Only the old-style kern table; fonts that keep kerning in GPOS report none.
    bool hasKerning() const;
    int kerning(char32_t first, char32_t second) const;  // pixels, usually negative

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::bake
