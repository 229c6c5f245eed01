// One FreeType library for the whole process; faces are opened per call and closed when cairo
// lets go of them. FreeType wants face creation and destruction serialised, hence the mutex.
#include "tools/bake/lib/ArtText.h"

#include "engine/media/Utf.h"
#include "tools/bake/lib/LatinSpacing.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <mutex>

namespace eng::bake {

namespace {

// Turns a UTF-8 line into placed glyphs and paints them about a centre point. drawCentredText
// decodes the text, opens the face, checks its characters, then hands the face to cairo with
// releaseFace as its clean-up. setLine lays the glyphs out from the origin, and the ink box
// measured there gives the shift to the wanted centre. The mutex guards opening and closing of
// faces, and library() is called with it held.
std::mutex g_ftMutex;

FT_Library library() {
    // A failed start is remembered as null and not tried again; drawCentredText then reports that
    // the font cannot be opened.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            l = nullptr;
        }
        return l;
    }();
    return lib;
}

// Cairo identifies user data by this key's address, so its content does not matter.
const cairo_user_data_key_t kFaceKey{};

void releaseFace(void* face) {
    // Takes the mutex itself, so it must not be called with the lock held. Cairo may call it after
    // drawCentredText has returned, because its font caches can keep a face alive.
    std::lock_guard<std::mutex> lock(g_ftMutex);
    FT_Done_Face(static_cast<FT_Face>(face));
}

std::string codePointName(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// UTF-16 back to code points; the engine decodes bad UTF-8 to U+FFFD, which is reported.
std::u32string codePoints(const std::string& text, bool& ok) {
    std::u16string u16 = utf8ToUtf16(text, &ok);
    std::u32string out;
    for (size_t i = 0; i < u16.size(); ++i) {
        char32_t c = u16[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < u16.size()) {
            // Joins a surrogate pair, ten bits from each half: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (u16[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::vector<cairo_glyph_t> setLine(cairo_t* cr, const std::string& line, double x, double y) {
    bool ok = true;
    const std::u32string chars = codePoints(line, ok);
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    cairo_matrix_t scale;
    cairo_get_font_matrix(cr, &scale);
    const double size = scale.xx;
    std::vector<cairo_glyph_t> out;
    double pen = x;
    for (char32_t c : chars) {
        if (c == ' ') {
            // A space only moves the pen and adds no glyph.
            pen += latin::spaceAdvance(size);
            continue;
        }
        const std::string one = utf16ToUtf8(std::u16string(1, char16_t(c)));
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        // This test must come first: one char16_t cannot hold such a code point, so the string
        // built above would name another character.
        if (c > 0xFFFF ||
            cairo_scaled_font_text_to_glyphs(font, 0, 0, one.c_str(), -1, &glyphs, &count, nullptr,
                                             nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
            count < 1) {
            cairo_glyph_free(glyphs);
            continue;
        }
        cairo_glyph_t g = glyphs[0];
        cairo_text_extents_t ext;
        cairo_scaled_font_glyph_extents(font, &g, 1, &ext);
        cairo_glyph_free(glyphs);
        g.y = y;
        if (latin::byInk(c) && ext.width > 0) {
            const double bearing = latin::sideBearing(size);
            // Puts the left edge of the ink one bearing after the pen. With pen 100, bearing 2,
            // x_bearing 3 and width 10, the glyph goes to 99, its ink covers 102 to 112 and the
            // pen moves to 114. Glyphs without ink take the font's own advance below.
            g.x = pen + bearing - ext.x_bearing;
            pen += ext.width + 2 * bearing;
        } else {
            g.x = pen;
            pen += ext.x_advance;
        }
        out.push_back(g);
    }
    return out;
}

bool drawCentredText(cairo_t* cr, const std::filesystem::path& fontFile, double pixelSize,
                     const std::string& text, Color4B color, double cx, double cy,
                     std::string& error) {
    bool utf8Ok = true;
    std::u32string chars = codePoints(text, utf8Ok);
    if (!utf8Ok) {
        error = "text is not valid UTF-8";
        return false;
    }
    FT_Face face = nullptr;
    {
        // The block ends the lock before releaseFace can be reached, which would otherwise
        // deadlock on the same mutex.
        std::lock_guard<std::mutex> lock(g_ftMutex);
        if (!library() || FT_New_Face(library(), fontFile.c_str(), 0, &face) != 0) {
            error = "cannot open font " + fontFile.string();
            return false;
        }
    }
    for (char32_t c : chars) {
        // Index 0 means the font has no such glyph. Checking before drawing leaves the frame
        // untouched on failure.
        if (c != '\n' && FT_Get_Char_Index(face, c) == 0) {
            error = codePointName(c) + " not in font " + fontFile.filename().string();
            releaseFace(face);
            return false;
        }
    }
    // No hinting: glyph shapes then scale evenly and do not snap differently per size.
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    // Once this succeeds cairo closes the face. On failure it must be closed by hand, after the
    // cairo face that uses it is gone.
    if (cairo_font_face_set_user_data(cairoFace, &kFaceKey, face, releaseFace) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        releaseFace(face);
        error = "cairo refused the font";
        return false;
    }
    cairo_save(cr);
    cairo_set_font_face(cr, cairoFace);
    cairo_set_font_size(cr, pixelSize);
    std::vector<cairo_glyph_t> glyphs = setLine(cr, text, 0, 0);
    cairo_text_extents_t ext;
    cairo_glyph_extents(cr, glyphs.data(), int(glyphs.size()), &ext);
    // With cx 50, x_bearing 2 and width 20, dx is 38, so the ink runs from 40 to 60.
    const double dx = cx - ext.x_bearing - ext.width / 2, dy = cy - ext.y_bearing - ext.height / 2;
    for (cairo_glyph_t& g : glyphs) {
        g.x += dx;
        g.y += dy;
    }
    cairo_set_source_rgba(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
    cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    cairo_restore(cr);
    cairo_font_face_destroy(cairoFace);
    return true;
}

}  // namespace eng::bake
