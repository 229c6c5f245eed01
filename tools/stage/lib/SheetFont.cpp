// cairo may keep a font face in its caches after we let go of it, so the FreeType face is closed
// by cairo itself (user data) and the FreeType library lives as long as the process.
#include "tools/stage/lib/SheetFont.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace eng::stage {

namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

const cairo_user_data_key_t kFaceKey{};

void closeFace(void* face) {
    FT_Done_Face(static_cast<FT_Face>(face));
}

}  // namespace

SheetFont::SheetFont(const std::filesystem::path& file) {
    FT_Face face = nullptr;
    if (!library() || FT_New_Face(library(), file.c_str(), 0, &face) != 0) {
        error_ = "cannot open the font " + file.string();
        return;
    }
    face_ = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_set_user_data(face_, &kFaceKey, face, closeFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face_);
        face_ = nullptr;
        closeFace(face);
        error_ = "cairo refused the font " + file.string();
    }
}

SheetFont::~SheetFont() {
    if (face_) {
        cairo_font_face_destroy(face_);
    }
}

}  // namespace eng::stage
