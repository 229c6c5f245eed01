// The .fnt text writer; field order follows the usual tools so diffs of baked fonts read well.
#include "tools/bake/lib/FntWriter.h"

#include <algorithm>

namespace eng::bake {

namespace {

// Takes the text by value, so erasing the quotes changes a copy and leaves the caller's string
// alone. A face named A"B" comes out as "AB", with just the two outer quotes.
std::string quoted(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return "\"" + text + "\"";
}

// The leading space belongs to the field, so calls can be chained straight after the record name:
// field("x", 5) gives " x=5".
std::string field(const char* key, long value) {
    return std::string(" ") + key + "=" + std::to_string(value);
}

}  // namespace

std::string FntWriter::write(const FntData& font) {
    std::string out;
    out += "info face=" + quoted(font.face) + field("size", font.size) +
           " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1"
           " padding=0,0,0,0 spacing=2,2\n";
    out += "common" + field("lineHeight", font.lineHeight) + field("base", font.base) +
           field("scaleW", font.scaleW) + field("scaleH", font.scaleH) +
           field("pages", long(font.pageFiles.size())) + " packed=0\n";
    // The id is the position in pageFiles, so the page number in a char record must index this
    // same vector.
    for (size_t i = 0; i < font.pageFiles.size(); ++i) {
        out += "page" + field("id", long(i)) + " file=" + quoted(font.pageFiles[i]) + "\n";
    }
    // The count comes from the vector that the loop below walks, so it cannot disagree with the
    // number of char lines.
    out += "chars" + field("count", long(font.chars.size())) + "\n";
    for (const FntChar& c : font.chars) {
        // The id goes out as a decimal code point, so 'A' is written as id=65.
        out += "char" + field("id", long(c.id)) + field("x", c.x) + field("y", c.y) +
               field("width", c.width) + field("height", c.height) + field("xoffset", c.xOffset) +
               field("yoffset", c.yOffset) + field("xadvance", c.xAdvance) + field("page", c.page) +
               " chnl=15\n";
    }
    if (!font.kernings.empty()) {
        out += "kernings" + field("count", long(font.kernings.size())) + "\n";
        for (const FntKerning& k : font.kernings) {
            out += "kerning" + field("first", long(k.first)) + field("second", long(k.second)) +
                   field("amount", k.amount) + "\n";
        }
    }
    return out;
}

}  // namespace eng::bake
