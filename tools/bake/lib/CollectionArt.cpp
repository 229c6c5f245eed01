// The collection screens' art: raised buttons, white prints, ribbons, medals, door cards and the
// line icons they carry. Every routine leaves room for its own shadow inside the frame, so the
// layouts can place frames by their centre without thinking about it.
#include "tools/bake/lib/CollectionArt.h"

#include "tools/bake/lib/ArtDraw.h"
#include "tools/bake/lib/ArtText.h"
#include "tools/bake/lib/ButtonFace.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng::bake {

namespace fs = std::filesystem;

namespace {

// The album palette.

// ---- colour and shape helpers ----------------------------------------------------------------

// A white print as the style draws it: radius 20, shadow offset (0, 6), blur 12, black 30 %.
void print(cairo_t* cr, double x, double y, double w, double h, Color4B color, double radius,
           double shadowAlpha = 0.3) {
    // The shadow goes down first so the card covers all of it but the part that sticks out. It has
    // the card's own size, only moved 6 px down.
    softShadowIfAny(cr, x, y + 6, w, h, radius, 12, shadowAlpha);
    roundedRectIfAny(cr, x, y, w, h, radius);
    // fillVertical leaves the path in place, which other routines use to stroke the same outline
    // afterwards. A print has no outline, so the path is dropped by hand; otherwise it would
    // become part of whatever shape the caller draws next.
    fillVertical(cr, color, mix(color, kPaperDark, 0.25), y, y + h);
    cairo_new_path(cr);
}

// A four-pointed glint whose tips lie r from the centre. Both control points of every curve sit on
// the centre itself, which pulls the sides inwards and leaves thin points.
void sparkle(cairo_t* cr, double cx, double cy, double r, Color4B color) {
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx, cy, cx, cy, cx + r, cy);
    cairo_curve_to(cr, cx, cy, cx, cy, cx, cy + r);
    cairo_curve_to(cr, cx, cy, cx, cy, cx - r, cy);
    cairo_curve_to(cr, cx, cy, cx, cy, cx, cy - r);
    cairo_close_path(cr);
    setColor(cr, color);
    cairo_fill(cr);
}

// ---- icons: rounded line drawings in a box of side `size` centred on (cx, cy) -----------------

using IconPath = std::function<void(cairo_t*, double /*stroke*/)>;

// cairo_arc draws a line from the current point to the start of the arc. Opening a new sub-path
// first prevents that, so several circles, or a circle and other lines, can share one path and one
// stroke.
void circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// cairo_fill works on the whole current path and then clears it. Lines still waiting to be stroked
// would be lost, so the icons call cairo_stroke before their first dot.
void dot(cairo_t* cr, double x, double y, double r) {
    circle(cr, x, y, r);
    cairo_fill(cr);
}

// Each icon draws in units: the box runs from -1 to 1 both ways, y down.
const std::map<std::string, IconPath>& icons() {
    // Built on the first call and kept for the whole run. The map is sorted, so the list of known
    // names in icon()'s error message comes out in alphabetical order. The second argument is the
    // line width in icon units, needed only by an icon that changes it, as the magnifier does.
    static const std::map<std::string, IconPath> table = {
        {"key",
         [](cairo_t* cr, double) {
             // The ring's right edge is at -0.5 + 0.32 = -0.18, exactly where the shaft begins, so
             // the two strokes meet without a line crossing the hole.
             circle(cr, -0.5, 0, 0.32);
             cairo_move_to(cr, -0.18, 0);
             cairo_line_to(cr, 0.9, 0);
             cairo_move_to(cr, 0.55, 0);
             cairo_line_to(cr, 0.55, 0.32);
             cairo_move_to(cr, 0.82, 0);
             cairo_line_to(cr, 0.82, 0.38);
             cairo_stroke(cr);
         }},
        {"home",
         [](cairo_t* cr, double) {
             cairo_move_to(cr, -0.88, -0.02);
             cairo_line_to(cr, 0, -0.8);
             cairo_line_to(cr, 0.88, -0.02);
             // The walls start at y = -0.25. The roof line at x = 0.6 is at about -0.27, so the
             // wall tops tuck in just under it; a change to the roof's slope has to move them too.
             cairo_move_to(cr, -0.6, -0.25);
             cairo_line_to(cr, -0.6, 0.8);
             cairo_line_to(cr, 0.6, 0.8);
             cairo_line_to(cr, 0.6, -0.25);
             cairo_move_to(cr, -0.2, 0.8);
             cairo_line_to(cr, -0.2, 0.35);
             cairo_line_to(cr, 0.2, 0.35);
             cairo_line_to(cr, 0.2, 0.8);
             cairo_stroke(cr);
         }},
        {"list",
         [](cairo_t* cr, double) {
             // Two passes over the rows: the bars are stroked together, then the bullets are
             // filled. In a single loop the first dot's fill would clear the bar still waiting for
             // its stroke.
             for (double y : {-0.58, 0.0, 0.58}) {
                 cairo_move_to(cr, -0.3, y);
                 cairo_line_to(cr, 0.85, y);
             }
             cairo_stroke(cr);
             for (double y : {-0.58, 0.0, 0.58}) {
                 dot(cr, -0.72, y, 0.13);
             }
         }},
        {"star",
         [](cairo_t* cr, double) {
             starPath(cr, 0, 0.06, 0.95, 0.42);
             cairo_stroke(cr);
         }},
        {"heart",
         [](cairo_t* cr, double) {
             cairo_move_to(cr, 0, 0.8);
             // The two curves mirror each other in x, from the tip at (0, 0.8) to the notch at (0,
             // -0.35) and back. A change to one side needs the same change, with the sign flipped,
             // on the other.
             cairo_curve_to(cr, -1.1, 0.05, -0.7, -0.95, 0, -0.35);
             cairo_curve_to(cr, 0.7, -0.95, 1.1, 0.05, 0, 0.8);
             cairo_close_path(cr);
             cairo_stroke(cr);
         }},
        {"share",
         [](cairo_t* cr, double) {
             const double r = 0.22;
             // The links stop just short of the rings so that no line shows inside them. Each
             // starts about 0.24 from the left ring's centre and ends about 0.25 from the right
             // one's, against a radius of 0.22.
             cairo_move_to(cr, -0.55 + r * 0.8, -r * 0.55);
             cairo_line_to(cr, 0.55 - r * 0.8, -0.6 + r * 0.55);
             cairo_move_to(cr, -0.55 + r * 0.8, r * 0.55);
             cairo_line_to(cr, 0.55 - r * 0.8, 0.6 - r * 0.55);
             cairo_stroke(cr);
             circle(cr, 0.58, -0.62, r);
             circle(cr, -0.58, 0, r);
             circle(cr, 0.58, 0.62, r);
             cairo_stroke(cr);
         }},
        {"lock",
         [](cairo_t* cr, double) {
             roundedRectIfAny(cr, -0.68, -0.08, 1.36, 0.95, 0.18);
             // The shackle starts and ends on the body's top edge, y = -0.08. With y down, the arc
             // from pi to 2 pi runs over the top, and it starts at (-0.42, -0.35), just where the
             // left leg ends, so the legs and the bow are one unbroken line.
             cairo_move_to(cr, -0.42, -0.08);
             cairo_line_to(cr, -0.42, -0.35);
             cairo_arc(cr, 0, -0.35, 0.42, M_PI, 2 * M_PI);
             cairo_line_to(cr, 0.42, -0.08);
             cairo_stroke(cr);
             dot(cr, 0, 0.34, 0.12);
         }},
        {"camera",
         [](cairo_t* cr, double) {
             roundedRectIfAny(cr, -0.92, -0.5, 1.84, 1.28, 0.2);
             // The viewfinder hump is left open at the bottom because the body's top edge at y =
             // -0.5 already closes it.
             cairo_move_to(cr, -0.4, -0.5);
             cairo_line_to(cr, -0.28, -0.75);
             cairo_line_to(cr, 0.28, -0.75);
             cairo_line_to(cr, 0.4, -0.5);
             circle(cr, 0, 0.13, 0.36);
             cairo_stroke(cr);
             dot(cr, 0.62, -0.25, 0.09);
         }},
        {"sprout",
         [](cairo_t* cr, double) {
             cairo_move_to(cr, 0, 0.9);
             cairo_line_to(cr, 0, -0.15);
             // Both leaves begin and end on the stem, the lower one at y = 0.15 and the upper one
             // at the stem's tip, y = -0.15.
             cairo_move_to(cr, 0, 0.15);
             cairo_curve_to(cr, -0.15, -0.35, -0.55, -0.45, -0.85, -0.35);
             cairo_curve_to(cr, -0.75, 0.05, -0.35, 0.2, 0, 0.15);
             cairo_move_to(cr, 0, -0.15);
             cairo_curve_to(cr, 0.1, -0.6, 0.45, -0.85, 0.85, -0.8);
             cairo_curve_to(cr, 0.8, -0.35, 0.45, -0.1, 0, -0.15);
             cairo_move_to(cr, -0.55, 0.9);
             cairo_line_to(cr, 0.55, 0.9);
             cairo_stroke(cr);
         }},
        {"compass",
         [](cairo_t* cr, double) {
             circle(cr, 0, 0, 0.88);
             cairo_stroke(cr);
             // The needle is outlined whole and then its upper half is filled over that, so one
             // end is solid and the other hollow.
             cairo_move_to(cr, 0, -0.62);
             cairo_line_to(cr, 0.22, 0);
             cairo_line_to(cr, 0, 0.62);
             cairo_line_to(cr, -0.22, 0);
             cairo_close_path(cr);
             cairo_stroke(cr);
             cairo_move_to(cr, 0, -0.62);
             cairo_line_to(cr, 0.22, 0);
             cairo_line_to(cr, -0.22, 0);
             cairo_close_path(cr);
             cairo_fill(cr);
         }},
        {"magnifier",
         [](cairo_t* cr, double stroke) {
             circle(cr, -0.18, -0.18, 0.55);
             cairo_stroke(cr);
             cairo_save(cr);
             // The handle is 1.6 times as thick as the lens. It starts at 0.24, just past the rim,
             // which crosses the diagonal at -0.18 + 0.55 * 0.707 = 0.21. The save and restore
             // keep the thicker line to this one stroke.
             cairo_set_line_width(cr, stroke * 1.6);
             cairo_move_to(cr, 0.24, 0.24);
             cairo_line_to(cr, 0.82, 0.82);
             cairo_stroke(cr);
             cairo_restore(cr);
         }},
        {"eye",
         [](cairo_t* cr, double) {
             cairo_move_to(cr, -0.95, 0);
             // A cubic whose two control points share a height reaches three quarters of it, so
             // the lids peak at 0.7 * 0.75 = 0.525 and leave room for the iris of radius 0.33.
             cairo_curve_to(cr, -0.45, -0.7, 0.45, -0.7, 0.95, 0);
             cairo_curve_to(cr, 0.45, 0.7, -0.45, 0.7, -0.95, 0);
             cairo_close_path(cr);
             circle(cr, 0, 0, 0.33);
             cairo_stroke(cr);
             dot(cr, 0, 0, 0.13);
         }},
        {"crown",
         [](cairo_t* cr, double) {
             cairo_move_to(cr, -0.82, 0.55);
             cairo_line_to(cr, -0.82, -0.4);
             cairo_line_to(cr, -0.4, 0.05);
             cairo_line_to(cr, 0, -0.62);
             cairo_line_to(cr, 0.4, 0.05);
             cairo_line_to(cr, 0.82, -0.4);
             cairo_line_to(cr, 0.82, 0.55);
             cairo_close_path(cr);
             // The base bar is a sub-path of its own, below the closed outline. The dots above the
             // three points come after the stroke, as they are filled.
             cairo_move_to(cr, -0.82, 0.82);
             cairo_line_to(cr, 0.82, 0.82);
             cairo_stroke(cr);
             dot(cr, 0, -0.82, 0.12);
             dot(cr, -0.82, -0.62, 0.1);
             dot(cr, 0.82, -0.62, 0.1);
         }},
        {"check",
         [](cairo_t* cr, double) {
             cairo_move_to(cr, -0.72, 0.02);
             cairo_line_to(cr, -0.2, 0.55);
             cairo_line_to(cr, 0.78, -0.5);
             cairo_stroke(cr);
         }},
        {"arrow_left",
         [](cairo_t* cr, double) {
             cairo_move_to(cr, 0.8, 0);
             // The shaft ends at -0.75, a little before the head's tip at -0.78, so its round cap
             // stays behind the point and does not blunt it. arrow_right is the mirror image.
             cairo_line_to(cr, -0.75, 0);
             cairo_move_to(cr, -0.15, -0.62);
             cairo_line_to(cr, -0.78, 0);
             cairo_line_to(cr, -0.15, 0.62);
             cairo_stroke(cr);
         }},
        {"arrow_right",
         [](cairo_t* cr, double) {
             cairo_move_to(cr, -0.8, 0);
             cairo_line_to(cr, 0.75, 0);
             cairo_move_to(cr, 0.15, -0.62);
             cairo_line_to(cr, 0.78, 0);
             cairo_line_to(cr, 0.15, 0.62);
             cairo_stroke(cr);
         }},
        {"door",
         [](cairo_t* cr, double) {
             cairo_move_to(cr, -0.55, 0.88);
             cairo_line_to(cr, -0.55, -0.3);
             // Same construction as the lock's bow: the arc starts where the left jamb ends and
             // runs over the top to the right one.
             cairo_arc(cr, 0, -0.3, 0.55, M_PI, 2 * M_PI);
             cairo_line_to(cr, 0.55, 0.88);
             cairo_move_to(cr, -0.85, 0.88);
             cairo_line_to(cr, 0.85, 0.88);
             cairo_stroke(cr);
             dot(cr, 0.3, 0.2, 0.1);
         }},
    };
    return table;
}

// Draws a named icon; an unknown name is reported against `key`.
void icon(cairo_t* cr, const ArtParams& p, const std::string& key, const std::string& name,
          double cx, double cy, double size, Color4B color) {
    const auto& table = icons();
    auto it = table.find(name);
    // An unknown name draws nothing and lists the valid ones in the error, so a misspelt recipe
    // can be put right from the message alone.
    if (it == table.end()) {
        std::string known;
        for (const auto& [n, fn] : table) {
            known += (known.empty() ? "" : ", ") + n;
        }
        p.error(key, "unknown icon \"" + name + "\" (known: " + known + ")");
        return;
    }
    // 3 px strokes at 64 px, as every icon of the game.
    const double stroke = std::max(2.0, size * 3.0 / 64.0) / (size / 2);
    // After the scaling one unit is size / 2 pixels, so the line width has to be given in units as
    // well. At size 64 the stroke is 3 / 32 = 0.094 units; at size 26 the share would be 1.2 px,
    // so the floor of 2 px applies and gives 2 / 13 = 0.154.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size / 2, size / 2);
    cairo_set_line_width(cr, stroke);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, color);
    it->second(cr, stroke);
    // The path is not part of what cairo_save keeps, so leftovers must be cleared here. The
    // restore then brings back the caller's scale, colour, line width, caps and joins.
    cairo_new_path(cr);
    cairo_restore(cr);
}

// ---- routines -----------------------------------------------------------------------------

// The collection's faces: a wider shadow and a calmer top and gloss than the menus'.
constexpr FaceLook kCollectionFace{3, 0.28, 70};

// Draws the raised face, then one of three contents: an icon alone, words alone, or an icon with
// words beside it. With neither, the face stays blank. Disabled wins over both the given colour
// and pressed.
void drawButton(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const bool pressed = flag(p, "pressed");
    const bool disabled = flag(p, "disabled");
    // The frame's last kFaceShadow pixels belong to the shadow under the face, so sizes and
    // centres come from faceH and not from the full height.
    const double faceH = h - kFaceShadow;
    Color4B base = p.color("color", kCoral);
    if (disabled) {
        base = kPaperDark;
    }
    // The returned top says where the face ended up. The contents are centred from it, so they go
    // down together with a pressed face.
    const double top = drawRaisedFace(cr, w, h, base, pressed && !disabled,
                                      p.number("radius", faceH / 3), kCollectionFace);
    const std::string text = p.text("text");
    const std::string iconName = p.text("icon");
    // A face 104 px high gets 40 px letters. Below about 73 px the floor of 28 takes over.
    const double size = p.number("fontSize", std::max(28.0, faceH / 2.6));
    const double cy = top + faceH / 2;
    TextStyle style = labelStyle(size, 0);
    if (disabled) {
        style.fill = kInkSoft;
        style.outline = kNone;
    }
    const Color4B iconColor = disabled ? kInkSoft : kWhite;
    // With the default letters the icon is about 0.48 of the face, so the cap of 0.6 matters only
    // for a large fontSize, or for very low faces where the 28 px floor makes the letters
    // relatively big.
    const double iconSize = std::min(size * 1.25, faceH * 0.6);
    const double gap = size * 0.35;
    const double pad = std::max(14.0, faceH / 4);
    if (text.empty()) {
        if (!iconName.empty()) {
            icon(cr, p, "icon", iconName, w / 2, cy, faceH * 0.55, iconColor);
        }
        return;
    }
    if (iconName.empty()) {
        // Words alone leave the fitting to drawText through maxWidth. Beside an icon the width
        // must be known before anything can be placed, so the code below measures and shrinks the
        // words itself.
        style.maxWidth = w - 2 * pad;
        drawText(cr, p, text, style, w / 2, cy);
        return;
    }
    // Icon and words centred together: measure the words first.
    std::string error;
    const fs::path font = fontOf(p);
    // Without a font nothing can be measured, so the button keeps its bare face, without the icon
    // too.
    if (font.empty()) {
        return;
    }
    double tw = 0;
    // The widest line decides the width of the block. A negative width means the measuring failed,
    // and the reason is then in error.
    for (const auto& line : splitLines(text)) {
        const double lw = inkWidth(font, size, line, error);
        if (lw < 0) {
            p.error("text", error);
            return;
        }
        tw = std::max(tw, lw);
    }
    // What is left for the words between the paddings, once the icon and the gap are taken off.
    const double room = w - 2 * pad - iconSize - gap;
    if (tw > room) {
        // Text width grows in step with the font size, so one ratio is enough: words 300 px wide
        // in a room of 240 are drawn at 0.8 of the size. The icon and the gap keep theirs, and
        // start then comes out as exactly pad.
        style.size *= room / tw;
        tw = room;
    }
    const double start = (w - (iconSize + gap + tw)) / 2;
    icon(cr, p, "icon", iconName, start + iconSize / 2, cy, iconSize, iconColor);
    // With left set, the x given to drawText is the words' left edge and no longer their middle.
    style.left = true;
    drawText(cr, p, text, style, start + iconSize + gap, cy);
}

// Card margins: room for the print's shadow (offset 6 down, blur 12).
constexpr double kCardSide = 10;
constexpr double kCardTop = 4;
// The bottom margin is the shadow's offset plus its blur, 6 + 12. Top and bottom differ, so a
// card's middle is at h / 2 - 7 and not at the frame's middle. Entries, doors and counters use the
// same margins, so a change here moves their contents as well.
constexpr double kCardBottom = 18;

// Builds the card in layers: the print, the optional plaque with its band and stars, the tape, and
// last the words, which therefore lie over everything else. Band and stars need a plaque and are
// skipped when inset is 0.
void drawCard(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const double cw = w - 2 * kCardSide, ch = h - kCardTop - kCardBottom;
    print(cr, kCardSide, kCardTop, cw, ch, p.color("color", kWhite), p.number("radius", 20));
    const double inset = p.number("inset", 0);
    if (inset > 0) {
        // A darker plaque at the bottom, for words the game writes in light letters.
        const double plaqueH = p.number("insetHeight", ch * 0.45);
        // The plaque is placed from the card's bottom upwards. For a frame 422 px high, ch is 400;
        // with inset 12 and the default height of 180 the plaque's top is at 4 + 400 - 12 - 180 =
        // 212.
        roundedRectIfAny(cr, kCardSide + inset, kCardTop + ch - inset - plaqueH, cw - 2 * inset,
                         plaqueH, 14);
        const Color4B plaque = p.color("insetColor", {66, 48, 38, 255});
        fillVertical(cr, lighter(plaque, 0.08), plaque, kCardTop + ch - inset - plaqueH,
                     kCardTop + ch - inset);
        strokePath(cr, withAlpha(kGold, 0.8), 2);
        const double bandH = p.number("bandHeight", 0);
        if (bandH > 0) {
            // A light strip across the plaque for a line the game writes in a strong colour (the
            // title detail's red heading), which would sink into the dark.
            const double by = p.number("bandY", kCardTop + ch - inset - plaqueH + bandH / 2 + 6);
            // By default the band's upper edge is 6 px below the plaque's. A given bandY is the
            // band's middle measured from the top of the frame, unlike textY and subY, which count
            // from the top of the card.
            roundedRectIfAny(cr, kCardSide + inset + 8, by - bandH / 2, cw - 2 * inset - 16, bandH,
                             10);
            fillVertical(cr, kPaper, kPaperDark, by - bandH / 2, by + bandH / 2);
            cairo_new_path(cr);
        }
        if (flag(p, "stars")) {
            const double sy = kCardTop + ch - inset - 26;
            for (int i = -1; i <= 1; ++i) {
                starPath(cr, w / 2 + i * 34, sy, i == 0 ? 12 : 9, i == 0 ? 5 : 3.8);
                setColor(cr, withAlpha(kGold, 0.85));
                cairo_fill(cr);
            }
        }
    }
    if (flag(p, "tape")) {
        // Tape across the top-left and bottom-right corners; its ends stay inside the frame.
        const double len = std::min(120.0, cw * 0.3), reach = len * 0.354 + 14;
        // At 45 degrees half the strip covers len / 2 * 0.707 = 0.354 * len along each axis, and
        // half its width of 34 adds 12 more. The 14 in reach covers that with 2 px to spare. One
        // angle serves both places, since opposite corners are cut in the same direction.
        washiTape(cr, reach, reach, -M_PI / 4, len, 34, p.color("tapeA", kCoral), 5, 4);
        washiTape(cr, w - reach, h - reach, -M_PI / 4, len, 34, p.color("tapeB", kTeal), 5, 4);
    }
    const std::string text = p.text("text");
    if (!text.empty()) {
        TextStyle style;
        style.size = p.number("fontSize", 34);
        style.fill = p.color("textColor", kInk);
        style.maxWidth = cw - 60;
        drawText(cr, p, text, style, w / 2, kCardTop + p.number("textY", 50));
    }
    const std::string sub = p.text("sub");
    if (!sub.empty()) {
        TextStyle style;
        style.size = p.number("subSize", 24);
        style.fill = kInkSoft;
        style.maxWidth = cw - 60;
        drawText(cr, p, sub, style, w / 2, kCardTop + p.number("subY", 90));
    }
}

// Paints from back to front: tails, folds, the band's shadow, the band, the stitching, the words.
// The band has to come after the tails because it covers their inner ends.
void drawRibbon(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const Color4B base = p.color("color", kCoral);
    const bool tails = p.number("tails", 1) != 0;
    // The tails take 14 % of the width, at most 70 px, and the band covers part of that. For w =
    // 400, tailW is 56, the band starts at 30.8 and is 338.4 wide.
    const double tailW = tails ? std::min(70.0, w * 0.14) : 0;
    const double bodyX = tailW * 0.55, bodyW = w - 2 * bodyX;
    // With tails the band is lower to leave room for their drop: 0.06 + 0.74 + 0.14 = 0.94 of the
    // height. Without them it ends at 0.90.
    const double bodyY = h * 0.06, bodyH = h * (tails ? 0.74 : 0.84);
    if (tails) {
        // Each tail hangs lower, behind the band, and a dark fold joins it to the band's corner.
        const double drop = h * 0.14, ty = bodyY + drop, bottom = bodyY + bodyH;
        const double fold = tailW * 0.45;
        for (int side = 0; side < 2; ++side) {
            // Both sides share the code below; dir points from the frame's edge towards the
            // middle, so every horizontal offset is multiplied by it.
            const double x0 = side == 0 ? 0 : w, dir = side == 0 ? 1 : -1;
            const double corner = side == 0 ? bodyX : bodyX + bodyW;
            // The tail runs on behind the band by the width of the fold. As 0.55 + 0.45 = 1, its
            // inner end lies exactly tailW from the frame's edge.
            const double inner = corner + dir * fold;
            cairo_move_to(cr, x0, ty);
            cairo_line_to(cr, inner, ty);
            cairo_line_to(cr, inner, bottom + drop);
            cairo_line_to(cr, x0, bottom + drop);
            // The swallowtail notch, cut in by 0.35 of the tail's width at half its height; the
            // tail is as high as the band.
            cairo_line_to(cr, x0 + dir * tailW * 0.35, ty + bodyH / 2);
            cairo_close_path(cr);
            fillVertical(cr, darker(base, 0.08), darker(base, 0.22), ty, bottom + drop);
            cairo_new_path(cr);
            // The fold is a triangle hanging from the band's lower corner to the tail's lower
            // inner corner. It lies wholly below the band, so the band drawn later does not hide
            // it.
            cairo_move_to(cr, corner, bottom);
            cairo_line_to(cr, inner, bottom + drop);
            cairo_line_to(cr, inner, bottom);
            cairo_close_path(cr);
            setColor(cr, darker(base, 0.45));
            cairo_fill(cr);
        }
    }
    softShadowIfAny(cr, bodyX, bodyY + 5, bodyW, bodyH, 8, 8, 0.25);
    roundedRectIfAny(cr, bodyX, bodyY, bodyW, bodyH, 8);
    fillVertical(cr, lighter(base, 0.25), base, bodyY, bodyY + bodyH);
    strokePath(cr, darker(base, 0.15), 3);
    // Stitching along the band, like a sewn label.
    roundedRectIfAny(cr, bodyX + 8, bodyY + 8, bodyW - 16, bodyH - 16, 4);
    const double dash[] = {8, 6};
    // The dash pattern is part of the cairo state and would carry on into every later stroke, so
    // it is switched off again right after the stitching.
    cairo_set_dash(cr, dash, 2, 0);
    strokePath(cr, withAlpha(kWhite, 0.55), 2);
    cairo_set_dash(cr, nullptr, 0, 0);

    const std::string text = p.text("text");
    const std::string sub = p.text("sub");
    // A second line makes the first one smaller: in a band 100 px high the words are 46 px alone,
    // or 36 px with a sub line of about 22 px. The pair is then moved 15 px up and 25 px down from
    // the middle.
    const double size = p.number("fontSize", bodyH * (sub.empty() ? 0.46 : 0.36));
    const double midY = bodyY + bodyH / 2;
    if (sub.empty()) {
        drawText(cr, p, text, labelStyle(size, bodyW - 40), w / 2, midY);
    } else {
        drawText(cr, p, text, labelStyle(size, bodyW - 40), w / 2, midY - bodyH * 0.15);
        TextStyle s = labelStyle(p.number("subSize", size * 0.62), bodyW - 40);
        s.outlineWidth = 1.2;
        drawText(cr, p, sub, s, w / 2, midY + bodyH * 0.25);
    }
}

// A round badge with a ring, the base of medals and list marks.
void medalDisc(cairo_t* cr, const ArtParams& p, double cx, double cy, double r, Color4B color,
               const std::string& iconName, bool locked) {
    // Locked swaps ring, face and icon for the muted set, whatever colour and icon were given. An
    // empty icon name leaves the face plain in both states.
    const Color4B ring = locked ? Color4B{200, 188, 170, 255} : kGold;
    const Color4B face = locked ? kInkSoft : color;
    // A square of side 2r with corner radius r is a circle, so the rounded-rectangle shadow fits
    // the disc.
    softShadowIfAny(cr, cx - r, cy - r + r * 0.08, 2 * r, 2 * r, r, r * 0.2, 0.3);
    circle(cr, cx, cy, r);
    fillVertical(cr, lighter(ring, 0.35), darker(ring, 0.1), cy - r, cy + r);
    strokePath(cr, darker(ring, 0.25), std::max(2.0, r * 0.04));
    circle(cr, cx, cy, r * 0.78);
    fillVertical(cr, lighter(face, 0.2), darker(face, 0.08), cy - r, cy + r);
    strokePath(cr, darker(ring, 0.2), std::max(1.5, r * 0.03));
    // A dotted inner ring, as struck on a coin.
    const int dots = 28;
    // The face ends at 0.78 r and the ring at r, so dots at 0.89 r run along the middle of the
    // ring.
    setColor(cr, withAlpha(kWhite, 0.45));
    for (int i = 0; i < dots; ++i) {
        // Multiplying by 2 * M_PI first makes the whole expression floating point; i / dots on its
        // own would be an integer division and give 0 for every dot.
        const double a = 2 * M_PI * i / dots;
        dot(cr, cx + r * 0.89 * std::cos(a), cy + r * 0.89 * std::sin(a), r * 0.025);
    }
    if (!iconName.empty()) {
        icon(cr, p, "icon", locked ? "lock" : iconName, cx, cy, r * 0.95, kWhite);
    }
}

void drawMedal(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const Color4B color = p.color("color", kCoral);
    // The tighter of width and height sets the radius. A frame of 200 x 240 gives min(72, 81.6) =
    // 72, with the centre at (100, 86.4); the height left below is for the ribbons.
    const double r = std::min(w * 0.36, h * 0.34);
    const double cx = w / 2, cy = r + h * 0.06;
    // Two ribbons hang behind the medal.
    for (int side = -1; side <= 1; side += 2) {
        // Each ribbon starts at the height of the disc's centre and spreads outwards to the foot
        // of the frame. The start needs no finish, as the disc is drawn over it. The left ribbon
        // takes the medal's colour, the right one is teal.
        const double x0 = cx + side * r * 0.25;
        const double x1 = cx + side * r * 0.85;
        const double y1 = h - 4;
        const double half = r * 0.28;
        cairo_move_to(cr, x0 - half, cy);
        cairo_line_to(cr, x0 + half, cy);
        cairo_line_to(cr, x1 + half, y1);
        cairo_line_to(cr, x1, y1 - half * 0.9);
        cairo_line_to(cr, x1 - half, y1);
        cairo_close_path(cr);
        const Color4B rib = side < 0 ? color : kTeal;
        fillVertical(cr, rib, darker(rib, 0.2), cy, y1);
        strokePath(cr, darker(rib, 0.3), 2);
    }
    medalDisc(cr, p, cx, cy, r, color, p.text("icon", "star"), false);
    const Color4B glint = lighter(kGold, 0.3);
    // The glints sit outside the disc but inside the frame: the farthest reaches 1.2 r + 0.16 r
    // from the middle, which is at most 0.49 of the width because r is at most 0.36 of it.
    sparkle(cr, cx - r * 1.2, cy - r * 0.75, r * 0.16, glint);
    sparkle(cr, cx + r * 1.22, cy - r * 0.35, r * 0.12, glint);
    sparkle(cr, cx + r * 1.05, cy + r * 0.75, r * 0.09, glint);
    sparkle(cr, cx - r * 1.1, cy + r * 0.55, r * 0.08, glint);
}

// One row of a list: a card with a medal on the left, a caption over a name, and an optional round
// arrow on the right. Locked greys the card, the medal and the words and turns the arrow into a
// lock.
void drawEntry(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const bool pressed = flag(p, "pressed");
    const bool locked = flag(p, "locked");
    const double cw = w - 2 * kCardSide, ch = h - kCardTop - kCardBottom;
    // Pressed moves the card 4 px down without changing its size and halves its shadow. Everything
    // on the card is placed from top, directly or through my, so it all moves together.
    const double top = kCardTop + (pressed ? 4 : 0);
    const Color4B card = locked ? kPaperDark : kWhite;
    print(cr, kCardSide, top, cw, ch, card, 20, pressed ? 0.15 : 0.3);
    if (!locked) {
        // A coloured edge on the left marks an earned title.
        cairo_save(cr);
        // The strip is a plain rectangle, so it is clipped to the card's rounded outline to follow
        // the corners. The restore lifts the clip again; without it the medal and the words would
        // be cut to the card too.
        roundedRectIfAny(cr, kCardSide, top, cw, ch, 20);
        cairo_clip(cr);
        cairo_rectangle(cr, kCardSide, top, 12, ch);
        setColor(cr, p.color("color", kCoral));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    const double r = ch * 0.36;
    const double mx = kCardSide + 30 + r, my = top + ch / 2;
    medalDisc(cr, p, mx, my, r, p.color("color", kCoral), p.text("icon", "star"), locked);

    // The words get what is left between medal and arrow. With ch = 100 and w = 600, r is 36, the
    // medal's centre is at 76 and the text starts at 138; with an arrow textW is 10 + 580 - 80 -
    // 138 = 372.
    const double textX = mx + r + 26;
    const double arrowRoom = flag(p, "arrow") ? 80 : 20;
    const double textW = kCardSide + cw - arrowRoom - textX;
    TextStyle caption;
    caption.size = 24;
    caption.fill = locked ? kInkSoft : darker(p.color("color", kCoral), 0.15);
    caption.left = true;
    caption.maxWidth = textW;
    drawText(cr, p, p.text("caption"), caption, textX, my - ch * 0.2);
    TextStyle name;
    name.size = p.number("fontSize", 36);
    name.fill = locked ? kInkSoft : kInk;
    name.left = true;
    name.maxWidth = textW;
    drawText(cr, p, p.text("text"), name, textX, my + ch * 0.14);
    if (flag(p, "arrow")) {
        // The disc reaches 44 + 24 = 68 px in from the card's right edge, so the 80 px of
        // arrowRoom keep the words 12 px clear of it.
        const double ax = kCardSide + cw - 44;
        circle(cr, ax, my, 24);
        setColor(cr, locked ? Color4B{210, 196, 176, 255} : kTeal);
        cairo_fill(cr);
        icon(cr, p, "icon", locked ? "lock" : "arrow_right", ax, my, 26, kWhite);
    }
}

// A door in a wall niche; open, it swings in on its left hinge and warm light comes through.
void door(cairo_t* cr, double x, double y, double w, double h, Color4B color, bool open) {
    // Outlines a doorway with a half-round top. The radius is half of aw, so the crown touches y
    // at any width, and the frame, 12 px wider than the door, shows beside it and around its
    // shoulders. It starts with an empty path, so nothing left over from before joins in.
    auto arch = [&](double ax, double aw) {
        cairo_new_path(cr);
        cairo_move_to(cr, ax, y + h);
        cairo_line_to(cr, ax, y + aw / 2);
        cairo_arc(cr, ax + aw / 2, y + aw / 2, aw / 2, M_PI, 2 * M_PI);
        cairo_line_to(cr, ax + aw, y + h);
        cairo_close_path(cr);
    };
    // The frame.
    arch(x - 6, w + 12);
    setColor(cr, kPaperDark);
    cairo_fill_preserve(cr);
    strokePath(cr, darker(kPaperDark, 0.25), 3);
    if (open) {
        arch(x, w);
        fillVertical(cr, {255, 246, 200, 255}, lighter(kGold, 0.1), y, y + h);
        // The doorway has no outline of its own here. Left in the path, it would be filled again
        // together with the leaf, in the door's colour, and hide the light.
        cairo_new_path(cr);
        // The leaf, narrowed as it turns away.
        const double leaf = w * 0.32;
        // The hinge edge on the left runs the full height, while the free edge starts lower and
        // ends 8 px higher, which makes the leaf seem to recede. It covers 0.32 of the width, and
        // the glints go in the opening to its right.
        cairo_move_to(cr, x, y + w * 0.2);
        cairo_line_to(cr, x + leaf, y + w * 0.32);
        cairo_line_to(cr, x + leaf, y + h - 8);
        cairo_line_to(cr, x, y + h);
        cairo_close_path(cr);
        fillVertical(cr, darker(color, 0.05), darker(color, 0.3), y, y + h);
        strokePath(cr, darker(color, 0.4), 2);
        sparkle(cr, x + w * 0.66, y + h * 0.4, w * 0.14, kWhite);
        sparkle(cr, x + w * 0.82, y + h * 0.68, w * 0.08, kWhite);
        return;
    }
    arch(x, w);
    fillVertical(cr, lighter(color, 0.2), darker(color, 0.1), y, y + h);
    strokePath(cr, darker(color, 0.35), 3);
    // Two sunken panels.
    const double px = x + w * 0.2, pw = w * 0.6;
    // Both panels go into one path and share a stroke. The second starts 0.36 h below the first,
    // whose height is 0.3 h, so a strip of 0.06 h stays between them.
    roundedRectIfAny(cr, px, y + w * 0.45, pw, h * 0.3, 6);
    roundedRectIfAny(cr, px, y + w * 0.45 + h * 0.36, pw, h * 0.22, 6);
    strokePath(cr, darker(color, 0.25), 2.5);
    // The knob is on the right, opposite the hinge that the open door turns on.
    circle(cr, x + w * 0.8, y + h * 0.6, w * 0.07);
    setColor(cr, kGold);
    cairo_fill_preserve(cr);
    strokePath(cr, darker(kGold, 0.3), 1.5);
}

// A card with a door, its name and a line below. A closed door carries an empty price tag for the
// game to write on; an open one has softer words and a check badge in the tag's place.
void drawDoor(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const bool pressed = flag(p, "pressed");
    const bool open = flag(p, "open");
    const double cw = w - 2 * kCardSide, ch = h - kCardTop - kCardBottom;
    const double top = kCardTop + (pressed ? 4 : 0);
    print(cr, kCardSide, top, cw, ch, open ? kPaper : kWhite, 20, pressed ? 0.15 : 0.3);
    const Color4B color = p.color("color", kCoral);
    // The door keeps 14 px above and below it on the card, and its width follows from its height.
    // For h = 222, ch is 200, dh 172, dw 106.6, and the words start at 40 + 106.6 + 30 = 176.6.
    const double dh = ch - 28, dw = dh * 0.62;
    const double dx = kCardSide + 30;
    door(cr, dx, top + 14, dw, dh, color, open);

    const double textX = dx + dw + 30;
    // The price tag: the game puts its key mark at (w - 128) and the digit at (w - 75), both on
    // the height's middle less 10 (y up), so the tag is drawn around them.
    const double tagRight = w - 32, tagLeft = w - 168;
    // On a closed door the words end 16 px before the tag, at w - 184. On an open one they end at
    // w - 200, well clear of the badge, whose left edge is at w - 136.
    const double textW = (open ? w - 200 : tagLeft - 16) - textX;
    TextStyle name;
    name.size = p.number("fontSize", 40);
    name.fill = open ? kInkSoft : kInk;
    name.left = true;
    name.maxWidth = textW;
    drawText(cr, p, p.text("text"), name, textX, top + ch * 0.36);
    TextStyle sub;
    sub.size = 26;
    sub.fill = open ? kInkSoft : darker(color, 0.2);
    sub.left = true;
    sub.maxWidth = textW;
    drawText(cr, p, p.text("sub"), sub, textX, top + ch * 0.68);
    if (open) {
        const double bx = w - 96, by = top + ch / 2;
        circle(cr, bx, by, 40);
        setColor(cr, kLeaf);
        cairo_fill_preserve(cr);
        strokePath(cr, darker(kLeaf, 0.2), 3);
        icon(cr, p, "icon", "check", bx, by, 44, kWhite);
        return;
    }
    // The game counts y upwards and cairo downwards, so 10 below the middle becomes + 10 here. The
    // tag runs from w - 168 to w - 32 and so holds both marks. It is placed from the frame and not
    // from the card, so the pressed shift has to be added by hand.
    const double tagY = h / 2 + 10 + (pressed ? 4 : 0);
    roundedRectIfAny(cr, tagLeft, tagY - 36, tagRight - tagLeft, 72, 36);
    setColor(cr, lighter(kGold, 0.7));
    cairo_fill_preserve(cr);
    const double dash[] = {7, 5};
    // As on the ribbon, the dash is set for this one outline and cleared afterwards so that later
    // strokes stay solid.
    cairo_set_dash(cr, dash, 2, 0);
    strokePath(cr, darker(kGold, 0.15), 2.5);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void drawCounter(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const double cw = w - 2 * kCardSide, ch = h - kCardTop - kCardBottom;
    print(cr, kCardSide, kCardTop, cw, ch, kWhite, 20);
    const double r = ch * 0.34;
    // The badge and the label sit on the card's middle, h / 2 - 7, while the well below is centred
    // on h / 2, the line the game writes its digits on.
    const double ix = kCardSide + 24 + r, iy = kCardTop + ch / 2;
    circle(cr, ix, iy, r);
    fillVertical(cr, lighter(kGold, 0.3), darker(kGold, 0.1), iy - r, iy + r);
    strokePath(cr, darker(kGold, 0.25), 3);
    icon(cr, p, "icon", p.text("icon", "key"), ix, iy, r * 1.2, kWhite);
    // The game draws the digits right to left from (w - 50), 20 apart, on the middle line.
    const double wellW = p.number("wellWidth", 120);
    const double wellRight = w - 24;
    // The default well spans w - 144 to w - 24, so five digit positions, w - 50 to w - 130, fall
    // inside it. More digits need a larger wellWidth, which takes the room from the label.
    roundedRectIfAny(cr, wellRight - wellW, h / 2 - 28, wellW, 56, 28);
    setColor(cr, p.color("color", lighter(kGold, 0.72)));
    cairo_fill_preserve(cr);
    strokePath(cr, darker(kGold, 0.1), 2.5);
    TextStyle label;
    label.size = p.number("fontSize", 32);
    label.left = true;
    // The label keeps 20 px from the badge and from the well. With h = 122 and w = 500 it starts
    // at 122 and may be 356 - 20 - 122 = 214 px wide.
    label.maxWidth = wellRight - wellW - 20 - (ix + r + 20);
    drawText(cr, p, p.text("text"), label, ix + r + 20, iy);
}

// Words alone, centred in the frame with no card behind them. The letters default to 0.8 of the
// frame's height.
void drawGlyphs(cairo_t* cr, const ArtParams& p) {
    TextStyle style;
    style.size = p.number("fontSize", p.height() * 0.8);
    style.fill = p.color("color", kInk);
    style.outline = p.color("outline", kWhite);
    style.outlineWidth = p.number("outlineWidth", 0);
    // The outline widens the words on both sides, so it is taken off twice, plus one spare pixel
    // at each end. outlineWidth must therefore be set before this line.
    style.maxWidth = p.width() - 2 * style.outlineWidth - 2;
    drawText(cr, p, p.text("text"), style, p.width() / 2.0, p.height() / 2.0);
}

void drawBalloon(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const double tail = 40;
    // The body ends at w - 44, which leaves 40 px for the tail and 4 at the edge. Its bottom is at
    // h - 14, so the shadow, 6 px lower, still ends 8 px above the frame's edge.
    const double bx = 4, by = 4, bw = w - tail - 8, bh = h - 18;
    const Color4B color = p.color("color", kTeal);
    const Color4B border = p.color("border", kWhite);
    const double r = 30;
    // The tail leaves the right side near the top and points up towards the navigator.
    auto shape = [&](double dy) {
        // The whole outline is built from top, so calling it with another dy moves body and tail
        // as one; the shadow and the balloon itself are the same shape drawn twice.
        const double top = by + dy, right = bx + bw, bottom = top + bh;
        const double t0 = top + bh * 0.2, t1 = top + bh * 0.46;
        cairo_new_path(cr);
        // The corners are drawn clockwise, and cairo_arc adds the straight edges by joining each
        // arc to the end of the one before. Only the right side needs points of its own, because
        // the tail leaves it at 20 % of the height and returns at 46 %.
        cairo_arc(cr, bx + r, top + r, r, M_PI, 3 * M_PI / 2);
        cairo_arc(cr, right - r, top + r, r, -M_PI / 2, 0);
        cairo_line_to(cr, right, t0);
        cairo_curve_to(cr, right + tail * 0.4, t0 - 4, right + tail * 0.75, top + 10, w - 4,
                       top + 2);
        cairo_curve_to(cr, right + tail * 0.55, top + bh * 0.3, right + tail * 0.3, t1 - 6, right,
                       t1);
        cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
        cairo_arc(cr, bx + r, bottom - r, r, M_PI / 2, M_PI);
        cairo_close_path(cr);
    };
    // A flat, translucent black copy goes first; the balloon then covers all but the part that
    // shows beyond it.
    shape(6);
    setColor(cr, {0, 0, 0, 60});
    cairo_fill(cr);
    shape(0);
    fillVertical(cr, lighter(color, 0.1), darker(color, 0.08), by, by + bh);
    strokePath(cr, border, 4);
}

// A soft round glow, fading to nothing at the rim; small on the sheet, stretched by layouts.
void drawGlow(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const Color4B c = p.color("color", lighter(kGold, 0.5));
    cairo_save(cr);
    // The gradient is defined on a circle of radius 1 and stretched to the frame, so a frame that
    // is not square gives an oval that still touches all four sides.
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    cairo_pattern_add_color_stop_rgba(g, 0.55, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                      c.a / 255.0 * 0.45);
    // The last stop keeps the colour and drops only the alpha, so the rim fades out without
    // changing its hue.
    cairo_pattern_add_color_stop_rgba(g, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0);
    cairo_set_source(cr, g);
    // cairo_paint covers the whole frame, corners included. A gradient carries its last stop on
    // beyond its end by default, and that stop is fully transparent, so the corners stay clear.
    cairo_paint(cr);
    // cairo_set_source took its own reference to the pattern, so this gives up only the one from
    // its creation and leaks nothing.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void drawIconBadge(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    // The 3 px kept free hold the outer half of the border, which would otherwise be cut off at
    // the frame. A 64 px frame gives r = 29 and an icon of about 36 px, whose box still fits
    // inside the disc, corners and all.
    const double r = std::min(w, h) / 2 - 3;
    circle(cr, w / 2, h / 2, r);
    const Color4B color = p.color("color", kGold);
    fillVertical(cr, lighter(color, 0.3), darker(color, 0.08), h / 2 - r, h / 2 + r);
    strokePath(cr, p.color("border", kWhite), 3);
    icon(cr, p, "icon", p.text("icon", "key"), w / 2, h / 2, r * 1.25,
         p.color("iconColor", kWhite));
}

}  // namespace

// The routines are local to this file, so these names are the only way to reach them from outside.
// Renaming one means changing whatever asks for it by name as well.
void addCollectionArt(ArtRegistry& registry) {
    registry.add("collection_button", drawButton);
    registry.add("collection_card", drawCard);
    registry.add("collection_ribbon", drawRibbon);
    registry.add("collection_medal", drawMedal);
    registry.add("collection_entry", drawEntry);
    registry.add("collection_door", drawDoor);
    registry.add("collection_counter", drawCounter);
    registry.add("collection_glyphs", drawGlyphs);
    registry.add("collection_balloon", drawBalloon);
    registry.add("collection_icon", drawIconBadge);
    registry.add("collection_glow", drawGlow);
}

}  // namespace eng::bake
