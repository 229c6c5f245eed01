// FreeType behind a small interface, so the rest of the font baker never sees FT_ types.
#include "tools/bake/lib/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace eng::bake {

// Opens a font at one pixel size and hands out glyph bitmaps, line metrics and kerning in whole
// pixels. open() fills an Impl step by step and wraps it in a FontFace only once library, face,
// size and Unicode map are in place, so the other methods use the face unchecked. An early return
// destroys the partly filled Impl, which releases the face before the library it belongs to.
// render() draws into the face's one glyph slot, so although it is const, a FontFace must not be
// shared by threads at the same time.
struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Impl() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::open(const std::string& path, int pixelSize,
                                         std::string& error) {
    // A library per face keeps faces independent, so steps on worker threads can each own one.
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        error = "FreeType failed to start";
        return nullptr;
    }
    // Index 0 takes the first face when the file is a collection.
    FT_Error err = FT_New_Face(impl->library, path.c_str(), 0, &impl->face);
    if (err != 0) {
        impl->face = nullptr;
        error = path + ": not a font FreeType can read (error " + std::to_string(err) + ")";
        return nullptr;
    }
    // render() draws from outlines only, so a font of fixed bitmaps is refused up front.
    if (!FT_IS_SCALABLE(impl->face)) {
        error = path + ": has no outlines to draw at any size";
        return nullptr;
    }
    // The sign is tested before the cast, which would turn -1 into a huge size. Width 0 means the
    // same as the height.
    if (pixelSize <= 0 || FT_Set_Pixel_Sizes(impl->face, 0, FT_UInt(pixelSize)) != 0) {
        error = path + ": cannot be drawn at " + std::to_string(pixelSize) + " pixels";
        return nullptr;
    }
    if (FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE) != 0) {
        error = path + ": has no Unicode character map";
        return nullptr;
    }
    return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
}

// Either name may be null in the font. A family "Sample" with style "Bold" gives "Sample Bold".
std::string FontFace::familyName() const {
    std::string name = impl_->face->family_name ? impl_->face->family_name : "";
    if (impl_->face->style_name && *impl_->face->style_name) {
        name += std::string(" ") + impl_->face->style_name;
    }
    return name;
}

// FreeType returns index 0 for a character the font does not map; that slot holds the placeholder
// glyph.
bool FontFace::hasGlyph(char32_t c) const {
    return FT_Get_Char_Index(impl_->face, c) != 0;
}

bool FontFace::render(char32_t c, GlyphBitmap& out, std::string& error) const {
    FT_Face face = impl_->face;
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0) {
        error = "no glyph";
        return false;
    }
    // Embedded bitmaps would be one-bit or sized for another resolution; outlines give the
    // same soft edges at every size we scale to.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
        error = "FreeType cannot load the glyph";
        return false;
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        error = "FreeType cannot draw the glyph";
        return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // The copy below relies on one byte per pixel. Empty bitmaps, such as a space, have no pixels
    // to check.
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        error = "FreeType drew the glyph in an unexpected pixel mode";
        return false;
    }
    out.codePoint = c;
    out.width = int(bitmap.width);
    out.height = int(bitmap.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    // FreeType advances are in 1/64 pixel: 832 >> 6 is 13.
    out.advance = int(face->glyph->advance.x >> 6);
    out.coverage.assign(size_t(out.width) * size_t(out.height), 0);
    // The pitch may be negative (bottom-up rows); walking row by row handles both.
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
        if (bitmap.pitch < 0) {
            row = bitmap.buffer + ptrdiff_t(out.height - 1 - y) * -bitmap.pitch;
        }
        // Copies `width` bytes, not the pitch, so row padding is dropped and pixel (x, y) ends up
        // at y * width + x.
        std::memcpy(out.coverage.data() + size_t(y) * size_t(out.width), row, size_t(out.width));
    }
    // A glyph without pixels is still a success: it keeps its advance, so a space moves the pen.
    if (out.width == 0 || out.height == 0) {
        out.width = 0;
        out.height = 0;
        out.coverage.clear();
    }
    return true;
}

int FontFace::ascender() const {
    return int(impl_->face->size->metrics.ascender >> 6);
}

int FontFace::lineHeight() const {
    return int(impl_->face->size->metrics.height >> 6);
}

bool FontFace::hasKerning() const {
    return FT_HAS_KERNING(impl_->face);
}

// The order of the pair matters. A missing glyph or a failed lookup counts as no kerning;
// otherwise a delta of -128 in 1/64 pixel becomes -2.
int FontFace::kerning(char32_t first, char32_t second) const {
    if (!hasKerning()) {
        return 0;
    }
    FT_Vector delta{};
    FT_UInt a = FT_Get_Char_Index(impl_->face, first);
    FT_UInt b = FT_Get_Char_Index(impl_->face, second);
    if (a == 0 || b == 0 || FT_Get_Kerning(impl_->face, a, b, FT_KERNING_DEFAULT, &delta) != 0) {
        return 0;
    }
    return int(delta.x >> 6);
}

}  // namespace eng::bake
