// The dialogs look like album prints: a white border with a drop shadow around a warm dark mat on
// which the game's white, shadowed texts read well. Buttons, pictures and how-to pages share the
// palette and the small drawing helpers below.
#include "tools/bake/lib/DialogArt.h"

#include "tools/bake/lib/ArtText.h"

#include "engine/media/Utf.h"
#include "tools/bake/lib/ArtDraw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng::bake {

namespace {

namespace fs = std::filesystem;

// Draws the dialog sprites with cairo: buttons, cards, the speech box, small pictures and how-to
// pages. Each routine reads its settings from ArtParams, reports bad ones through p.error(), and
// paints from back to front: shadow, face, decoration, then words. Words go through openFont(),
// which checks the characters first, then Typeface::select(), which sets the size that inkWidth(),
// capHeight() and showLine() measure with. The cairo context is the shared state, so dashes, clips
// and transforms are undone by the helper that sets them. The little scenes are built from
// fractions of their box and therefore scale with it.
constexpr Color4B kPrint{255, 255, 255, 255};
constexpr Color4B kMat{104, 80, 62, 255};
constexpr Color4B kMatBottom{72, 54, 40, 255};

// Buttons keep this much room under the face: the shadow, or the 4 px the face sinks when pressed.
constexpr double kButtonShadowRoom = 8;
// Must stay within kButtonShadowRoom: a pressed face is drawn this much lower at its full height,
// and would otherwise run off the bottom of the sprite.
constexpr double kPressTravel = 4;

// ---------------------------------------------------------------------------------------------
// Colour and shape helpers

uint8_t channel(double v) {
    // Rounds before clamping, so 254.6 becomes 255 and a mix that overshoots is held at 0 or 255
    // instead of wrapping round in the byte.
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// `t` of the way from a to b (alpha stays a's).
Color4B mixKeepingAlpha(Color4B a, Color4B b, double t) {
    // For example, with t = 0.25 a red of 100 mixed towards 200 gives 125. Keeping a's alpha lets
    // a translucent base colour stay translucent in a gradient made from it.
    return {channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t),
            channel(a.b + (b.b - a.b) * t), a.a};
}

// Replaces the colour's own alpha rather than scaling it, so a half transparent input does not
// become fainter still.
Color4B withAlphaByte(Color4B c, int alpha) {
    return {c.r, c.g, c.b, channel(alpha)};
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    // Without a new sub-path cairo would join the current point to the start of the arc with a
    // line, which would show when several circles share one path, as in shareDots().
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// One box-blur pass over an A8 image, rows then columns, with the outside counted as empty.
void boxBlur(unsigned char* data, int stride, int w, int h, int r) {
    // Holds running totals for one row or column at a time, so it is sized for the longer side
    // plus the leading zero.
    std::vector<int> sum(static_cast<size_t>(std::max(w, h)) + 1);
    const int n = 2 * r + 1;
    // The totals of a whole line are taken before any of its pixels is overwritten, which is what
    // makes blurring in place possible. Each pixel then costs one subtraction, whatever the
    // radius.
    auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            sum[0] = 0;
            for (int k = 0; k < length; ++k) {
                sum[k + 1] = sum[k] + at(i, k);
            }
            for (int k = 0; k < length; ++k) {
                const int lo = std::max(0, k - r), hi = std::min(length, k + r + 1);
                at(i, k) = static_cast<unsigned char>((sum[hi] - sum[lo] + n / 2) / n);
            }
        }
    };
    pass(h, w, [&](int y, int x) -> unsigned char& { return data[y * stride + x]; });
    pass(w, h, [&](int x, int y) -> unsigned char& { return data[y * stride + x]; });
}

// A soft shadow of the path `shape` traces, moved down by dy: the shape is filled into an alpha
// mask, blurred by three box passes (close to a Gaussian of that radius) and painted in `color`.
void dropShadow(cairo_t* cr, const ArtParams& p, const std::function<void(cairo_t*)>& shape,
                double dy, double blur, Color4B color) {
    // The mask has the size of the whole sprite and is painted at the origin, so `shape` must
    // trace in sprite coordinates and `cr` must not be transformed. A shadow reaching beyond the
    // sprite is cut off.
    const int w = p.width(), h = p.height();
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    cairo_translate(m, 0, dy);
    // `shape` may only add a path. Callers trace the same function on the real context afterwards,
    // which keeps the shadow and the face in step.
    shape(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    // Cairo requires a flush before its pixels are touched directly and cairo_surface_mark_dirty()
    // afterwards; otherwise it may work from stale contents.
    cairo_surface_flush(mask);
    if (cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
        // Each pass spreads the edge by `radius`, so three passes reach about `blur` pixels: a
        // blur of 12 gives 3 passes of 4, and a blur of 5 rounds to 3 passes of 2.
        const int radius = std::max(1, static_cast<int>(std::lround(blur / 3)));
        for (int i = 0; i < 3; ++i) {
            boxBlur(cairo_image_surface_get_data(mask), cairo_image_surface_get_stride(mask), w, h,
                    radius);
        }
        cairo_surface_mark_dirty(mask);
        setColor(cr, color);
        cairo_mask_surface(cr, mask, 0, 0);
    }
    cairo_surface_destroy(mask);
}

// ---------------------------------------------------------------------------------------------
// Text

const cairo_user_data_key_t kLibraryKey{};

void releaseLibrary(void* library) {
    FT_Done_FreeType(static_cast<FT_Library>(library));
}

// A font file opened for one routine call. It has its own FreeType library, released (with the
// face) when cairo lets go of the font, so routines on different worker threads share nothing.
class Typeface {
public:
    Typeface(const fs::path& file, std::string& error) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            error = "FreeType could not start";
            return;
        }
        // From here on the library has to be freed on each failing path, because cairo owns it
        // only once the user data has been attached.
        if (FT_New_Face(library, file.c_str(), 0, &ft_) != 0) {
            FT_Done_FreeType(library);
            error = "cannot open font " + file.string();
            return;
        }
        // No hinting, as for every baked label: shapes scale evenly between sizes.
        face_ = cairo_ft_font_face_create_for_ft_face(ft_, FT_LOAD_NO_HINTING);
        // Ties the library's life to cairo's font object, not to this class. A context that still
        // has the font selected keeps a reference, so the FreeType face stays usable until cairo
        // drops the last one.
        if (cairo_font_face_set_user_data(face_, &kLibraryKey, library, releaseLibrary) !=
            CAIRO_STATUS_SUCCESS) {
            // The cairo font goes first, since it still refers to the FreeType face that dies with
            // the library. Clearing face_ makes ok() false and keeps the destructor from releasing
            // it twice.
            cairo_font_face_destroy(face_);
            FT_Done_FreeType(library);
            face_ = nullptr;
            error = "cairo refused the font";
        }
    }
    // Copying would leave two objects releasing the same cairo reference.
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;
    ~Typeface() {
        if (face_ != nullptr) {
            // Gives up this object's reference only; releaseLibrary() runs when the last one is
            // gone.
            cairo_font_face_destroy(face_);
        }
    }

    bool ok() const { return face_ != nullptr; }

    // "U+XXXX" of the first character of `text` the font cannot draw; "" when it has them all.
    std::string missing(const std::string& text) const {
        bool valid = true;
        const std::u16string units = utf8ToUtf16(text, &valid);
        if (!valid) {
            return "text that is not UTF-8";
        }
        for (size_t i = 0; i < units.size(); ++i) {
            char32_t c = units[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) {
                // Joins a surrogate pair into one character and steps over its second half. For
                // D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            }
            // A line break is layout, not a glyph, so it must not count as missing. Glyph index 0
            // is FreeType's answer for a character the font does not map.
            if (c != '\n' && FT_Get_Char_Index(ft_, c) == 0) {
                char name[16];
                std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
                return name;
            }
        }
        return "";
    }

    void select(cairo_t* cr, double pixelSize) const {
        cairo_set_font_face(cr, face_);
        cairo_set_font_size(cr, pixelSize);
    }

private:
    FT_Face ft_ = nullptr;  // freed with its library
    cairo_font_face_t* face_ = nullptr;
};

// The routine's "font", checked against every text it will draw; null (reported) when it cannot
// draw them all, so a routine then simply leaves its words out.
std::unique_ptr<Typeface> openFont(const ArtParams& p, const std::vector<std::string>& texts) {
    // Callers must handle a null result. All texts are checked together, so a single missing
    // character drops every word the routine would have drawn with this font.
    const fs::path file = p.file("font");
    if (file.empty()) {
        if (!p.has("font")) {
            p.error("font", "a font file is needed to draw text");
        }
        return nullptr;
    }
    std::string error;
    auto face = std::make_unique<Typeface>(file, error);
    if (!face->ok()) {
        p.error("font", error);
        return nullptr;
    }
    for (const auto& text : texts) {
        const std::string missing = face->missing(text);
        if (!missing.empty()) {
            p.error("text", missing + " not in font " + file.filename().string());
            return nullptr;
        }
    }
    return face;
}

struct Ink {
    Color4B fill = kPrint;
    Color4B outline = kNone;
    double outlineWidth = 0;  // how far the outline reaches beyond the letters
};

// The height of capitals at the current size: centring on it makes a line look centred.
double capHeight(cairo_t* cr) {
    // Depends on the font and size selected last, so call it after Typeface::select(). The bearing
    // is negative because y grows downwards. A line is centred on cy by putting its baseline at cy
    // + capHeight / 2: with capitals 20 px high and cy = 50, they span 40 to 60.
    cairo_text_extents_t e;
    cairo_text_extents(cr, "H", &e);
    return -e.y_bearing;
}

// Measures the visible letters only, without the blank space at either end and without any
// outline. showLine() centres on the same extents, so a layout built from this width matches what
// is drawn.
double inkWidth(cairo_t* cr, const std::string& line) {
    const std::vector<cairo_glyph_t> glyphs = setLine(cr, line, 0, 0);
    cairo_text_extents_t e;
    cairo_glyph_extents(cr, glyphs.data(), int(glyphs.size()), &e);
    return e.width;
}

// One line centred on cx with its baseline at `baseline`: the outline first, the letters on top.
void showLine(cairo_t* cr, const std::string& line, double cx, double baseline, const Ink& ink) {
    std::vector<cairo_glyph_t> glyphs = setLine(cr, line, 0, baseline);
    cairo_text_extents_t e;
    cairo_glyph_extents(cr, glyphs.data(), int(glyphs.size()), &e);
    for (cairo_glyph_t& g : glyphs) {
        // Moves the middle of the ink to cx, not the middle of the advance widths. With a bearing
        // of 2, a width of 100 and cx = 200 the glyphs move by 148, and the ink runs from 150 to
        // 250.
        g.x += cx - e.x_bearing - e.width / 2;
    }
    cairo_new_path(cr);
    cairo_glyph_path(cr, glyphs.data(), int(glyphs.size()));
    if (ink.outlineWidth > 0 && ink.outline.a > 0) {
        setColor(cr, ink.outline);
        // A stroke lies half on each side of the letter's edge, so it needs twice the wanted
        // reach. The inner half is covered by the fill that follows, which is why the outline has
        // to come first.
        cairo_set_line_width(cr, 2 * ink.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Keeps the glyph path for the fill below; a plain stroke would consume it and leave only
        // the outline.
        cairo_stroke_preserve(cr);
    }
    setColor(cr, ink.fill);
    cairo_fill(cr);
}

// Centred lines, the first baseline at `baseline`, the next ones `lineHeight` lower.
void showLines(cairo_t* cr, const std::string& text, double cx, double baseline, double lineHeight,
               const Ink& ink) {
    for (const auto& line : splitLines(text)) {
        showLine(cr, line, cx, baseline, ink);
        baseline += lineHeight;
    }
}

// ---------------------------------------------------------------------------------------------
// Icons: rounded line drawings in a box of `size` centred on (cx, cy)

const std::set<std::string>& iconNames() {
    static const std::set<std::string> names{"check", "cross", "prev", "next",
                                             "play",  "share", "star"};
    return names;
}

// Traces the icon; true when it is a shape to fill, false when it is a line to stroke.
bool traceIcon(cairo_t* cr, const std::string& icon, double cx, double cy, double s) {
    // An unknown name leaves this path empty and returns false, so drawIcon() then paints nothing.
    cairo_new_path(cr);
    if (icon == "check") {
        cairo_move_to(cr, cx - 0.36 * s, cy + 0.02 * s);
        cairo_line_to(cr, cx - 0.1 * s, cy + 0.28 * s);
        cairo_line_to(cr, cx + 0.38 * s, cy - 0.28 * s);
    } else if (icon == "cross") {
        cairo_move_to(cr, cx - 0.3 * s, cy - 0.3 * s);
        cairo_line_to(cr, cx + 0.3 * s, cy + 0.3 * s);
        cairo_move_to(cr, cx + 0.3 * s, cy - 0.3 * s);
        cairo_line_to(cr, cx - 0.3 * s, cy + 0.3 * s);
    } else if (icon == "prev" || icon == "next") {
        // One arrow serves both directions: d mirrors the x offsets, so the tip lies left of the
        // centre for "prev" and right of it for "next".
        const double d = icon == "prev" ? 1 : -1;
        cairo_move_to(cr, cx + d * 0.16 * s, cy - 0.36 * s);
        cairo_line_to(cr, cx - d * 0.2 * s, cy);
        cairo_line_to(cr, cx + d * 0.16 * s, cy + 0.36 * s);
    } else if (icon == "play") {
        cairo_move_to(cr, cx - 0.26 * s, cy - 0.36 * s);
        cairo_line_to(cr, cx + 0.36 * s, cy);
        cairo_line_to(cr, cx - 0.26 * s, cy + 0.36 * s);
        cairo_close_path(cr);
        return true;
    } else if (icon == "share") {
        // Only the links; shareDots() adds the dots they join.
        cairo_move_to(cr, cx + 0.24 * s, cy - 0.28 * s);
        cairo_line_to(cr, cx - 0.24 * s, cy);
        cairo_line_to(cr, cx + 0.24 * s, cy + 0.28 * s);
    } else if (icon == "star") {
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart alternate between the outer and inner radius, starting
            // at the top. The first cairo_line_to() acts as a move because the path is empty. The
            // small downward shift makes up for a five-pointed star reaching further above its
            // centre than below.
            const double r = (i % 2 == 0 ? 0.48 : 0.21) * s;
            const double a = -M_PI / 2 + i * M_PI / 5;
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a) + 0.03 * s);
        }
        cairo_close_path(cr);
        return true;
    }
    return false;
}

// Fills whatever path is current along with the dots, so call it only after the links have been
// stroked and their path is gone. `grow` widens the dots for the outline pass.
void shareDots(cairo_t* cr, double cx, double cy, double s, double grow) {
    circle(cr, cx + 0.24 * s, cy - 0.28 * s, 0.13 * s + grow);
    circle(cr, cx - 0.24 * s, cy, 0.13 * s + grow);
    circle(cr, cx + 0.24 * s, cy + 0.28 * s, 0.13 * s + grow);
    cairo_fill(cr);
}

void drawIcon(cairo_t* cr, const std::string& icon, double cx, double cy, double s,
              const Ink& ink) {
    const bool share = icon == "share";
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const bool filled = traceIcon(cr, icon, cx, cy, s);
    // Filled shapes get a thin stroke of their own colour, which rounds their corners.
    const double line = std::max(3.0, s * 0.15) * (filled ? 0.5 : share ? 0.6 : 1.0);
    if (ink.outlineWidth > 0 && ink.outline.a > 0) {
        setColor(cr, ink.outline);
        cairo_set_line_width(cr, line + 2 * ink.outlineWidth);
        cairo_stroke(cr);
        if (share) {
            shareDots(cr, cx, cy, s, ink.outlineWidth);
        }
        // The outline stroke consumed the path, so it is traced again for the icon's own colour.
        traceIcon(cr, icon, cx, cy, s);
    }
    setColor(cr, ink.fill);
    cairo_set_line_width(cr, line);
    if (filled) {
        // The path must survive the fill, because the stroke below uses it again to round the
        // corners.
        cairo_fill_preserve(cr);
    }
    cairo_stroke(cr);
    if (share) {
        shareDots(cr, cx, cy, s, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Little pictures: a sunny street, prints of it, the time gauge, the photo board

// Where the tree that makes the difference stands, as fractions of the photo.
constexpr double kTreeX = 0.66, kTreeY = 0.5;

// The photo every picture shows: a house under the sun on a green hill; `changed` adds the tree
// the player is meant to spot.
void drawScene(cairo_t* cr, double x, double y, double w, double h, bool changed) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // cairo_clip() clears the path, so the rectangle has to be added again before the sky can be
    // filled. The clip keeps the scene inside the photo until cairo_restore().
    cairo_rectangle(cr, x, y, w, h);
    verticalGradient(cr, y, y + h, mixKeepingAlpha(kTeal, kPrint, 0.65),
                     mixKeepingAlpha(kTeal, kPrint, 0.85));
    cairo_fill(cr);
    circle(cr, x + w * 0.86, y + h * 0.2, h * 0.1);
    setColor(cr, kGold);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y + h * 0.72);
    cairo_curve_to(cr, x + w * 0.3, y + h * 0.56, x + w * 0.6, y + h * 0.62, x + w, y + h * 0.58);
    cairo_line_to(cr, x + w, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    setColor(cr, kLeaf);
    cairo_fill(cr);
    // The house.
    const double hx = x + w * 0.22, hw = w * 0.3, hy = y + h * 0.46, hh = h * 0.26;
    cairo_rectangle(cr, hx, hy, hw, hh);
    setColor(cr, kPaper);
    cairo_fill(cr);
    // The roof overhangs the walls by 12% of their width on either side, and rises 70% of their
    // height above them.
    cairo_move_to(cr, hx - hw * 0.12, hy);
    cairo_line_to(cr, hx + hw / 2, hy - hh * 0.7);
    cairo_line_to(cr, hx + hw * 1.12, hy);
    cairo_close_path(cr);
    setColor(cr, kCoral);
    cairo_fill(cr);
    cairo_rectangle(cr, hx + hw * 0.4, hy + hh * 0.4, hw * 0.22, hh * 0.6);
    setColor(cr, kInk);
    cairo_fill(cr);
    if (changed) {
        // The tree is drawn last so that it stands in front of the hill. Apart from it the two
        // versions are identical, which is what makes it the one difference to spot.
        const double tx = x + w * kTreeX, ty = y + h * kTreeY;
        cairo_rectangle(cr, tx - w * 0.015, ty, w * 0.03, h * 0.18);
        setColor(cr, kInkSoft);
        cairo_fill(cr);
        circle(cr, tx, ty - h * 0.02, h * 0.12);
        setColor(cr, shade(kLeaf, 0.8));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Five percent of the width but at least 5 px: a print 80 px wide gets 5, one 200 px wide gets 10.
// drawHowTo() uses the same function to find the tree inside a print, so both must agree.
double printBorder(double w) {
    return std::max(5.0, w * 0.05);
}

// A print of the scene: white border, a faint shadow, turned by `degrees` around its centre.
void drawPrint(cairo_t* cr, double cx, double cy, double w, double h, double degrees,
               bool changed) {
    cairo_save(cr);
    // Moving the origin to the centre before turning makes the print rotate about its middle;
    // everything below is then placed relative to that centre.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, degrees * M_PI / 180);
    // The shadow is drawn in the turned frame, so its offset turns with the print. It must come
    // before the white sheet, which covers all but its edge.
    roundedRect(cr, -w / 2 + 2, -h / 2 + 5, w, h, 4);
    setColor(cr, {0, 0, 0, 60});
    cairo_fill(cr);
    roundedRect(cr, -w / 2, -h / 2, w, h, 4);
    setColor(cr, kPrint);
    cairo_fill(cr);
    const double b = printBorder(w);
    drawScene(cr, -w / 2 + b, -h / 2 + b, w - 2 * b, h - 2 * b, changed);
    cairo_restore(cr);
}

// The play scene's time gauge, `full` of it left, with a clock in front.
void drawGauge(cairo_t* cr, double x, double y, double w, double h, double full) {
    // The track starts 1.2 h from the left to leave room for the clock, whose disc reaches to 1.05
    // h.
    roundedRect(cr, x + h * 1.2, y, w - h * 1.2, h, h / 2);
    setColor(cr, kPaperDark);
    cairo_fill_preserve(cr);
    setColor(cr, shade(kPaperDark, 0.85));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // `full` is expected between 0 and 1. The bar sits 4 px inside the track: with w = 400 and h =
    // 40 the track is 352 wide, a full bar 344, and 0.55 of it about 189.
    roundedRect(cr, x + h * 1.2 + 4, y + 4, (w - h * 1.2 - 8) * full, h - 8, (h - 8) / 2);
    verticalGradient(cr, y, y + h, mixKeepingAlpha(kGold, kPrint, 0.3), kGold);
    cairo_fill(cr);
    circle(cr, x + h / 2, y + h / 2, h * 0.55);
    setColor(cr, kPrint);
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Two hands from the centre, the longer one pointing up and the shorter one to the right, so
    // the clock shows three.
    cairo_move_to(cr, x + h / 2, y + h / 2);
    cairo_line_to(cr, x + h / 2, y + h * 0.18);
    cairo_move_to(cr, x + h / 2, y + h / 2);
    cairo_line_to(cr, x + h * 0.76, y + h / 2);
    cairo_stroke(cr);
}

void drawLock(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_width(cr, std::max(2.0, s * 0.12));
    setColor(cr, kInkSoft);
    cairo_new_path(cr);
    // With y growing downwards, the angles from pi to 2 pi trace the upper half of the circle.
    // Both ends of the shackle meet the top edge of the body drawn below.
    cairo_arc(cr, cx, cy - s * 0.08, s * 0.2, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    roundedRect(cr, cx - s * 0.3, cy - s * 0.08, s * 0.6, s * 0.42, s * 0.08);
    cairo_fill(cr);
}

void drawKey(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The key is built lying flat with its ring at the left, then turned so that the ring ends up
    // at the lower left and the shaft points to the upper right.
    cairo_rotate(cr, -M_PI / 4);
    setColor(cr, kGold);
    circle(cr, -s * 0.28, 0, s * 0.2);
    cairo_fill(cr);
    cairo_rectangle(cr, -s * 0.12, -s * 0.06, s * 0.56, s * 0.12);
    cairo_rectangle(cr, s * 0.28, 0, s * 0.08, s * 0.18);
    cairo_rectangle(cr, s * 0.38, 0, s * 0.08, s * 0.14);
    cairo_fill(cr);
    circle(cr, -s * 0.28, 0, s * 0.08);
    // The hole in the ring is painted in the paper colour rather than cut out, so it does not show
    // what lies behind the key.
    setColor(cr, kPaper);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The board of photos: a cleared row, an open one, locked ones, and the door that opens a row.
void drawBoard(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w * 0.68, h, 14);
    setColor(cr, kPaperDark);
    cairo_fill(cr);
    // The board as the game has it: five rows of five photos.
    const double pad = 14, gap = 8;
    // The smaller of the two fits keeps the cells square. With w = 600 and h = 300 the board is
    // 408 wide, which allows 69.6 px across but 48 px down, so cells are 48 and the grid is
    // centred in the spare width.
    const double cell = std::min((w * 0.68 - 2 * pad - 4 * gap) / 5, (h - 2 * pad - 4 * gap) / 5);
    const double gx = x + (w * 0.68 - 5 * cell - 4 * gap) / 2;
    const double gy = y + (h - 5 * cell - 4 * gap) / 2;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Here cx and cy are the cell's top left corner, unlike in the icon helpers, which
            // take a centre; hence the added half cells below.
            const double cx = gx + col * (cell + gap), cy = gy + row * (cell + gap);
            // Row 0 and the first three photos of row 1 are cleared, the last two of row 1 are
            // open, and the rows from 2 on are locked.
            const bool cleared = row == 0 || (row == 1 && col < 3);
            const bool locked = row >= 2;
            roundedRect(cr, cx, cy, cell, cell, 6);
            setColor(cr, cleared ? kLeaf : locked ? shade(kPaperDark, 0.9) : kPrint);
            cairo_fill(cr);
            if (cleared) {
                drawIcon(cr, "check", cx + cell / 2, cy + cell / 2, cell * 0.7, Ink{kPrint});
            } else if (locked) {
                drawLock(cr, cx + cell / 2, cy + cell / 2, cell * 0.8);
            }
        }
    }
    // The door of the next row, and a key to open it.
    const double dw = w * 0.2, dh = h * 0.62, dx = x + w * 0.74, dy = y + h - dh;
    cairo_new_path(cr);
    cairo_move_to(cr, dx, dy + dh);
    // The straight side stops half a door width below the top, exactly where the half circle of
    // the arch begins.
    cairo_line_to(cr, dx, dy + dw / 2);
    cairo_arc(cr, dx + dw / 2, dy + dw / 2, dw / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, dx + dw, dy + dh);
    cairo_close_path(cr);
    verticalGradient(cr, dy, dy + dh, mixKeepingAlpha(kCoral, kPrint, 0.25), kCoral);
    cairo_fill_preserve(cr);
    setColor(cr, shade(kCoral, 0.78));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    circle(cr, dx + dw * 0.78, dy + dh * 0.6, dw * 0.07);
    setColor(cr, kGold);
    cairo_fill(cr);
    drawKey(cr, dx + dw * 0.5, dy - dw * 0.45, dw * 0.9);
}

// ---------------------------------------------------------------------------------------------
// The routines

void drawButton(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const std::string state = p.text("state", "normal");
    // Wrong words are reported but drawing goes on: an unknown state looks normal, an unknown side
    // counts as left, and an unknown icon stays blank while still taking up its space.
    if (state != "normal" && state != "pressed" && state != "disabled") {
        p.error("state", "expected \"normal\", \"pressed\" or \"disabled\", got \"" + state + "\"");
    }
    const std::string icon = p.text("icon");
    if (!icon.empty() && iconNames().count(icon) == 0) {
        p.error("icon", "unknown icon \"" + icon + "\"");
    }
    const std::string iconSide = p.text("iconSide", "left");
    if (iconSide != "left" && iconSide != "right") {
        p.error("iconSide", "expected \"left\" or \"right\", got \"" + iconSide + "\"");
    }
    // All proportions below come from the face, not from the sprite. The least height of 24 px
    // leaves a face of 16.
    const double faceH = h - kButtonShadowRoom;
    if (faceH < 16) {
        p.error("size", "a button needs at least 24 px of height");
        return;
    }
    const bool pressed = state == "pressed", disabled = state == "disabled";
    const double drop = pressed ? kPressTravel : 0;
    const double bw = 3;
    // A radius beyond half the height is cut down, which gives a pill shape. At h = 98 the face is
    // 90 high and the default radius 30.
    const double radius = std::min(p.number("radius", faceH / 3), faceH / 2);
    // The disabled look replaces "color", "border", "textColor" and "outline" altogether, so one
    // set of parameters can serve the three states.
    const Color4B base = disabled ? kPaperDark : p.color("color", kCoral);
    const Color4B border = disabled ? shade(kPaperDark, 0.85) : p.color("border", shade(base, 0.8));

    auto face = [&](cairo_t* c) {
        // Inset by half the border width, since the stroke is centred on this path and its outer
        // half would otherwise be cut off at the sprite's sides.
        roundedRect(c, bw / 2, drop + bw / 2, w - bw, faceH - bw, radius);
    };
    if (!pressed) {
        dropShadow(cr, p, face, 4, 5, {0, 0, 0, 100});
    }
    face(cr);
    verticalGradient(cr, drop, drop + faceH, mixKeepingAlpha(base, kPrint, 0.3), base);
    cairo_fill_preserve(cr);
    setColor(cr, border);
    cairo_set_line_width(cr, bw);
    cairo_stroke(cr);
    // A faint sheen on the upper half makes the face read as soft and rounded, not flat.
    roundedRect(cr, bw + 4, drop + bw + 3, w - 2 * bw - 8, (faceH - 2 * bw) * 0.42,
                std::max(2.0, radius - 4));
    verticalGradient(cr, drop, drop + faceH * 0.45, {255, 255, 255, 70}, {255, 255, 255, 0});
    cairo_fill(cr);

    const std::string text = p.text("text");
    const Ink ink{disabled ? kInkSoft : p.color("textColor", kPrint),
                  disabled ? kNone : p.color("outline", kInk), 2.2};
    const double cy = drop + faceH / 2;
    const double iconSize = icon.empty() ? 0 : p.number("iconSize", faceH * 0.42);
    std::unique_ptr<Typeface> font;
    double textW = 0;
    if (!text.empty()) {
        // If the font cannot be used, textW stays 0. The gap then vanishes too, and the icon is
        // centred on its own.
        font = openFont(p, {text});
        if (font) {
            font->select(cr, p.number("fontSize", faceH * 0.4));
            textW = inkWidth(cr, text);
        }
    }
    const double gap = textW > 0 && iconSize > 0 ? iconSize * 0.32 : 0;
    // Icon, gap and text are centred as one group. With w = 300, a text of 100 and an icon of 30
    // the gap is 9.6, the group 139.6 wide, and it starts at 80.2; "right" only swaps the order
    // inside it.
    const double left = w / 2 - (textW + gap + iconSize) / 2;
    const bool iconRight = iconSide == "right";
    if (iconSize > 0) {
        drawIcon(cr, icon, iconRight ? left + textW + gap + iconSize / 2 : left + iconSize / 2, cy,
                 iconSize, ink);
    }
    if (font) {
        const double textCx = iconRight ? left + textW / 2 : left + iconSize + gap + textW / 2;
        // Relies on the font and size selected above still being set; drawIcon() changes line and
        // colour settings only.
        showLine(cr, text, textCx, cy + capHeight(cr) / 2, ink);
    }
}

// Washi tape across a corner: a translucent strip with torn, zigzag ends.
void drawTape(cairo_t* cr, double cx, double cy, double length, double thick, double degrees,
              Color4B color) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, degrees * M_PI / 180);
    const int teeth = 5;
    cairo_new_path(cr);
    cairo_move_to(cr, -length / 2, -thick / 2);
    cairo_line_to(cr, length / 2, -thick / 2);
    for (int i = 1; i <= teeth; ++i) {
        // Odd corners are pulled 4 px inwards and even ones stay on the end line, which makes the
        // zigzag. The right end runs downwards and the left end back up, so the outline is one
        // closed loop.
        cairo_line_to(cr, length / 2 + (i % 2 ? -4 : 0), -thick / 2 + thick * i / teeth);
    }
    cairo_line_to(cr, -length / 2, thick / 2);
    for (int i = teeth - 1; i >= 0; --i) {
        cairo_line_to(cr, -length / 2 + (i % 2 ? 4 : 0), -thick / 2 + thick * i / teeth);
    }
    cairo_close_path(cr);
    setColor(cr, withAlphaByte(color, 178));
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, {255, 255, 255, 60});
    // Both stripes go into one path and are stroked together after the loop.
    for (double f : {-0.22, 0.22}) {
        cairo_move_to(cr, -length / 2 + 6, thick * f);
        cairo_line_to(cr, length / 2 - 6, thick * f);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Album mounts: little triangles holding the mat's corners.
void drawMounts(cairo_t* cr, double x, double y, double w, double h, double leg, Color4B color) {
    setColor(cr, color);
    const double xs[] = {x, x + w}, ys[] = {y, y + h};
    for (double cx : xs) {
        for (double cy : ys) {
            // The exact comparison is sound because the first entry of each array is a plain copy
            // of x or y. It turns the legs inwards at every corner.
            const double dx = cx == x ? leg : -leg, dy = cy == y ? leg : -leg;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + dx, cy);
            cairo_line_to(cr, cx, cy + dy);
            cairo_close_path(cr);
        }
    }
    // The four triangles are filled in one go, as a single path.
    cairo_fill(cr);
}

void drawCard(cairo_t* cr, const ArtParams& p) {
    const double margin = std::max(0.0, p.number("margin", 20));
    const double radius = p.number("radius", 20);
    const double border = std::max(0.0, p.number("border", 18));
    // The bands are measured from the card's edge and include the border, so a smaller value has
    // no effect. With a border of 18, a topBand of 70 leaves 52 px of extra white above the mat.
    const double top = std::max(border, p.number("topBand", border));
    const double bottom = std::max(border, p.number("bottomBand", border));
    const double x = margin, y = margin, w = p.width() - 2 * margin, h = p.height() - 2 * margin;
    // The mat must keep a positive size. With the defaults a 600 x 400 sprite gives a 560 x 360
    // card and a 524 x 324 mat.
    if (w <= 2 * border || h <= top + bottom) {
        p.error("size", "too small for its margin, border and bands");
        return;
    }

    auto outline = [&](cairo_t* c) { roundedRect(c, x, y, w, h, radius); };
    dropShadow(cr, p, outline, 6, 12, {0, 0, 0, 77});
    outline(cr);
    setColor(cr, kPrint);
    cairo_fill(cr);

    const Color4B mat = p.color("mat", kMat);
    // A caller who sets only "mat" gets a flat colour, since shading it down to the default brown
    // could clash; with neither set the two browns form a gradient.
    const Color4B matBottom = p.color("matBottom", p.has("mat") ? mat : kMatBottom);
    const double mx = x + border, my = y + top, mw = w - 2 * border, mh = h - top - bottom;
    roundedRect(cr, mx, my, mw, mh, std::max(4.0, radius - border / 2));
    verticalGradient(cr, my, my + mh, mat, matBottom);
    cairo_fill(cr);
    // A stitched line just inside the mat, as on an album cover.
    const bool darkMat = mat.r + mat.g + mat.b < 3 * 160;
    const double dash[] = {10, 7};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 2);
    roundedRect(cr, mx + 10, my + 10, mw - 20, mh - 20, 6);
    setColor(cr, darkMat ? withAlphaByte(kPaperDark, 80) : withAlphaByte(kInkSoft, 60));
    cairo_stroke(cr);
    // The dash pattern stays in the context, so without this reset the stripes on the tape would
    // come out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
    if (darkMat) {
        drawMounts(cr, mx, my, mw, mh, 30, withAlphaByte(kPaperDark, 200));
    }

    if (p.number("tape", 1) != 0) {
        // The same angle suits both strips because they sit on opposite corners, top left and
        // bottom right.
        drawTape(cr, x + 30, y + 26, 88, 32, -40, p.color("tapeA", kCoral));
        drawTape(cr, x + w - 30, y + h - 26, 88, 32, -40, p.color("tapeB", kTeal));
    }

    const std::string title = p.text("title");
    if (!title.empty()) {
        auto font = openFont(p, {title});
        if (font) {
            font->select(cr, p.number("titleSize", 34));
            // The title goes into the white band only if that is at least 30 px taller than the
            // border; otherwise it sits on the mat with its capitals starting 22 px below the
            // mat's top. The default colour follows: ink on white, gold on the mat.
            const bool inBand = top >= border + 30;
            // In the band the centre lies midway between the border and the mat: a border of 18
            // and a topBand of 70 give y + 44.
            const double cy = inBand ? y + border / 2 + top / 2 : my + 22 + capHeight(cr) / 2;
            const Ink ink{p.color("titleColor", inBand ? kInk : kGold)};
            showLine(cr, title, x + w / 2, cy + capHeight(cr) / 2, ink);
        }
    }
}

void drawTextBox(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const double tabH = 52, side = 10, shadowRoom = 16;
    // The body starts at 30 and leaves 16 px below for the shadow, so its height is h - 46 and the
    // sprite must be at least 106 px high.
    const double bodyTop = tabH / 2 + 4, bodyH = h - bodyTop - shadowRoom;
    if (bodyH < 60 || w < 200) {
        p.error("size", "too small for a text box");
        return;
    }
    auto body = [&](cairo_t* c) { roundedRect(c, side, bodyTop, w - 2 * side, bodyH, 24); };
    dropShadow(cr, p, body, 6, 10, {0, 0, 0, 90});
    body(cr);
    setColor(cr, kPrint);
    cairo_fill(cr);
    const Color4B color = p.color("color", {78, 58, 44, 240});
    roundedRect(cr, side + 6, bodyTop + 6, w - 2 * side - 12, bodyH - 12, 19);
    // The colour is slightly see-through by default and lies on the white print drawn before it.
    // The mix keeps that alpha, so top and bottom are equally translucent.
    verticalGradient(cr, bodyTop, bodyTop + bodyH, mixKeepingAlpha(color, kInkSoft, 0.25), color);
    cairo_fill(cr);
    const double dash[] = {10, 7};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 2);
    roundedRect(cr, side + 16, bodyTop + 16, w - 2 * side - 32, bodyH - 32, 12);
    setColor(cr, withAlphaByte(kPaperDark, 70));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);

    // The speaker's name on a tab over the top edge, so a line always says who talks.
    const std::string name = p.text("name", "Mina");
    auto font = openFont(p, {name});
    // The tab is at least 150 px wide and otherwise leaves 32 px on either side of the name, so a
    // name of 100 px gives 164. If the font fails, an empty tab is still drawn.
    double tabW = 150;
    if (font) {
        font->select(cr, 28);
        tabW = std::max(tabW, inkWidth(cr, name) + 64);
    }
    const double tabX = side + 28, tabY = 4;
    const Color4B tab = p.color("tabColor", kCoral);
    // Drawn after the body so that it covers the top edge: the tab spans 4 to 52 while the body
    // begins at 30.
    roundedRect(cr, tabX, tabY, tabW, tabH - 4, (tabH - 4) / 2);
    verticalGradient(cr, tabY, tabY + tabH, mixKeepingAlpha(tab, kPrint, 0.3), tab);
    cairo_fill_preserve(cr);
    setColor(cr, shade(tab, 0.8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (font) {
        showLine(cr, name, tabX + tabW / 2, tabY + (tabH - 4) / 2 + capHeight(cr) / 2,
                 Ink{kPrint, kInk, 2});
    }
}

void drawPicture(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const std::string scene = p.text("scene");
    if (scene == "movie") {
        // A little screen playing something, and the point it earns.
        const double sw = w * 0.72, sh = h * 0.78, sx = w * 0.06, sy = h * 0.08;
        roundedRect(cr, sx, sy, sw, sh, 18);
        setColor(cr, kTeal);
        cairo_fill(cr);
        roundedRect(cr, sx + 12, sy + 12, sw - 24, sh - 24, 10);
        verticalGradient(cr, sy, sy + sh, {46, 40, 36, 255}, {30, 26, 24, 255});
        cairo_fill(cr);
        drawIcon(cr, "play", sx + sw / 2, sy + sh / 2, sh * 0.42, Ink{kPrint});
        // The 4 px of room at the right and bottom hold the outer half of the coin's rim and the
        // shadow, which is shifted down by 3.
        const double r = h * 0.24, cx = w - r - 4, cy = h - r - 4;
        circle(cr, cx, cy + 3, r);
        setColor(cr, {0, 0, 0, 70});
        cairo_fill(cr);
        circle(cr, cx, cy, r);
        verticalGradient(cr, cy - r, cy + r, mixKeepingAlpha(kGold, kPrint, 0.35), kGold);
        cairo_fill_preserve(cr);
        setColor(cr, shade(kGold, 0.78));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        if (auto font = openFont(p, {"+1"})) {
            font->select(cr, r * 0.95);
            showLine(cr, "+1", cx, cy + capHeight(cr) / 2, Ink{kPrint, shade(kGold, 0.6), 2});
        }
    } else if (scene == "share") {
        // Two prints handed on, with the share mark.
        drawPrint(cr, w * 0.4, h * 0.5, w * 0.5, h * 0.66, -9, false);
        drawPrint(cr, w * 0.58, h * 0.48, w * 0.5, h * 0.66, 6, true);
        const double r = h * 0.2, cx = w - r - 6, cy = h - r - 6;
        circle(cr, cx, cy, r);
        setColor(cr, kTeal);
        cairo_fill_preserve(cr);
        setColor(cr, kPrint);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        drawIcon(cr, "share", cx, cy, r * 1.1, Ink{kPrint});
    } else if (scene == "review") {
        // Five stars for the review the player may write, under an optional question.
        const std::string title = p.text("title");
        double starsTop = 0;
        if (!title.empty()) {
            if (auto font = openFont(p, {title})) {
                font->select(cr, p.number("titleSize", 34));
                showLine(cr, title, w / 2, 8 + capHeight(cr), Ink{kGold});
            }
            // The space for the title is kept even if its font could not be used, so the stars do
            // not move.
            starsTop = 56;
        }
        // Five stars at a pitch of 1.05 s take up 5.2 s, so w / 5.4 leaves a small margin. At w =
        // 540 a star is 100 px and the row runs from 10 to 530, unless the height allows less.
        const double s = std::min((h - starsTop) * 0.9, w / 5.4);
        for (int i = 0; i < 5; ++i) {
            const double cx = w / 2 + (i - 2) * s * 1.05;
            drawIcon(cr, "star", cx, starsTop + (h - starsTop) / 2, s,
                     Ink{kGold, shade(kGold, 0.7), 1.5});
        }
    } else {
        p.error("scene", "expected \"movie\", \"share\" or \"review\", got \"" + scene + "\"");
    }
}

void drawHowTo(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const std::string scene = p.text("scene");
    const std::string title = p.text("title"), text = p.text("text");
    // Fractions are cut off, so 2.9 counts as page 2. A page out of range is reported, yet the
    // picture and words are still drawn.
    const int page = static_cast<int>(p.number("page", 1));
    const int pages = static_cast<int>(p.number("pages", 3));
    if (pages < 1 || page < 1 || page > pages) {
        p.error("page", "expected a page from 1 to \"pages\"");
    }

    // The illustration, on a white card in the upper half.
    const double ix = 0, iy = 76, iw = w, ih = h * 0.5;
    roundedRect(cr, ix + 2, iy + 2, iw - 4, ih, 16);
    setColor(cr, kPrint);
    cairo_fill(cr);
    if (scene == "watch") {
        // Before and after, with the arrow of time between them.
        drawPrint(cr, iw * 0.23, iy + ih * 0.4, iw * 0.37, ih * 0.48, -4, false);
        drawPrint(cr, iw * 0.77, iy + ih * 0.4, iw * 0.37, ih * 0.48, 4, true);
        drawIcon(cr, "next", iw * 0.5, iy + ih * 0.4, ih * 0.2, Ink{kCoral});
        drawGauge(cr, iw * 0.12, iy + ih * 0.76, iw * 0.76, ih * 0.13, 0.55);
    } else if (scene == "tap") {
        const double pw = iw * 0.7, ph = ih * 0.84, pb = printBorder(pw);
        drawPrint(cr, iw * 0.5, iy + ih * 0.5, pw, ph, 0, true);
        // Ripples where the tree appeared, and the finger that found it.
        const double tx = iw * 0.5 - pw / 2 + pb + (pw - 2 * pb) * kTreeX;
        const double ty = iy + ih * 0.5 - ph / 2 + pb + (ph - 2 * pb) * kTreeY;
        cairo_set_line_width(cr, 5);
        for (int i = 0; i < 2; ++i) {
            circle(cr, tx, ty, ih * (0.13 + 0.07 * i));
            // The outer ripple is fainter: alpha 230 for the first ring and 140 for the second.
            setColor(cr, withAlphaByte(kCoral, 230 - 90 * i));
            cairo_stroke(cr);
        }
        cairo_save(cr);
        cairo_translate(cr, tx + ih * 0.06, ty + ih * 0.06);
        // The finger is drawn hanging straight down from its tip; turning it by -0.6 radians
        // swings its far end to the lower right and leaves the tip beside the tree.
        cairo_rotate(cr, -0.6);
        roundedRect(cr, -ih * 0.055, 0, ih * 0.11, ih * 0.34, ih * 0.055);
        setColor(cr, kPaper);
        cairo_fill_preserve(cr);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        roundedRect(cr, -ih * 0.03, ih * 0.03, ih * 0.06, ih * 0.06, ih * 0.02);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else if (scene == "rows") {
        drawBoard(cr, iw * 0.06, iy + ih * 0.1, iw * 0.88, ih * 0.8);
    } else {
        p.error("scene", "expected \"watch\", \"tap\" or \"rows\", got \"" + scene + "\"");
    }

    // The page number is checked too, since it is drawn with the same font. A failure leaves out
    // title, number and text together, while the illustration, its card and the dots remain.
    auto font = openFont(p, {title, text, std::to_string(page)});
    if (font) {
        // The title, led by the page's number in a coral disc.
        font->select(cr, 36);
        const double titleW = inkWidth(cr, title), disc = 24;
        // Disc, a gap of 14 and the title are centred as one group. With w = 600 and a title of
        // 200 the group is 262 wide and starts at 169, which puts the disc's centre at 193 and the
        // title's at 331.
        const double left = w / 2 - (titleW + 2 * disc + 14) / 2;
        circle(cr, left + disc, 36, disc);
        setColor(cr, kCoral);
        cairo_fill(cr);
        showLine(cr, title, left + 2 * disc + 14 + titleW / 2, 36 + capHeight(cr) / 2, Ink{kInk});
        // The title must be drawn before this, because showLine() and capHeight() use whichever
        // size was selected last.
        font->select(cr, 30);
        showLine(cr, std::to_string(page), left + disc, 36 + capHeight(cr) / 2, Ink{kPrint});
        font->select(cr, 29);
        showLines(cr, text, w / 2, iy + ih + 56, 42, Ink{kInk});
    }
    // Which page of how many, as dots.
    for (int i = 1; i <= pages; ++i) {
        // Dots stand 30 px apart around the middle: three pages give offsets of -30, 0 and 30,
        // four give -45, -15, 15 and 45. Dividing by 2.0 keeps the half step an even count needs.
        circle(cr, w / 2 + (i - (pages + 1) / 2.0) * 30, h - 14, i == page ? 9 : 7);
        setColor(cr, i == page ? kCoral : shade(kPaperDark, 0.85));
        cairo_fill(cr);
    }
}

}  // namespace

// The routines have internal linkage, so this registration is how code elsewhere reaches them. The
// strings are lookup names; changing one means changing whatever asks for it.
void addDialogArt(ArtRegistry& registry) {
    registry.add("dialog_button", drawButton);
    registry.add("dialog_card", drawCard);
    registry.add("dialog_textbox", drawTextBox);
    registry.add("dialog_picture", drawPicture);
    registry.add("dialog_howto", drawHowTo);
}

}  // namespace eng::bake
