// A bitmap font read from a text .fnt file: glyph rectangles on page images, line metrics and
// kerning. Data only; the label node lays text out with it and loads the pages as textures.
#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

struct BMFontChar {
    uint32_t id = 0;  // UTF-16 code unit value (fonts hold nothing above U+FFFF)
    Rect rect;        // in pixels on the page image, origin at the image's top-left, y down
    int xOffset = 0;  // from the pen position to the rect's left edge
    int yOffset = 0;  // from the top of the line down to the rect's top edge
    int xAdvance = 0;
    int page = 0;  // index into pagePaths()
};

class BMFont {
public:
    // Reads the file through FileUtils and parses it (no caching: labels go through
    // BMFontCache). nullptr with a log line when the file is missing or unusable.
    static std::shared_ptr<BMFont> loadFile(const std::string& path);

    // fntPath names the file in log lines and is where page files are resolved from.
    // Malformed lines are skipped with one log line each ("path:line: ..."); nullptr with one
    // log line when no usable "common" line or no usable page remains.
    static std::shared_ptr<BMFont> parse(std::string_view text, const std::string& fntPath);

    const std::string& face() const { return face_; }
    int size() const { return size_; }  // always positive; some tools write a negative size
    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }      // from the top of the line down to the baseline
    int scaleW() const { return scaleW_; }  // page image size the rects were measured on
    int scaleH() const { return scaleH_; }

    // Indexed by page id. pageFiles() is what the .fnt says, pagePaths() the same file
    // resolved against the .fnt's directory (what to hand to the texture cache).
    const std::vector<std::string>& pageFiles() const { return pageFiles_; }
    const std::vector<std::string>& pagePaths() const { return pagePaths_; }

    // Looked up by UTF-16 code unit: a char16_t from the label's text widens into this.
    // nullptr when the font has no such character.
    const BMFontChar* findChar(char32_t codeUnit) const;
    size_t charCount() const { return chars_.size(); }
    // Extra advance between a pair, in pixels (usually negative); 0 when the pair is not listed.
    int kerning(char32_t first, char32_t second) const;
    size_t kerningCount() const { return kernings_.size(); }

private:
    friend class BMFontParser;
    BMFont() = default;

    std::string face_;
    int size_ = 0;
    int lineHeight_ = 0;
    int base_ = 0;
    int scaleW_ = 0;
    int scaleH_ = 0;
    std::vector<std::string> pageFiles_;
    std::vector<std::string> pagePaths_;
    std::unordered_map<uint32_t, BMFontChar> chars_;
    std::unordered_map<uint32_t, int> kernings_;  // key: first << 16 | second
};

}  // namespace eng
