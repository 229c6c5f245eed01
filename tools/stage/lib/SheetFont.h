// The font of the contact sheet's captions and labels: one font file opened through FreeType
// as a cairo font face. A file rather than a system font name keeps the sheet the same on every
// machine and keeps fontconfig (and its process-long caches) out of the tool.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

namespace eng::stage {

// The rounded face the game's own art uses; it covers Latin text and digits.
inline const std::filesystem::path kSheetFontFile =
    "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";

class SheetFont {
public:
    explicit SheetFont(const std::filesystem::path& file = kSheetFontFile);
    ~SheetFont();
    SheetFont(const SheetFont&) = delete;
    SheetFont& operator=(const SheetFont&) = delete;

    // Null when the file could not be opened; error() says why.
    cairo_font_face_t* face() const { return face_; }
    const std::string& error() const { return error_; }

private:
    cairo_font_face_t* face_ = nullptr;
    std::string error_;
};

}  // namespace eng::stage
