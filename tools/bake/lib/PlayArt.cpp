// The play screens' look: soft album buttons with baked words, print cards, the time gauge and
// the stand-in photographs, for the game, result and photo sheets.
#include "tools/bake/lib/PlayArt.h"

#include "tools/bake/lib/ArtDraw.h"
#include "tools/bake/lib/ArtText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace eng::bake {

namespace {

constexpr Color4B kPaper{250, 243, 230, 255};
constexpr Color4B kPaperDark{236, 222, 200, 255};
constexpr Color4B kInk{84, 62, 46, 255};
constexpr Color4B kInkSoft{140, 115, 95, 255};
constexpr Color4B kCoral{232, 112, 84, 255};
constexpr Color4B kTeal{72, 150, 152, 255};
constexpr Color4B kGold{242, 190, 78, 255};
constexpr Color4B kLeaf{126, 176, 104, 255};
constexpr Color4B kBerry{200, 72, 90, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

constexpr double kButtonShadow = 6;  // room below a button's face for its shadow
constexpr double kPressDepth = 4;    // how far a pressed face sinks

// Layers that grow by a pixel each and add up to `alpha` in the middle: a blur of `blur` px
// without a blur filter.
void growingShadow(cairo_t* cr, double x, double y, double w, double h, double r, double blur,
                   double alpha) {
    const int steps = std::max(1, static_cast<int>(std::ceil(blur)));
    for (int i = steps; i >= 1; --i) {
        const double g = i;
        roundedRect(cr, x - g / 2, y - g / 2, w + g, h + g, r + g / 2);
        cairo_set_source_rgba(cr, 0, 0, 0, alpha / steps);
        cairo_fill(cr);
    }
}

// ---------------------------------------------------------------------------------------------
// Words. cairo has no outline for FreeType text here, so an outlined word is the word drawn in
// ink around a small circle, then once in its own colour on top.

struct Ink {
    std::filesystem::path font;
    double size = 28;
    Color4B fill = kWhite;
    Color4B outline = kInk;
    double outlineWidth = 2;
};

// The font every worded routine needs; an error (once) when words are asked for without one.
std::filesystem::path neededFont(const ArtParams& p) {
    const auto font = p.file("font");
    if (font.empty() && !p.has("font")) {
        p.error("font", "a font file is needed to draw words");
    }
    return font;
}

bool writeLine(cairo_t* cr, const ArtParams& p, const Ink& ink, const std::string& line, double cx,
               double cy) {
    if (line.empty() || ink.font.empty()) {
        return true;
    }
    std::string error;
    if (ink.outline.a > 0 && ink.outlineWidth > 0) {
        constexpr int kSteps = 12;
        for (int k = 0; k < kSteps; ++k) {
            const double a = k * 2 * M_PI / kSteps;
            if (!drawCentredText(cr, ink.font, ink.size, line, ink.outline,
                                 cx + std::cos(a) * ink.outlineWidth,
                                 cy + std::sin(a) * ink.outlineWidth, error)) {
                p.error("text", error);
                return false;
            }
        }
    }
    if (!drawCentredText(cr, ink.font, ink.size, line, ink.fill, cx, cy, error)) {
        p.error("text", error);
        return false;
    }
    return true;
}

double lineHeight(const Ink& ink) {
    return ink.size * 1.3;
}

// Lines centred one under the other around (cx, cy).
void writeLines(cairo_t* cr, const ArtParams& p, const Ink& ink, const std::string& text, double cx,
                double cy) {
    const auto lines = streamLines(text);
    const double lh = lineHeight(ink);
    for (size_t i = 0; i < lines.size(); ++i) {
        const double y = cy + (static_cast<double>(i) - (lines.size() - 1) / 2.0) * lh;
        if (!writeLine(cr, p, ink, lines[i], cx, y)) {
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Icons: round line drawings in a box of `s` pixels centred on (cx, cy).

void strokeIcon(cairo_t* cr, Color4B c, double s) {
    setColor(cr, c);
    cairo_set_line_width(cr, std::max(2.0, s * 0.1));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void bubblePath(cairo_t* cr, double cx, double cy, double s) {
    roundedRect(cr, cx - 0.44 * s, cy - 0.36 * s, 0.88 * s, 0.6 * s, 0.2 * s);
    cairo_move_to(cr, cx - 0.22 * s, cy + 0.2 * s);
    cairo_line_to(cr, cx - 0.3 * s, cy + 0.42 * s);
    cairo_line_to(cr, cx - 0.02 * s, cy + 0.22 * s);
}

void threeDots(cairo_t* cr, double cx, double cy, double s, Color4B c) {
    setColor(cr, c);
    for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, cx + i * 0.22 * s, cy, 0.07 * s, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

bool isIcon(const std::string& name) {
    static const char* const kIcons[] = {"home",  "grid",   "replay",   "next", "detail",
                                         "story", "bubble", "question", "star", "dots"};
    return std::find(std::begin(kIcons), std::end(kIcons), name) != std::end(kIcons);
}

bool drawIcon(cairo_t* cr, const ArtParams& p, const std::string& name, double cx, double cy,
              double s, Color4B c) {
    cairo_save(cr);
    if (name == "home") {
        cairo_move_to(cr, cx - 0.46 * s, cy - 0.02 * s);
        cairo_line_to(cr, cx, cy - 0.42 * s);
        cairo_line_to(cr, cx + 0.46 * s, cy - 0.02 * s);
        cairo_move_to(cr, cx - 0.3 * s, cy - 0.14 * s);
        cairo_line_to(cr, cx - 0.3 * s, cy + 0.4 * s);
        cairo_line_to(cr, cx + 0.3 * s, cy + 0.4 * s);
        cairo_line_to(cr, cx + 0.3 * s, cy - 0.14 * s);
        cairo_move_to(cr, cx - 0.09 * s, cy + 0.4 * s);
        cairo_line_to(cr, cx - 0.09 * s, cy + 0.12 * s);
        cairo_line_to(cr, cx + 0.09 * s, cy + 0.12 * s);
        cairo_line_to(cr, cx + 0.09 * s, cy + 0.4 * s);
        strokeIcon(cr, c, s);
    } else if (name == "grid") {
        for (int i = 0; i < 4; ++i) {
            const double x = cx + (i % 2 ? 0.04 : -0.4) * s, y = cy + (i / 2 ? 0.04 : -0.4) * s;
            roundedRect(cr, x, y, 0.36 * s, 0.36 * s, 0.08 * s);
        }
        strokeIcon(cr, c, s);
    } else if (name == "replay") {
        const double r = 0.33 * s, a0 = -M_PI / 2 + 0.5, a1 = a0 + 2 * M_PI * 0.8;
        cairo_arc(cr, cx, cy, r, a0, a1);
        strokeIcon(cr, c, s);
        const double px = cx + r * std::cos(a1), py = cy + r * std::sin(a1);
        const double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
        cairo_move_to(cr, px + tx * 0.2 * s, py + ty * 0.2 * s);
        cairo_line_to(cr, px + nx * 0.17 * s, py + ny * 0.17 * s);
        cairo_line_to(cr, px - nx * 0.17 * s, py - ny * 0.17 * s);
        cairo_close_path(cr);
        setColor(cr, c);
        cairo_fill(cr);
    } else if (name == "next") {
        cairo_move_to(cr, cx - 0.36 * s, cy);
        cairo_line_to(cr, cx + 0.32 * s, cy);
        cairo_move_to(cr, cx + 0.04 * s, cy - 0.3 * s);
        cairo_line_to(cr, cx + 0.36 * s, cy);
        cairo_line_to(cr, cx + 0.04 * s, cy + 0.3 * s);
        strokeIcon(cr, c, s);
    } else if (name == "detail" || name == "question") {
        const double lx = cx - 0.08 * s, ly = cy - 0.08 * s, r = 0.28 * s;
        cairo_arc(cr, lx, ly, r, 0, 2 * M_PI);
        strokeIcon(cr, c, s);
        cairo_move_to(cr, lx + r * 0.75, ly + r * 0.75);
        cairo_line_to(cr, cx + 0.4 * s, cy + 0.4 * s);
        setColor(cr, c);
        cairo_set_line_width(cr, std::max(3.0, s * 0.16));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        if (name == "question") {
            Ink ink{p.file("font"), s * 0.34, c, {0, 0, 0, 0}, 0};
            writeLine(cr, p, ink, "?", lx, ly);
        }
    } else if (name == "story") {
        bubblePath(cr, cx, cy, s);
        strokeIcon(cr, c, s);
        threeDots(cr, cx, cy - 0.06 * s, s, c);
    } else if (name == "bubble") {
        bubblePath(cr, cx, cy, s);
        setColor(cr, c);
        cairo_fill(cr);
    } else if (name == "star") {
        starPath(cr, cx, cy + 0.04 * s, 0.48 * s, 0.2 * s);
        setColor(cr, c);
        cairo_fill(cr);
    } else if (name == "dots") {
        threeDots(cr, cx, cy, s * 1.6, c);
    } else {
        cairo_restore(cr);
        p.error("icon", "unknown icon \"" + name + "\"");
        return false;
    }
    cairo_restore(cr);
    return true;
}

// An icon from "icon", or a character from "glyph" drawn as one; false when neither is given.
bool drawSymbol(cairo_t* cr, const ArtParams& p, double cx, double cy, double s, Color4B fill,
                Color4B outline) {
    const std::string glyph = p.text("glyph");
    if (!glyph.empty()) {
        Ink ink{neededFont(p), s * 1.05, fill, outline, outline.a ? 2.0 : 0.0};
        writeLine(cr, p, ink, glyph, cx, cy);
        return true;
    }
    const std::string icon = p.text("icon");
    if (icon.empty()) {
        return false;
    }
    if (!isIcon(icon)) {
        p.error("icon", "unknown icon \"" + icon + "\"");
        return true;
    }
    if (outline.a > 0) {
        // A thin ink rim keeps a white icon readable on a light face.
        for (int k = 0; k < 8; ++k) {
            const double a = k * M_PI / 4;
            drawIcon(cr, p, icon, cx + 1.5 * std::cos(a), cy + 1.5 * std::sin(a), s,
                     {outline.r, outline.g, outline.b, 120});
        }
    }
    drawIcon(cr, p, icon, cx, cy, s, fill);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Buttons

// The raised face every button and pill shares: shadow below, light-to-base gradient, a border
// one step darker and a soft gloss along the top.
void raisedFace(cairo_t* cr, double x, double y, double w, double h, double r, Color4B base,
                bool shadow) {
    if (shadow) {
        growingShadow(cr, x + 1, y + kButtonShadow - 1, w - 2, h, r, kButtonShadow, 0.3);
    }
    roundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, r);
    verticalGradient(cr, y, y + h, mix(base, kWhite, 0.28), base);
    cairo_fill_preserve(cr);
    setColor(cr, shade(base, 0.8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, x + 6, y + 4, w - 12, h * 0.42, std::max(2.0, r - 4));
    verticalGradient(cr, y + 4, y + 4 + h * 0.42, {255, 255, 255, 70}, {255, 255, 255, 0});
    cairo_fill(cr);
}

void drawPlayButton(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const std::string state = p.text("state", "normal");
    if (state != "normal" && state != "pressed" && state != "disabled") {
        p.error("state", "expected \"normal\", \"pressed\" or \"disabled\", got \"" + state + "\"");
    }
    const bool pressed = state == "pressed", disabled = state == "disabled";
    const double faceH = h - kButtonShadow, faceY = pressed ? kPressDepth : 0;
    const Color4B base = disabled ? kPaperDark : p.color("color", kCoral);
    raisedFace(cr, 0, faceY, w, faceH, faceH / 3, base, !pressed);

    const Color4B fill = disabled ? kInkSoft : p.color("textColor", kWhite);
    const Color4B outline = disabled ? Color4B{0, 0, 0, 0} : p.color("outline", kInk);
    const std::string text = p.text("text");
    const double fontSize = p.number("fontSize", std::max(28.0, faceH * 0.4));
    const double iconSize = p.number("iconSize", faceH * 0.5);
    const bool hasSymbol = p.has("icon") || p.has("glyph");
    const std::string layout = p.text("layout", "row");
    Ink ink{text.empty() ? std::filesystem::path{} : neededFont(p), fontSize, fill, outline, 2};

    const double cy = faceY + faceH / 2;
    if (!hasSymbol) {
        writeLines(cr, p, ink, text, w / 2, cy);
    } else if (text.empty()) {
        drawSymbol(cr, p, w / 2, cy, iconSize, fill, outline);
    } else if (layout == "stack") {
        const double gap = faceH * 0.04;
        const double top = cy - (iconSize + gap + fontSize) / 2;
        drawSymbol(cr, p, w / 2, top + iconSize / 2, iconSize, fill, outline);
        writeLine(cr, p, ink, text, w / 2, top + iconSize + gap + fontSize / 2);
    } else {
        // Icon near the left end, the words centred in the room that is left.
        const double pad = faceH * 0.32;
        const double iconX = pad + iconSize / 2;
        drawSymbol(cr, p, iconX, cy, iconSize, fill, outline);
        writeLines(cr, p, ink, text, (iconX + iconSize / 2 + w - pad * 0.8) / 2, cy);
    }
}

// ---------------------------------------------------------------------------------------------
// Tape, cards, labels

// A strip of washi tape centred on (cx, cy), turned by `angle` radians, with torn (zigzag) ends.
void tape(cairo_t* cr, double cx, double cy, double angle, double len, double width, Color4B c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    const int teeth = 5;
    const double tooth = width / teeth, x0 = -len / 2, x1 = len / 2, y0 = -width / 2;
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y0);
    for (int i = 0; i < teeth; ++i) {
        cairo_line_to(cr, x1 - (i % 2 ? 0 : 4), y0 + (i + 1) * tooth);
    }
    cairo_line_to(cr, x0, -y0);
    for (int i = 0; i < teeth; ++i) {
        cairo_line_to(cr, x0 + (i % 2 ? 0 : 4), -y0 - (i + 1) * tooth);
    }
    cairo_close_path(cr);
    setColor(cr, c, 0.72);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawCard(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    // Tapes stick out past the top corners, so a taped card keeps more room around it.
    const bool taped = p.number("tapes", 2) >= 2;
    const double side = p.number("side", taped ? 26 : 12), top = p.number("top", taped ? 24 : 8);
    const double bottom = p.number("bottom", 20), r = p.number("radius", 20);
    const double cw = w - 2 * side, ch = h - top - bottom;
    growingShadow(cr, side, top + 6, cw, ch, r, 12, p.number("shadow", 0.3));
    roundedRect(cr, side, top, cw, ch, r);
    setColor(cr, p.color("color", kWhite));
    cairo_fill(cr);
    if (taped) {
        tape(cr, side + 20, top + 16, -M_PI / 5, 90, 30, kCoral);
        tape(cr, w - side - 20, top + 16, M_PI / 5, 90, 30, kTeal);
    }
}

void drawLabel(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const std::string shape = p.text("shape", "none");
    const Color4B color = p.color("color", kCoral);
    double faceH = h;
    if (shape == "pill") {
        faceH = h - kButtonShadow;
        raisedFace(cr, 0, 0, w, faceH, faceH / 2, color, true);
    } else if (shape == "circle") {
        const double d = std::min(w, h - kButtonShadow);
        faceH = d;
        growingShadow(cr, (w - d) / 2 + 2, kButtonShadow, d - 4, d - 4, d / 2, kButtonShadow, 0.3);
        cairo_arc(cr, w / 2, d / 2, d / 2 - 3, 0, 2 * M_PI);
        verticalGradient(cr, 0, d, mix(color, kWhite, 0.3), color);
        cairo_fill_preserve(cr);
        setColor(cr, kWhite);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    } else if (shape == "tape") {
        tape(cr, w / 2, h / 2, 0, w - 4, h - 8, color);
    } else if (shape != "none") {
        p.error("shape",
                "expected \"none\", \"pill\", \"circle\" or \"tape\", got \"" + shape + "\"");
    }

    // Icon, words and small words stacked and centred together on the face.
    const std::string text = p.text("text"), sub = p.text("subtext");
    Ink ink{text.empty() && sub.empty() ? std::filesystem::path{} : neededFont(p),
            p.number("fontSize", 32), p.color("textColor", kWhite), p.color("outline", kInk),
            p.number("outlineWidth", 2.5)};
    Ink subInk{ink.font, p.number("subSize", 26), p.color("subColor", kInkSoft), {0, 0, 0, 0}, 0};
    const bool hasIcon = p.has("icon");
    const double iconSize = p.number("iconSize", faceH * 0.4), gap = 10;
    const size_t lines = streamLines(text).size(), subLines = streamLines(sub).size();
    double total = lines * lineHeight(ink) + subLines * lineHeight(subInk);
    total += hasIcon ? iconSize + gap : 0;
    total += subLines && lines ? gap : 0;
    double y = faceH / 2 - total / 2;
    if (hasIcon) {
        drawIcon(cr, p, p.text("icon"), w / 2, y + iconSize / 2, iconSize,
                 p.color("iconColor", ink.fill));
        y += iconSize + gap;
    }
    writeLines(cr, p, ink, text, w / 2, y + lines * lineHeight(ink) / 2);
    y += lines * lineHeight(ink) + (subLines && lines ? gap : 0);
    writeLines(cr, p, subInk, sub, w / 2, y + subLines * lineHeight(subInk) / 2);
}

// The navigation bar: a white strip with a coral edge and a shadow falling on the page.
void drawBar(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height(), strip = h - 6;
    cairo_rectangle(cr, 0, strip, w, 6);
    verticalGradient(cr, strip, h, {0, 0, 0, 60}, {0, 0, 0, 0});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, strip);
    verticalGradient(cr, 0, strip, p.color("color", kWhite),
                     mix(p.color("color", kWhite), kPaper, 0.6));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, strip - 4, w, 4);
    setColor(cr, p.color("accent", kCoral));
    cairo_fill(cr);
}

// The time gauge: a white capsule with a sunken track ("frame") and the bar that runs down in
// it ("bar"), coral at its left end so the last seconds look urgent.
void drawGauge(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const std::string part = p.text("part", "frame");
    if (part == "frame") {
        // Centred on the frame's middle, where the game centres the bar.
        growingShadow(cr, 3, 4, w - 6, h - 6, (h - 6) / 2, 3, 0.25);
        roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
        setColor(cr, kWhite);
        cairo_fill_preserve(cr);
        setColor(cr, kInkSoft, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        roundedRect(cr, 8, 8, w - 16, h - 16, (h - 16) / 2);
        verticalGradient(cr, 8, h - 8, shade(kPaperDark, 0.85), kPaperDark);
        cairo_fill(cr);
    } else if (part == "bar") {
        roundedRect(cr, 0, 0, w, h, h / 2);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, kCoral.r / 255.0, kCoral.g / 255.0,
                                         kCoral.b / 255.0);
        cairo_pattern_add_color_stop_rgb(g, 0.45, kGold.r / 255.0, kGold.g / 255.0,
                                         kGold.b / 255.0);
        cairo_pattern_add_color_stop_rgb(g, 1, kLeaf.r / 255.0, kLeaf.g / 255.0, kLeaf.b / 255.0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        roundedRect(cr, h / 3, 3, w - 2 * h / 3, h * 0.32, h * 0.16);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
        cairo_fill(cr);
    } else {
        p.error("part", "expected \"frame\" or \"bar\", got \"" + part + "\"");
    }
}

// ---------------------------------------------------------------------------------------------
// Stand-in photographs: small painted scenes, 640 x 480, varied by a seed, with one thing that
// appears (or vanishes) in the "after" picture at the centre of a chosen answer cell.

constexpr double kPhotoW = 640, kPhotoH = 480;

// Same seed, same scene, on every machine.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) / 16777216.0;
    }
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t state_;
};

struct Sky {
    Color4B top, bottom;
};

const Sky kSkies[] = {
    {{120, 180, 230, 255}, {226, 238, 240, 255}}, {{92, 160, 222, 255}, {206, 230, 244, 255}},
    {{128, 160, 212, 255}, {250, 214, 172, 255}}, {{160, 176, 222, 255}, {250, 206, 198, 255}},
    {{104, 170, 214, 255}, {232, 240, 226, 255}},
};

void fillRect(cairo_t* cr, double x, double y, double w, double h, Color4B c) {
    cairo_rectangle(cr, x, y, w, h);
    setColor(cr, c);
    cairo_fill(cr);
}

void disc(cairo_t* cr, double x, double y, double r, Color4B c, double alpha = 1) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setColor(cr, c, alpha);
    cairo_fill(cr);
}

void skyBand(cairo_t* cr, const Sky& sky, double bottomY) {
    cairo_rectangle(cr, 0, 0, kPhotoW, bottomY);
    verticalGradient(cr, 0, bottomY, sky.top, sky.bottom);
    cairo_fill(cr);
}

void sun(cairo_t* cr, double x, double y, double r) {
    for (int i = 4; i >= 1; --i) {
        disc(cr, x, y, r + i * 7, {255, 240, 190, 255}, 0.12);
    }
    disc(cr, x, y, r, {255, 232, 160, 255});
}

void cloud(cairo_t* cr, double x, double y, double s, double alpha = 0.92) {
    cairo_new_path(cr);
    cairo_arc(cr, x - s * 0.9, y + s * 0.15, s * 0.55, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y - s * 0.15, s * 0.8, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + s * 0.85, y + s * 0.1, s * 0.6, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    roundedRect(cr, x - s * 1.4, y + s * 0.05, s * 2.8, s * 0.65, s * 0.3);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

void hill(cairo_t* cr, double baseY, double amp, double phase, double waves, Color4B c) {
    cairo_move_to(cr, 0, kPhotoH);
    for (int x = 0; x <= kPhotoW; x += 8) {
        cairo_line_to(cr, x, baseY - amp * std::sin(phase + x / kPhotoW * M_PI * waves));
    }
    cairo_line_to(cr, kPhotoW, kPhotoH);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
}

void tree(cairo_t* cr, double x, double groundY, double s, Color4B leaves) {
    fillRect(cr, x - s * 0.1, groundY - s * 0.9, s * 0.2, s * 0.9, {120, 86, 60, 255});
    disc(cr, x, groundY - s * 1.2, s * 0.55, leaves);
    disc(cr, x - s * 0.35, groundY - s * 0.95, s * 0.4, shade(leaves, 0.92));
    disc(cr, x + s * 0.38, groundY - s * 0.98, s * 0.42, shade(leaves, 1.06));
}

void pine(cairo_t* cr, double x, double groundY, double s, Color4B c) {
    fillRect(cr, x - s * 0.06, groundY - s * 0.25, s * 0.12, s * 0.25, {110, 80, 60, 255});
    // Three tiers from the bottom up, each narrower and a little lighter.
    for (int i = 0; i < 3; ++i) {
        const double base = groundY - s * (0.2 + 0.25 * i), half = s * (0.34 - 0.08 * i);
        cairo_move_to(cr, x, base - s * 0.5);
        cairo_line_to(cr, x + half, base);
        cairo_line_to(cr, x - half, base);
        cairo_close_path(cr);
        setColor(cr, shade(c, 1 + i * 0.06));
        cairo_fill(cr);
    }
}

void house(cairo_t* cr, double x, double groundY, double s, Color4B wall, Color4B roof) {
    const double w = s * 1.5, h = s;
    fillRect(cr, x - w / 2, groundY - h, w, h, wall);
    cairo_move_to(cr, x - w / 2 - s * 0.12, groundY - h);
    cairo_line_to(cr, x, groundY - h - s * 0.62);
    cairo_line_to(cr, x + w / 2 + s * 0.12, groundY - h);
    cairo_close_path(cr);
    setColor(cr, roof);
    cairo_fill(cr);
    fillRect(cr, x - s * 0.14, groundY - s * 0.5, s * 0.28, s * 0.5, shade(roof, 0.8));
    for (int side = -1; side <= 1; side += 2) {
        fillRect(cr, x + side * s * 0.48 - s * 0.13, groundY - h * 0.72, s * 0.26, s * 0.24,
                 {190, 220, 236, 255});
    }
}

void drawMeadow(cairo_t* cr, Dice& d, const Sky& sky) {
    skyBand(cr, sky, 320);
    sun(cr, d.range(420, 560), d.range(60, 100), 34);
    cloud(cr, d.range(80, 220), d.range(60, 110), 26);
    cloud(cr, d.range(300, 380), d.range(120, 160), 20);
    const Color4B grass{126, 176, 104, 255};
    hill(cr, 280, 26, d.range(0, 3), 1.5, mix(grass, sky.bottom, 0.45));
    hill(cr, 330, 18, d.range(0, 3), 2.2, shade(grass, 1.08));
    const double hx = d.range(150, 300);
    house(cr, hx, 350, 70, {250, 236, 214, 255}, mix(kBerry, kCoral, d.next()));
    tree(cr, hx + d.range(120, 170), 356, 70, {96, 150, 84, 255});
    tree(cr, d.range(500, 580), 360, 86, {110, 160, 90, 255});
    hill(cr, 380, 10, d.range(0, 3), 3, shade(grass, 0.95));
    for (int i = 0; i < 26; ++i) {
        disc(cr, d.range(10, 630), d.range(395, 470), 3.5,
             i % 3 ? Color4B{255, 250, 240, 255} : kGold);
    }
}

void drawBeach(cairo_t* cr, Dice& d, const Sky& sky) {
    skyBand(cr, sky, 236);
    sun(cr, d.range(80, 200), d.range(60, 100), 30);
    cloud(cr, d.range(380, 560), d.range(50, 90), 24);
    cairo_move_to(cr, d.range(420, 470), 236);
    cairo_curve_to(cr, 480, 200, 540, 200, 580, 236);
    cairo_close_path(cr);
    setColor(cr, {110, 150, 130, 255});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 234, kPhotoW, 110);
    verticalGradient(cr, 234, 344, {70, 150, 180, 255}, {110, 196, 200, 255});
    cairo_fill(cr);
    for (int i = 0; i < 14; ++i) {
        const double x = d.range(0, 600), y = d.range(250, 330);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + d.range(20, 44), y);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, 0, 340);
    for (int x = 0; x <= kPhotoW; x += 8) {
        cairo_line_to(cr, x, 340 + 6 * std::sin(x / 50.0));
    }
    cairo_line_to(cr, kPhotoW, kPhotoH);
    cairo_line_to(cr, 0, kPhotoH);
    cairo_close_path(cr);
    verticalGradient(cr, 336, kPhotoH, {236, 214, 170, 255}, {246, 230, 196, 255});
    cairo_fill(cr);
    // A beach umbrella and its towel.
    const double ux = d.range(380, 520), uy = 400;
    fillRect(cr, ux - 60, uy + 10, 110, 34, mix(kTeal, kWhite, 0.3));
    cairo_move_to(cr, ux, uy + 26);
    cairo_line_to(cr, ux + 8, uy - 90);
    cairo_set_source_rgb(cr, 0.45, 0.35, 0.28);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, ux + 8, uy - 92);
        cairo_arc(cr, ux + 8, uy - 92, 70, M_PI + i * M_PI / 4, M_PI + (i + 1) * M_PI / 4);
        cairo_close_path(cr);
        setColor(cr, i % 2 ? kWhite : kCoral);
        cairo_fill(cr);
    }
    for (int i = 0; i < 8; ++i) {
        disc(cr, d.range(20, 340), d.range(380, 470), 3, {250, 240, 230, 255});
    }
}

void drawTown(cairo_t* cr, Dice& d, const Sky&) {
    const Sky dusk{mix({70, 74, 130, 255}, {90, 110, 170, 255}, d.next()), {246, 170, 120, 255}};
    skyBand(cr, dusk, 400);
    disc(cr, d.range(80, 200), d.range(50, 90), 22, {255, 246, 220, 255});
    double x = -10;
    while (x < kPhotoW) {
        const double bw = d.range(64, 100), top = d.range(150, 260);
        const Color4B wall = mix({120, 100, 120, 255}, {170, 130, 120, 255}, d.next());
        fillRect(cr, x, top, bw - 4, 400 - top, wall);
        for (double wy = top + 16; wy < 380; wy += 34) {
            for (double wx = x + 12; wx < x + bw - 24; wx += 24) {
                fillRect(cr, wx, wy, 12, 16,
                         d.next() < 0.45 ? Color4B{255, 222, 140, 255} : shade(wall, 0.75));
            }
        }
        x += bw;
    }
    fillRect(cr, 0, 400, kPhotoW, 80, {96, 90, 100, 255});
    fillRect(cr, 0, 436, kPhotoW, 4, {220, 210, 180, 255});
    for (double lx = 60; lx < kPhotoW; lx += 180) {
        fillRect(cr, lx, 340, 4, 70, {60, 56, 66, 255});
        disc(cr, lx + 2, 338, 9, {255, 230, 160, 255});
    }
}

void drawLake(cairo_t* cr, Dice& d, const Sky& sky) {
    skyBand(cr, sky, 300);
    cloud(cr, d.range(420, 560), d.range(60, 100), 22);
    // Mountains drawn twice: upright, then mirrored and faint in the water.
    struct Peak {
        double x, top, half;
        Color4B c;
    };
    std::vector<Peak> peaks;
    for (int i = 0; i < 4; ++i) {
        peaks.push_back({d.range(40, 600), d.range(120, 190), d.range(110, 170),
                         mix({110, 130, 150, 255}, {140, 150, 170, 255}, d.next())});
    }
    auto drawPeaks = [&](double alpha) {
        for (const auto& pk : peaks) {
            cairo_move_to(cr, pk.x - pk.half, 300);
            cairo_line_to(cr, pk.x, pk.top);
            cairo_line_to(cr, pk.x + pk.half, 300);
            cairo_close_path(cr);
            setColor(cr, pk.c, alpha);
            cairo_fill(cr);
            const double k = 0.28;
            cairo_move_to(cr, pk.x - pk.half * k, pk.top + (300 - pk.top) * k);
            cairo_line_to(cr, pk.x, pk.top);
            cairo_line_to(cr, pk.x + pk.half * k, pk.top + (300 - pk.top) * k);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.9 * alpha);
            cairo_fill(cr);
        }
    };
    drawPeaks(1);
    cairo_rectangle(cr, 0, 300, kPhotoW, 124);
    verticalGradient(cr, 300, 424, {120, 170, 196, 255}, {80, 140, 170, 255});
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 300, kPhotoW, 124);
    cairo_clip(cr);
    cairo_translate(cr, 0, 600);
    cairo_scale(cr, 1, -1);
    drawPeaks(0.25);
    cairo_restore(cr);
    fillRect(cr, 0, 420, kPhotoW, 60, {104, 150, 92, 255});
    for (int i = 0; i < 7; ++i) {
        pine(cr, d.range(10, 630), d.range(450, 478), d.range(60, 90), {60, 110, 80, 255});
    }
}

void drawTable(cairo_t* cr, Dice& d, const Sky& sky) {
    const Color4B wall = mix({236, 222, 200, 255}, {214, 226, 216, 255}, d.next());
    fillRect(cr, 0, 0, kPhotoW, 300, wall);
    // A window on the wall with a bit of sky.
    const double wx = d.range(60, 120);
    cairo_rectangle(cr, wx, 40, 200, 180);
    verticalGradient(cr, 40, 220, sky.top, sky.bottom);
    cairo_fill(cr);
    cloud(cr, wx + 120, 110, 18);
    cairo_rectangle(cr, wx, 40, 200, 180);
    cairo_move_to(cr, wx + 100, 40);
    cairo_line_to(cr, wx + 100, 220);
    cairo_move_to(cr, wx, 130);
    cairo_line_to(cr, wx + 200, 130);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    // The table top with a little grain.
    cairo_rectangle(cr, 0, 300, kPhotoW, 180);
    verticalGradient(cr, 300, kPhotoH, {190, 140, 100, 255}, {160, 112, 80, 255});
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        const double y = d.range(320, 470);
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, 200, y - 6, 420, y + 6, kPhotoW, y);
        cairo_set_source_rgba(cr, 0.35, 0.22, 0.15, 0.2);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // A fruit bowl, a cup and a vase of flowers.
    const double bx = d.range(150, 260);
    for (int i = 0; i < 4; ++i) {
        disc(cr, bx - 40 + i * 27, 352 - (i % 2) * 14, 22, i % 2 ? kGold : Color4B{240, 150, 70});
    }
    cairo_move_to(cr, bx - 80, 356);
    cairo_curve_to(cr, bx - 70, 420, bx + 70, 420, bx + 80, 356);
    cairo_close_path(cr);
    setColor(cr, mix(kTeal, kWhite, 0.35));
    cairo_fill(cr);
    const double cx = bx + d.range(150, 200);
    roundedRect(cr, cx - 26, 356, 52, 56, 10);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_arc(cr, cx + 30, 382, 13, -M_PI / 2, M_PI / 2);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    const double vx = d.range(500, 580);
    roundedRect(cr, vx - 24, 290, 48, 90, 18);
    setColor(cr, kCoral);
    cairo_fill(cr);
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, vx, 300);
        cairo_line_to(cr, vx + i * 34, 220 + std::abs(i) * 18);
        cairo_set_source_rgb(cr, 0.35, 0.55, 0.3);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        disc(cr, vx + i * 34, 220 + std::abs(i) * 18, 14, i ? kGold : kBerry);
        disc(cr, vx + i * 34, 220 + std::abs(i) * 18, 5, kWhite);
    }
}

// The thing that changes, about one answer cell (64 x 48) in size, centred on (x, y).
bool drawChange(cairo_t* cr, const ArtParams& p, const std::string& kind, double x, double y) {
    cairo_save(cr);
    if (kind == "balloon") {
        cairo_move_to(cr, x, y + 18);
        cairo_curve_to(cr, x - 6, y + 30, x + 6, y + 38, x, y + 46);
        cairo_set_source_rgb(cr, 0.4, 0.3, 0.25);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, x, y - 4);
        cairo_scale(cr, 0.85, 1);
        cairo_arc(cr, 0, 0, 22, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, kBerry);
        cairo_fill(cr);
        disc(cr, x - 7, y - 12, 5, kWhite, 0.6);
    } else if (kind == "bird") {
        for (int i = 0; i < 2; ++i) {
            const double bx = x + (i ? 14 : -10), by = y + (i ? -8 : 6), s = i ? 10 : 14;
            cairo_move_to(cr, bx - s, by - s * 0.3);
            cairo_curve_to(cr, bx - s * 0.6, by - s * 0.8, bx - s * 0.2, by - s * 0.6, bx, by);
            cairo_curve_to(cr, bx + s * 0.2, by - s * 0.6, bx + s * 0.6, by - s * 0.8, bx + s,
                           by - s * 0.3);
        }
        cairo_set_source_rgb(cr, 0.24, 0.2, 0.2);
        cairo_set_line_width(cr, 3.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else if (kind == "flower") {
        cairo_move_to(cr, x, y + 4);
        cairo_line_to(cr, x, y + 24);
        cairo_set_source_rgb(cr, 0.3, 0.55, 0.3);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * M_PI / 5;
            disc(cr, x + 10 * std::cos(a), y - 4 + 10 * std::sin(a), 8, {246, 140, 170, 255});
        }
        disc(cr, x, y - 4, 6, kGold);
    } else if (kind == "star") {
        starPath(cr, x, y, 20, 8.5);
        setColor(cr, kGold);
        cairo_fill_preserve(cr);
        setColor(cr, shade(kGold, 0.85));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else if (kind == "boat") {
        cairo_move_to(cr, x - 26, y + 8);
        cairo_line_to(cr, x + 26, y + 8);
        cairo_line_to(cr, x + 18, y + 20);
        cairo_line_to(cr, x - 18, y + 20);
        cairo_close_path(cr);
        setColor(cr, kCoral);
        cairo_fill(cr);
        cairo_move_to(cr, x + 2, y + 4);
        cairo_line_to(cr, x + 2, y - 26);
        cairo_line_to(cr, x + 22, y + 4);
        cairo_close_path(cr);
        setColor(cr, kWhite);
        cairo_fill(cr);
        cairo_move_to(cr, x - 2, y + 4);
        cairo_line_to(cr, x - 2, y - 20);
        cairo_line_to(cr, x - 18, y + 4);
        cairo_close_path(cr);
        setColor(cr, {250, 236, 214, 255});
        cairo_fill(cr);
    } else if (kind == "apple") {
        disc(cr, x - 7, y + 4, 16, {214, 60, 60, 255});
        disc(cr, x + 7, y + 4, 16, {214, 60, 60, 255});
        disc(cr, x - 8, y - 2, 5, kWhite, 0.5);
        cairo_move_to(cr, x, y - 10);
        cairo_line_to(cr, x + 2, y - 20);
        cairo_set_source_rgb(cr, 0.4, 0.28, 0.2);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, x + 9, y - 17);
        cairo_rotate(cr, -0.5);
        cairo_scale(cr, 1, 0.5);
        cairo_arc(cr, 0, 0, 8, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, kLeaf);
        cairo_fill(cr);
    } else if (kind == "cloud") {
        cloud(cr, x, y, 18, 1);
    } else if (kind == "butterfly") {
        for (int side = -1; side <= 1; side += 2) {
            cairo_save(cr);
            cairo_translate(cr, x + side * 10, y - 6);
            cairo_scale(cr, 1, 1.2);
            cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
            cairo_restore(cr);
            setColor(cr, {246, 150, 60, 255});
            cairo_fill(cr);
            disc(cr, x + side * 8, y + 10, 7, {250, 190, 90, 255});
        }
        cairo_move_to(cr, x, y - 14);
        cairo_line_to(cr, x, y + 14);
        cairo_set_source_rgb(cr, 0.25, 0.2, 0.2);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    } else if (kind == "light") {
        fillRect(cr, x - 14, y - 16, 28, 32, {255, 214, 110, 255});
        cairo_rectangle(cr, x - 14, y - 16, 28, 32);
        cairo_move_to(cr, x, y - 16);
        cairo_line_to(cr, x, y + 16);
        cairo_set_source_rgb(cr, 0.45, 0.35, 0.35);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    } else {
        cairo_restore(cr);
        p.error("change", "unknown change \"" + kind + "\"");
        return false;
    }
    cairo_restore(cr);
    return true;
}

void drawScene(cairo_t* cr, const ArtParams& p, bool changed, double spotX, double spotY) {
    const std::string scene = p.text("scene", "meadow");
    const auto seed = static_cast<uint32_t>(std::max(0.0, p.number("seed", 1)));
    Dice dice(seed);
    const Sky& sky = kSkies[seed % std::size(kSkies)];
    if (scene == "meadow") {
        drawMeadow(cr, dice, sky);
    } else if (scene == "beach") {
        drawBeach(cr, dice, sky);
    } else if (scene == "town") {
        drawTown(cr, dice, sky);
    } else if (scene == "lake") {
        drawLake(cr, dice, sky);
    } else if (scene == "table") {
        drawTable(cr, dice, sky);
    } else {
        p.error("scene", "unknown scene \"" + scene + "\"");
        return;
    }
    const bool removed = p.number("removed", 0) != 0;
    if (changed != removed) {
        drawChange(cr, p, p.text("change", "balloon"), spotX, spotY);
    }
}

void drawPhoto(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const int cell = static_cast<int>(p.number("cell", 1));
    if (cell < 1 || cell > 100) {
        p.error("cell", "expected an answer cell 1..100, got " + std::to_string(cell));
    }
    // Cells are 64 x 48, numbered along rows from the top-left, as the answer grid counts them.
    const int index = std::clamp(cell, 1, 100) - 1;
    const double spotX = (index % 10) * 64 + 32, spotY = (index / 10) * 48 + 24;
    const std::string look = p.text("look", "before");
    if (look == "before" || look == "after") {
        cairo_scale(cr, w / kPhotoW, h / kPhotoH);
        drawScene(cr, p, look == "after", spotX, spotY);
        return;
    }
    if (look != "detail") {
        p.error("look", "expected \"before\", \"after\" or \"detail\", got \"" + look + "\"");
        return;
    }
    // A small print of the changed photograph with the change ringed in coral.
    const double side = 6, top = 4, bottom = 10, border = 12;
    growingShadow(cr, side, top + 3, w - 2 * side, h - top - bottom, 4, 6, 0.3);
    fillRect(cr, side, top, w - 2 * side, h - top - bottom, kWhite);
    const double pw = w - 2 * side - 2 * border, ph = h - top - bottom - 2 * border;
    const double scale = std::min(pw / kPhotoW, ph / kPhotoH);
    const double ox = (w - kPhotoW * scale) / 2,
                 oy = top + (h - top - bottom - kPhotoH * scale) / 2;
    cairo_save(cr);
    cairo_rectangle(cr, ox, oy, kPhotoW * scale, kPhotoH * scale);
    cairo_clip(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, scale, scale);
    drawScene(cr, p, true, spotX, spotY);
    cairo_arc(cr, spotX, spotY, 40, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 12);
    cairo_stroke_preserve(cr);
    setColor(cr, kCoral);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

void addPlayArt(ArtRegistry& registry) {
    registry.add("play_button", drawPlayButton);
    registry.add("play_label", drawLabel);
    registry.add("play_card", drawCard);
    registry.add("play_bar", drawBar);
    registry.add("play_gauge", drawGauge);
    registry.add("play_photo", drawPhoto);
}

}  // namespace eng::bake
