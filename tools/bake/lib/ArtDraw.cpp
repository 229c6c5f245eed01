// The shared drawing helpers. Shadows and outlines are built from stacked copies rather than
// filters, so a frame bakes to the same pixels on every machine.
#include "tools/bake/lib/ArtDraw.h"

#include "tools/bake/lib/ArtText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace eng::bake {

namespace fs = std::filesystem;

namespace {

// Paints shapes, shadows, gradients and words straight onto a caller's cairo context, whose
// current path and source colour are the state the helpers share. Path builders such as
// roundedRect only add to the path; a later fill or stroke uses it up, except in fillVertical,
// which keeps it for a further stroke. Words go from drawText through fontOf and splitLines to
// inkWidth for measuring, then to drawCentredText for painting. A fault in the words comes back as
// -1 and is recorded on the ArtParams.
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";

using RectPath = void (*)(cairo_t*, double, double, double, double, double);

// The layers of softShadow, each traced by `trace`.
void stackedShadow(cairo_t* cr, RectPath trace, double x, double y, double w, double h, double r,
                   double blur, double alpha) {
    const int steps = std::max(1, static_cast<int>(std::ceil(blur)));
    // Layers drawn over each other multiply what shows through, so the alpha of one layer is the
    // steps-th root of the total transparency. For blur 4 and alpha 0.5 there are 4 layers of 1 -
    // 0.5^(1/4) = 0.159 each, stored as 41 of 255.
    const double each = 1.0 - std::pow(1.0 - alpha, 1.0 / steps);
    for (int i = 0; i < steps; ++i) {
        // The layers run from half the blur outside the box to nearly half inside: blur 4 gives a
        // grow of 2, 1, 0 and -1. Only the middle lies under all of them.
        const double grow = blur * (0.5 - static_cast<double>(i) / steps);
        trace(cr, x - grow, y - grow, w + 2 * grow, h + 2 * grow, r + grow);
        setColor(cr, {0, 0, 0, static_cast<uint8_t>(std::lround(each * 255))});
        cairo_fill(cr);
    }
}

}  // namespace

// ---- colours ----------------------------------------------------------------------------------

void setColor(cairo_t* cr, Color4B c, double alpha) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0 * alpha);
}

Color4B mix(Color4B a, Color4B b, double t) {
    auto ch = [t](uint8_t x, uint8_t y) {
        // The channels widen to int before subtracting, so a falling channel works: 250 to 236 at
        // t 0.5 gives 243. The clamp catches a t outside 0 to 1.
        return static_cast<uint8_t>(std::clamp(std::lround(x + (y - x) * t), 0L, 255L));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

Color4B darker(Color4B c, double amount) {
    // The black carries c's own alpha, so mixing the alpha channel with itself leaves it
    // unchanged.
    return mix(c, {0, 0, 0, c.a}, amount);
}

Color4B lighter(Color4B c, double amount) {
    return mix(c, {255, 255, 255, c.a}, amount);
}

Color4B withAlpha(Color4B c, double alpha) {
    // Scales the present alpha instead of setting it: 255 at 0.85 becomes 217.
    c.a = static_cast<uint8_t>(std::clamp(std::lround(c.a * alpha), 0L, 255L));
    return c;
}

Color4B shade(Color4B c, double factor) {
    auto ch = [factor](uint8_t v) {
        // A factor above 1 brightens until a channel saturates: at 1.2, 190 becomes 228 but 242
        // stops at 255.
        return static_cast<uint8_t>(std::clamp(std::lround(v * factor), 0L, 255L));
    };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// ---- shapes -----------------------------------------------------------------------------------

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corners overlap. A 40 x 20 box with r 30
    // gets 10, so its short ends become half circles.
    r = std::clamp(r, 0.0, std::min(w, h) / 2);
    // Without a new sub-path cairo would join the path's last point to the first arc with a
    // straight line. The sides need no calls, since cairo_arc draws a line from the end of the
    // previous arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void roundedRectIfAny(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Written as a negation so that a NaN size is turned away as well.
    if (!(w > 0 && h > 0)) {
        return;  // a frame too small for the shape: nothing to draw
    }
    roundedRect(cr, x, y, w, h, r);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        // Ten corners lie 36 degrees apart, even ones on the outer radius and odd ones on the
        // inner. Starting at -90 degrees puts the first tip at the top, because y grows downwards.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = (i % 2) ? inner : outer;
        if (i == 0) {
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        } else {
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    cairo_close_path(cr);
}

void strokePath(cairo_t* cr, Color4B color, double width) {
    setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void softShadow(cairo_t* cr, double x, double y, double w, double h, double r, double blur,
                double alpha) {
    stackedShadow(cr, roundedRect, x, y, w, h, r, blur, alpha);
}

void softShadowIfAny(cairo_t* cr, double x, double y, double w, double h, double r, double blur,
                     double alpha) {
    // With blur 10 the last layer is 8 px smaller than the box each way, so a box 6 px tall loses
    // its two innermost layers and its middle stays lighter than alpha.
    stackedShadow(cr, roundedRectIfAny, x, y, w, h, r, blur, alpha);
}

// ---- gradients --------------------------------------------------------------------------------

void albumPaper(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, kPaper, mix(kPaper, kPaperDark, 0.5), 0, h);
    // fillVertical keeps the page rectangle as the path; left there, it would be filled again in
    // the dot colour together with the first dot.
    cairo_new_path(cr);
    setColor(cr, withAlpha(kPaperDark, 0.9));
    for (double y = 24; y < h; y += 40) {
        for (double x = 24; x < w; x += 40) {
            cairo_arc(cr, x, y, 2.2, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
}

void verticalGradient(cairo_t* cr, double y0, double y1, Color4B top, Color4B bottom) {
    // Both ends share x 0, so the colour changes with y alone. Above y0 and below y1 cairo
    // continues the end colours.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0,
                                      top.a / 255.0);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0,
                                      bottom.a / 255.0);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);  // the context keeps its own reference
}

void fillVertical(cairo_t* cr, Color4B top, Color4B bottom, double y0, double y1) {
    verticalGradient(cr, y0, y1, top, bottom);
    cairo_fill_preserve(cr);
}

// ---- parameters -------------------------------------------------------------------------------

bool flag(const ArtParams& p, const std::string& key) {
    // A missing key reads as no. JSON true is not a number, so it is recorded as an error and also
    // reads as no.
    return p.number(key, 0) != 0;
}

fs::path fontOf(const ArtParams& p) {
    // A named font that is not found gives an empty path and a recorded error; the default does
    // not step in for it.
    return p.has("font") ? p.file("font") : fs::path(kDefaultFont);
}

// ---- words ------------------------------------------------------------------------------------

std::vector<std::string> splitLines(const std::string& text) {
    // Starting with one empty line keeps back() valid and makes an empty text one line, which
    // drawText's line count relies on.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::vector<std::string> streamLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// drawCentredText centres by the ink box without telling its size, so the line is drawn on a
// scratch mask whose columns are scanned.
double inkWidth(const fs::path& font, double size, const std::string& line, std::string& error) {
    // The mask is sized by bytes, which are at least as many as the characters, plus room for four
    // more. Five ASCII letters at size 20 get 9 * 24 = 216 px by 60 px.
    const int w = static_cast<int>(std::ceil((line.size() + 4) * size * 1.2));
    const int h = static_cast<int>(std::ceil(size * 3));
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(mask);
    const bool ok = drawCentredText(cr, font, size, line, kInk, w / 2.0, h / 2.0, error);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    // These start values mean no ink yet. If no pixel is touched, right stays below left and the
    // width is 0, as for a line of spaces.
    int left = w, right = -1;
    if (ok) {
        const unsigned char* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Rows are stride bytes apart, which may be more than w. Even the faintest
                // antialiased pixel counts as ink.
                if (data[y * stride + x] != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
    }
    cairo_surface_destroy(mask);
    if (!ok) {
        return -1;
    }
    return right >= left ? right - left + 1 : 0;
}

// The outline is a ring of copies under the fill: an even edge without stroking the glyph
// outlines.
double drawText(cairo_t* cr, const ArtParams& p, const std::string& text, TextStyle style, double x,
                double y) {
    if (text.empty()) {
        return 0;
    }
    const fs::path font = fontOf(p);
    if (font.empty()) {
        return -1;
    }
    const std::vector<std::string> lines = splitLines(text);
    std::string error;
    std::vector<double> widths;
    double widest = 0;
    // All lines are measured before anything is painted, so a missing glyph in the last line does
    // not leave the first ones on the frame.
    for (const auto& line : lines) {
        const double w = line.empty() ? 0 : inkWidth(font, style.size, line, error);
        if (w < 0) {
            p.error("text", error);
            return -1;
        }
        widths.push_back(w);
        widest = std::max(widest, w);
    }
    // Widths are scaled along with the size rather than measured again. A widest line of 125 with
    // maxWidth 100 gives 0.8, so size 28 becomes 22.4. The outline shrinks to no less than 0.6 of
    // its width, to stay visible on small text.
    if (style.maxWidth > 0 && widest > style.maxWidth) {
        const double factor = style.maxWidth / widest;
        style.size *= factor;
        style.outlineWidth *= std::max(factor, 0.6);
        for (double& w : widths) {
            w *= factor;
        }
        widest = style.maxWidth;
    }
    const double step = style.size * style.lineSpacing;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        // drawCentredText takes a centre, so left-aligned lines are moved right by half their own
        // width.
        const double cx = style.left ? x + widths[i] / 2 : x;
        // Spreads the lines evenly about y: three lines with step 30 sit at -30, 0 and 30. Empty
        // lines are skipped but keep their slot.
        const double cy = y + (i - (lines.size() - 1) / 2.0) * step;
        if (style.outlineWidth > 0 && style.outline.a > 0) {
            const int copies = 16;
            for (int k = 0; k < copies; ++k) {
                const double a = 2 * M_PI * k / copies;
                drawCentredText(cr, font, style.size, lines[i], style.outline,
                                cx + style.outlineWidth * std::cos(a),
                                cy + style.outlineWidth * std::sin(a), error);
            }
        }
        if (!drawCentredText(cr, font, style.size, lines[i], style.fill, cx, cy, error)) {
            p.error("text", error);
            return -1;
        }
    }
    return widest;
}

TextStyle labelStyle(double size, double maxWidth) {
    TextStyle s;
    s.size = size;
    s.fill = kWhite;
    s.outline = withAlpha(kInk, 0.85);
    // Size 28 gives 1.75; below size 24 the edge stays at 1.5.
    s.outlineWidth = std::max(1.5, size / 16);
    s.maxWidth = maxWidth;
    return s;
}

void washiTape(cairo_t* cr, double cx, double cy, double angle, double length, double width,
               Color4B color, int teeth, double toothDepth) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    const double hl = length / 2, hw = width / 2;
    cairo_move_to(cr, -hl, -hw);
    cairo_line_to(cr, hl, -hw);
    // Walks down the right end, pushing odd points outwards. With 4 teeth and width 20 the points
    // lie at -5 out, 0 in, 5 out and 10 in; the left end is walked back up the same way.
    for (int i = 1; i <= teeth; ++i) {
        cairo_line_to(cr, hl + ((i % 2) ? toothDepth : 0), -hw + width * i / teeth);
    }
    cairo_line_to(cr, -hl, hw);
    for (int i = teeth - 1; i >= 0; --i) {
        cairo_line_to(cr, -hl - ((i % 2) ? toothDepth : 0), -hw + width * i / teeth);
    }
    cairo_close_path(cr);
    setColor(cr, withAlpha(color, 0.7));
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace eng::bake
