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
    if (state != "normal" && state != "pressed" && state != "disabled" && state != "resting") {
        p.error("state", "expected \"normal\", \"pressed\", \"disabled\" or \"resting\", got \"" +
                             state + "\"");
    }
    const bool pressed = state == "pressed", disabled = state == "disabled";
    // Resting: a button that is not ready yet but must not look broken beside its neighbours
    // (Replay while the photo still changes): its own colour, only calmer.
    const bool resting = state == "resting";
    const double faceH = h - kButtonShadow, faceY = pressed ? kPressDepth : 0;
    const Color4B color = p.color("color", kCoral);
    const Color4B base = disabled ? kPaperDark : resting ? mix(color, kPaper, 0.18) : color;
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

}  // namespace

void addPlayArt(ArtRegistry& registry) {
    registry.add("play_button", drawPlayButton);
    registry.add("play_label", drawLabel);
    registry.add("play_card", drawCard);
    registry.add("play_bar", drawBar);
    registry.add("play_gauge", drawGauge);
}

}  // namespace eng::bake
