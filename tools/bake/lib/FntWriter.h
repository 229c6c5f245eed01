// Writes a bitmap font description in the text .fnt format that eng::BMFont reads.
#pragma once

#include <string>
#include <vector>

namespace eng::bake {

struct FntChar {
    char32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

struct FntKerning {
    char32_t first = 0;
    char32_t second = 0;
    int amount = 0;
};

struct FntData {
    std::string face;  // no double quotes: the format cannot escape them
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    std::vector<std::string> pageFiles;  // relative to the .fnt, indexed by page id
    std::vector<FntChar> chars;          // written in the order given
    std::vector<FntKerning> kernings;
};

class FntWriter {
public:
    // One line per record, '\n' endings; the kernings block only when there are pairs.
    // Quotes in face or file names are dropped rather than written as a broken line.
    static std::string write(const FntData& font);
};

}  // namespace eng::bake
