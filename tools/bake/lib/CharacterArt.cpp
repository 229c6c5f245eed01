// The characters' art: Mina the navigator, drawn once in her own space and cut into parts for
// the bones, and the small props of the animations (arrow, camera, prints, album, butterfly),
// plus the two cover pictures. Every routine fits its drawing into whatever frame it is given.
#include "tools/bake/lib/CharacterArt.h"

#include "tools/bake/lib/ArtDraw.h"
#include "tools/bake/lib/ArtText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace eng::bake {

namespace {

// ---- palette ---------------------------------------------------------------------------------

// Mina's own colours.
constexpr Color4B kSkin{255, 226, 204, 255};
// The shadow her chin casts on the neck, laid on in minaBody.
constexpr Color4B kSkinShade{240, 196, 170, 255};
constexpr Color4B kHair{124, 82, 52, 255};
constexpr Color4B kHairDark{104, 68, 42, 255};
constexpr Color4B kHairShine{172, 124, 86, 255};
// Outlines Mina and the camera she wears; the props further down are outlined in kInk instead.
constexpr Color4B kLine{78, 52, 36, 255};
constexpr Color4B kDressTop{108, 184, 182, 255};
constexpr Color4B kDressBottom{70, 146, 148, 255};
constexpr Color4B kEye{70, 44, 30, 255};
constexpr Color4B kEyeLight{156, 102, 62, 255};
constexpr Color4B kMouth{176, 70, 70, 255};
constexpr Color4B kTongue{242, 146, 140, 255};
constexpr Color4B kLeather{156, 100, 62, 255};
constexpr Color4B kShoe{196, 92, 70, 255};
// Lens glass, shared by the camera on her chest and the one in cameraAt, so the two look alike.
constexpr Color4B kGlass{58, 72, 88, 255};

// ---- helpers ---------------------------------------------------------------------------------

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Adds a unit circle under a stretched matrix and leaves it as the current path. The matrix is
    // restored before anyone strokes, so the pen keeps an even width. Both radii must be non-zero,
    // or cairo can't invert the matrix.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without this cairo would draw a line from the current point to the start of the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Fill then outline: the clean, friendly look of every shape in the game.
void fillLine(cairo_t* cr, Color4B fill, Color4B line, double width) {
    // Needs a path in place and uses it up. Half of the line's width covers the rim of the fill,
    // the other half lies outside it, so a width of 3 enlarges the shape by 1.5 on each side.
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Strokes the current path and clears it. The round caps reach half the width past each end, which
// matters where a stroke ends near the edge of a frame.
void strokeRound(cairo_t* cr, Color4B c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A soft shadow: a radial fade, so it needs no blur filter.
void softEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Color4B c) {
    // Fills a unit circle with the gradient under a stretched matrix, so the fade follows the
    // oval. It consumes the current path, so it belongs between shapes and not in the middle of
    // one.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    // At 60 % of the radius the opacity is down to 60 %: an alpha of 80 becomes 48. The outer stop
    // keeps the same colour with alpha 0, so the rim thins out without changing its tint.
    cairo_pattern_add_color_stop_rgba(g, 0.6, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                      c.a / 255.0 * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Scales a drawing made for a designW x designH space into the frame, centred, keeping its
// proportions, so a manifest may give any size without the art being squashed.
void fitDesign(cairo_t* cr, const ArtParams& p, double designW, double designH) {
    // A 40 x 34 design in an 80 x 80 frame gets s = 2, is 68 high and moves down by 6. The matrix
    // stays changed for the rest of the routine, so this comes before any drawing and later widths
    // are in design units.
    const double s = std::min(p.width() / designW, p.height() / designH);
    cairo_translate(cr, (p.width() - designW * s) / 2, (p.height() - designH * s) / 2);
    cairo_scale(cr, s, s);
}

// Words with an outline: the text drawn around itself in the outline colour, then on top.
void outlinedText(cairo_t* cr, const ArtParams& p, const std::filesystem::path& font, double size,
                  const std::string& text, Color4B fill, Color4B outline, double outlineWidth,
                  double cx, double cy) {
    // Without a font or words nothing is drawn and nothing is reported.
    if (font.empty() || text.empty()) {
        return;
    }
    std::string error;
    if (outlineWidth > 0 && outline.a > 0) {
        // The rim is made of copies placed every 22.5 degrees on a circle of radius outlineWidth.
        // The loop stops at the first error, so a bad font is reported once and not seventeen
        // times.
        const int steps = 16;
        for (int i = 0; i < steps && error.empty(); ++i) {
            const double a = 2 * M_PI * i / steps;
            drawCentredText(cr, font, size, text, outline, cx + std::cos(a) * outlineWidth,
                            cy + std::sin(a) * outlineWidth, error);
        }
    }
    if (error.empty()) {
        drawCentredText(cr, font, size, text, fill, cx, cy, error);
    }
    if (!error.empty()) {
        p.error("text", error);
    }
}

// ---- Mina ------------------------------------------------------------------------------------
//
// Mina lives in her own space: y down, origin between her feet, 1 unit = 1 pixel at scale 1.
// Each part is a rectangle of that space; a frame of a part shows exactly that rectangle, so a
// bone placed at the rectangle's centre puts the part back where it was drawn.

struct MinaRect {
    // Corners in Mina's space, where up is negative. x1 must exceed x0 and y1 must exceed y0,
    // since drawMina divides by the width and height.
    double x0, y0, x1, y1;
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
};

// Built on first use and shared by all calls. A name added here also needs its own branch in
// drawMina, or it falls through to the whole figure. The two eye parts share one rectangle, as do
// the two mouths, so one can replace the other on the same bone.
const std::map<std::string, MinaRect>& minaParts() {
    static const std::map<std::string, MinaRect> parts = {
        {"shadow", {-150, -22, 150, 14}},       {"body", {-100, -300, 100, 0}},
        {"arm_left", {-100, -266, -30, -122}},  {"arm_right", {30, -266, 100, -122}},
        {"hair_back", {-116, -470, 116, -282}}, {"head", {-112, -484, 112, -280}},
        {"eyes_open", {-62, -378, 62, -318}},   {"eyes_closed", {-62, -378, 62, -318}},
        {"mouth_smile", {-24, -320, 24, -290}}, {"mouth_open", {-24, -320, 24, -290}},
        {"full", {-150, -484, 150, 14}},        {"wave", {-150, -484, 150, 14}},
        {"portrait", {-130, -490, 130, -230}},
    };
    return parts;
}

// The pivot of her right-hand arm on screen; minaArm multiplies the x by side for the other one.
// Moving it shifts both arms, and they still have to fit the rectangles of arm_left and arm_right.
constexpr double kShoulderX = 56, kShoulderY = -244;

// Spans y -16 to 10, inside the -22 ... 14 of the "shadow" rectangle.
void minaShadow(cairo_t* cr) {
    softEllipse(cr, 0, -3, 100, 13, {60, 40, 30, 80});
}

// Legs, then socks, then shoes, each covering the end of the one before. The tops at y = -114
// disappear under the dress, whose hem hangs to about -102 in the middle, so minaBody has to call
// this before it draws the dress.
void minaLegs(cairo_t* cr) {
    for (double side : {-1.0, 1.0}) {
        // Left edges, not centres: the legs cover -38 ... -14 and 14 ... 38, a mirrored pair.
        const double x = side < 0 ? -38 : 14;
        roundedRect(cr, x, -114, 24, 100, 10);
        fillLine(cr, kSkin, kLine, 3);
        roundedRect(cr, x, -54, 24, 38, 6);
        fillLine(cr, kWhite, kLine, 3);
        const double sx = side < 0 ? -46 : 8;
        roundedRect(cr, sx, -26, 38, 22, 10);
        fillLine(cr, kShoe, kLine, 3);
        // The glint sits towards the outer side of each shoe, at x = -34 and x = 34.
        ellipse(cr, sx + (side < 0 ? 12 : 26), -20, 6, 3);
        setColor(cr, withAlpha(kWhite, 0.5));
        cairo_fill(cr);
    }
}

// Only traces the outline and draws nothing, so that minaBody can use it once for the fill and
// once for the stroke.
void minaDressPath(cairo_t* cr) {
    cairo_move_to(cr, -44, -268);
    cairo_curve_to(cr, -56, -266, -60, -252, -60, -236);
    cairo_line_to(cr, -96, -114);
    cairo_curve_to(cr, -60, -98, 60, -98, 96, -114);
    cairo_line_to(cr, 60, -236);
    cairo_curve_to(cr, 60, -252, 56, -266, 44, -268);
    cairo_close_path(cr);
}

void minaCamera(cairo_t* cr) {
    // Strap first: it goes round her neck and hangs the camera on her chest.
    for (double side : {-1.0, 1.0}) {
        // The strap is stroked twice, 10 wide in the line colour and then 5 wide in leather, which
        // leaves a rim of 2.5 on each side. An open line has no inside to fill, so fillLine would
        // not do.
        cairo_move_to(cr, side * 30, -266);
        cairo_line_to(cr, side * 28, -214);
        strokeRound(cr, kLine, 10);
        cairo_move_to(cr, side * 30, -266);
        cairo_line_to(cr, side * 28, -214);
        strokeRound(cr, kLeather, 5);
    }
    roundedRect(cr, -40, -228, 80, 54, 11);
    setColor(cr, kPaper);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The clip keeps the coral band inside the body's rounded corners. The new path drops the
    // body's outline, so that the next fill colours the band alone.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, -40, -228, 80, 17);
    setColor(cr, kCoral);
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, kLine);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, -32, -234, 14, 7, 3);  // shutter button
    fillLine(cr, kCoral, kLine, 2.5);
    roundedRect(cr, 16, -223, 16, 9, 3);  // flash window
    fillLine(cr, {255, 238, 176, 255}, kLine, 2);
    cairo_arc(cr, 0, -198, 20, 0, 2 * M_PI);
    fillLine(cr, {214, 206, 196, 255}, kLine, 3);
    cairo_arc(cr, 0, -198, 13, 0, 2 * M_PI);
    setColor(cr, kGlass);
    cairo_fill(cr);
    cairo_arc(cr, -4, -202, 4.5, 0, 2 * M_PI);
    setColor(cr, withAlpha(kWhite, 0.9));
    cairo_fill(cr);
    // The small second glint uses the white still set for the first one.
    cairo_arc(cr, 5, -193, 2, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Works from back to front: the dress hides the tops of the legs and the foot of the neck, the
// collar covers the neckline, and the camera hangs over them all. Changing the order uncovers the
// joins.
void minaBody(cairo_t* cr) {
    minaLegs(cr);
    // The neck reaches up under her chin, so a small head tilt never shows a gap.
    roundedRect(cr, -14, -300, 28, 44, 6);
    fillLine(cr, kSkin, kLine, 3);
    // The shade lies at y -286 ... -274, just below the chin, which ends at -286 when minaHead is
    // drawn over the neck.
    ellipse(cr, 0, -280, 14, 6);
    setColor(cr, withAlpha(kSkinShade, 0.8));
    cairo_fill(cr);

    minaDressPath(cr);
    fillVertical(cr, kDressTop, kDressBottom, -268, -100);
    cairo_save(cr);
    // The ribbon is 200 wide, more than the dress at that height, so the clip has to cut it to the
    // dress's slanted sides.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, -100, -184, 200, 12);  // a coral waist ribbon
    setColor(cr, kCoral);
    cairo_fill(cr);
    // x is a factor as much as a position: each fold runs from 0.7 x to 1.2 x, so 34 goes from
    // 23.8 to 40.8 and spreads outwards with the skirt.
    for (double x : {-34.0, 34.0}) {  // soft folds of the skirt
        cairo_move_to(cr, x * 0.7, -170);
        cairo_curve_to(cr, x * 0.9, -150, x * 1.1, -130, x * 1.2, -106);
        strokeRound(cr, withAlpha(darker(kDressBottom, 0.25), 0.7), 2.5);
    }
    cairo_restore(cr);
    // cairo_save does not keep the path, and the ribbon and folds have replaced it, so the dress
    // is traced again. Stroking it now also puts the outline over the ends of the ribbon.
    minaDressPath(cr);
    setColor(cr, kLine);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // A round white collar.
    for (double side : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_translate(cr, side * 17, -262);
        // The tilt follows the side, so both halves of the collar droop outwards. The path
        // outlives the restore, and fillLine then works in Mina's own space.
        cairo_rotate(cr, side * 0.3);
        ellipse(cr, 0, 0, 19, 10);
        cairo_restore(cr);
        fillLine(cr, kWhite, kLine, 2.5);
    }
    minaCamera(cr);
}

// One arm hanging from its shoulder; `angle` (radians, clockwise on screen) swings it about
// the shoulder, for poses drawn in one piece.
void minaArm(cairo_t* cr, double side, double angle = 0) {
    // side is -1 or 1. Moving the origin to the shoulder makes it the pivot. At rest the right
    // hand is at (73, -148); with the angle -2.3 used for waving it comes to about (116, -321),
    // beside her head.
    cairo_save(cr);
    cairo_translate(cr, side * kShoulderX, kShoulderY);
    cairo_rotate(cr, angle);
    const double handX = side * 17, handY = 96;
    cairo_move_to(cr, 0, 4);
    cairo_line_to(cr, handX * 0.95, handY - 8);
    // All the dark shapes come first, then the skin on top, so no line crosses the wrist. 28
    // against 21 for the arm and 16 against 12.5 for the hand both leave a rim of 3.5.
    strokeRound(cr, kLine, 28);
    cairo_arc(cr, handX, handY, 16, 0, 2 * M_PI);
    setColor(cr, kLine);
    cairo_fill(cr);
    cairo_move_to(cr, 0, 4);
    cairo_line_to(cr, handX * 0.95, handY - 8);
    strokeRound(cr, kSkin, 21);
    cairo_arc(cr, handX, handY, 12.5, 0, 2 * M_PI);
    setColor(cr, kSkin);
    cairo_fill(cr);
    // Drawn last and inside the turned space, so the sleeve swings with the arm and hides its
    // round upper end at any angle.
    ellipse(cr, side * -2, 6, 22, 20);  // puff sleeve
    fillVertical(cr, kDressTop, lighter(kDressBottom, 0.1), -14, 26);
    setColor(cr, kLine);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Has to be drawn before the body and head, which cover its middle. The edge of the nape rises to
// y = -312 at the centre, above the chin at -286, so it stays behind the face.
void minaHairBack(cairo_t* cr) {
    cairo_move_to(cr, -100, -300);
    cairo_curve_to(cr, -118, -360, -112, -440, -60, -460);
    cairo_curve_to(cr, -20, -472, 20, -472, 60, -460);
    cairo_curve_to(cr, 112, -440, 118, -360, 100, -300);
    cairo_curve_to(cr, 94, -288, 82, -286, 72, -294);
    // The nape curves up out of sight behind her face.
    cairo_curve_to(cr, 40, -318, -40, -318, -72, -294);
    cairo_curve_to(cr, -82, -286, -94, -288, -100, -300);
    cairo_close_path(cr);
    fillVertical(cr, kHairDark, darker(kHairDark, 0.1), -470, -290);
    setColor(cr, kLine);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Ten points, 36 degrees apart, starting at the top and alternating between r and r * inner: r =
// 12 with inner 0.5 puts the notches at 6. It leaves a closed path for the caller to fill.
void star(cairo_t* cr, double cx, double cy, double r, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? r * inner : r;
        if (i == 0) {
            cairo_move_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
        } else {
            cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
        }
    }
    cairo_close_path(cr);
}

// The ears come first so that the face covers their inner halves, and the fringe comes after the
// face. Eyes and mouth are left out on purpose of this routine: they are parts of their own and go
// on top.
void minaHead(cairo_t* cr) {
    for (double side : {-1.0, 1.0}) {
        ellipse(cr, side * 85, -354, 11, 15);
        fillLine(cr, kSkin, kLine, 3);
    }
    ellipse(cr, 0, -364, 86, 78);
    {
        // The inner circle sits up and to the left of the face's centre, which places the
        // brightest skin there.
        cairo_pattern_t* g = cairo_pattern_create_radial(-20, -390, 10, 0, -364, 95);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.91, 0.84);
        cairo_pattern_add_color_stop_rgb(g, 1, kSkin.r / 255.0, 0.86, 0.78);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
    }
    setColor(cr, kLine);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    for (double side : {-1.0, 1.0}) {
        softEllipse(cr, side * 52, -326, 18, 10, withAlpha(kCoral, 0.45));
    }

    // The bob's fringe, cut in soft scallops, with a lock falling on each cheek.
    cairo_move_to(cr, -96, -318);
    cairo_curve_to(cr, -104, -380, -80, -462, 0, -466);
    cairo_curve_to(cr, 80, -462, 104, -380, 96, -318);
    cairo_curve_to(cr, 90, -330, 84, -352, 82, -372);
    cairo_curve_to(cr, 70, -392, 54, -398, 44, -386);
    cairo_curve_to(cr, 34, -398, 14, -402, 2, -388);
    cairo_curve_to(cr, -10, -400, -34, -400, -44, -388);
    cairo_curve_to(cr, -56, -398, -74, -392, -82, -372);
    cairo_curve_to(cr, -84, -352, -90, -330, -96, -318);
    cairo_close_path(cr);
    fillVertical(cr, kHair, kHairDark, -466, -320);
    setColor(cr, kLine);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Two strokes of shine follow the crown. The left one is longer and thicker, in keeping with
    // the light on the face.
    cairo_move_to(cr, -58, -438);
    cairo_curve_to(cr, -44, -450, -26, -455, -10, -455);
    strokeRound(cr, withAlpha(kHairShine, 0.9), 6);
    cairo_move_to(cr, 22, -452);
    cairo_curve_to(cr, 34, -450, 44, -446, 52, -440);
    strokeRound(cr, withAlpha(kHairShine, 0.9), 5);
    // A little tuft that will not lie flat.
    cairo_move_to(cr, 2, -464);
    // With its stroke the tuft reaches about y = -481, just within the top of the "head" rectangle
    // at -484. A taller one would be cut off in the frame.
    cairo_curve_to(cr, 2, -478, 16, -484, 24, -474);
    strokeRound(cr, kLine, 4);
    // Her gold star hair clip.
    star(cr, -62, -408, 12, 0.5);
    fillLine(cr, kGold, kLine, 2.5);
}

// Draws both eyes with their brows. Lashes are mirrored through side, while the glints have the
// same offset in both eyes, as light from one direction would.
void minaEyes(cairo_t* cr, bool open) {
    for (double side : {-1.0, 1.0}) {
        const double x = side * 34, y = -346;
        if (open) {
            ellipse(cr, x, y, 14.5, 19.5);
            setColor(cr, kEye);
            cairo_fill_preserve(cr);
            cairo_save(cr);
            // cairo_clip takes over the path kept by the fill, so the brown glow cannot spill out
            // of the eye. The restore lifts the clip before the lid and brows, which lie outside
            // it.
            cairo_clip(cr);
            softEllipse(cr, x, y + 12, 14, 12, kEyeLight);
            cairo_restore(cr);
            cairo_arc(cr, x + 4, y - 7, 5.5, 0, 2 * M_PI);
            setColor(cr, kWhite);
            cairo_fill(cr);
            cairo_arc(cr, x - 4, y + 8, 2.5, 0, 2 * M_PI);
            cairo_fill(cr);
            // With y growing downwards, angles between pi and 2 pi run over the top, so this arc
            // is the upper lid.
            cairo_arc(cr, x, y + 3, 17, M_PI * 1.15, M_PI * 1.85);
            strokeRound(cr, kLine, 4.5);
            cairo_move_to(cr, x + side * 15, y - 6);
            cairo_line_to(cr, x + side * 20, y - 8);
            strokeRound(cr, kLine, 3);
            // Soft raised brows keep her looking pleased, never cross.
            cairo_move_to(cr, x - 10, y - 25);
            cairo_curve_to(cr, x - 4, y - 30, x + 4, y - 30, x + 10, y - 25);
            strokeRound(cr, withAlpha(kHairDark, 0.9), 3.5);
        } else {
            // The closed lid sags to y + 6 in the middle. The brows below use the same coordinates
            // as for the open eye, so a blink moves nothing but the eyes.
            cairo_move_to(cr, x - 15, y);
            cairo_curve_to(cr, x - 8, y + 8, x + 8, y + 8, x + 15, y);
            strokeRound(cr, kLine, 4);
            cairo_move_to(cr, x + side * 14, y + 1);
            cairo_line_to(cr, x + side * 19, y - 1);
            strokeRound(cr, kLine, 3);
            cairo_move_to(cr, x - 10, y - 25);
            cairo_curve_to(cr, x - 4, y - 30, x + 4, y - 30, x + 10, y - 25);
            strokeRound(cr, withAlpha(kHairDark, 0.9), 3.5);
        }
    }
}

// Picks one of two outlines and then colours either in the same way, with the tongue cut to that
// outline.
void minaMouth(cairo_t* cr, bool open) {
    if (open) {
        ellipse(cr, 0, -305, 9, 10);
    } else {
        cairo_move_to(cr, -15, -312);
        cairo_curve_to(cr, -9, -295, 9, -295, 15, -312);
        // Closing the curve draws a straight upper lip from corner to corner.
        cairo_close_path(cr);
    }
    setColor(cr, kMouth);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The clip cuts the tongue to the mouth: when open, the tongue reaches down to y = -292 but
    // the mouth ends at -295. The new path keeps the mouth itself from being filled again in the
    // tongue's colour.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    ellipse(cr, 0, open ? -297 : -300, 8, 5);
    setColor(cr, kTongue);
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, kLine);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The whole of her, back to front; `wave` raises her right hand (the viewer's right).
void minaFull(cairo_t* cr, bool eyesOpen, bool mouthOpen, bool wave) {
    // Draws her in one piece for the cover pictures. The last branch of drawMina follows the same
    // order with some parts optional, so a change in the layering belongs in both.
    minaShadow(cr);
    minaHairBack(cr);
    minaBody(cr);
    minaArm(cr, -1);
    minaArm(cr, 1, wave ? -2.3 : 0);
    minaHead(cr);
    minaEyes(cr, eyesOpen);
    minaMouth(cr, mouthOpen);
}

void minaPortrait(cairo_t* cr) {
    // Centre and radius match the "portrait" rectangle, 260 units square around (0, -360), which
    // leaves 4 units around the disc.
    const double cx = 0, cy = -360, r = 126;
    softEllipse(cr, cx, cy + 6, r + 4, r + 4, {0, 0, 0, 70});
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_save(cr);
    // Clipping at r - 10 leaves a white ring 10 wide. What lies below y = -244, such as her skirt
    // and hands, is cut away, and for that reason the ground shadow is not drawn.
    cairo_arc(cr, cx, cy, r - 10, 0, 2 * M_PI);
    cairo_clip(cr);
    // cairo_clip used up the circle, so it is traced again for the background.
    cairo_arc(cr, cx, cy, r - 10, 0, 2 * M_PI);
    fillVertical(cr, lighter(kCoralLight, 0.5), kCoralLight, cy - r, cy + r);
    // fillVertical leaves the path in place; without this the disc would be filled again together
    // with the hair.
    cairo_new_path(cr);
    minaHairBack(cr);
    minaBody(cr);
    minaArm(cr, -1);
    minaArm(cr, 1);
    minaHead(cr);
    minaEyes(cr, true);
    minaMouth(cr, false);
    cairo_restore(cr);
}

// Shows one named rectangle of her space in the frame. An unknown name is reported together with
// the known ones, in alphabetical order because the map is sorted, and nothing is drawn.
void drawMina(cairo_t* cr, const ArtParams& p) {
    const std::string part = p.text("part", "full");
    const auto found = minaParts().find(part);
    if (found == minaParts().end()) {
        std::string known;
        for (const auto& [name, rect] : minaParts()) {
            known += (known.empty() ? "" : ", ") + name;
        }
        p.error("part", "unknown part \"" + part + "\" (known: " + known + ")");
        return;
    }
    const MinaRect& r = found->second;
    const double fit = std::min(p.width() / r.width(), p.height() / r.height());
    // By default the part fills the frame. Parts that are to be put together again need one common
    // scale, since each would otherwise be enlarged by its own fit.
    const double s = p.number("scale", fit);
    // The steps take effect from the last to the first: the rectangle's centre moves to the
    // origin, is scaled, and lands in the middle of the frame. For "head" in a 224 x 204 frame the
    // fit is 1, and the frame's centre shows the point (0, -382).
    cairo_translate(cr, p.width() / 2.0, p.height() / 2.0);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -(r.x0 + r.x1) / 2, -(r.y0 + r.y1) / 2);

    if (part == "shadow") {
        minaShadow(cr);
    } else if (part == "body") {
        minaBody(cr);
    } else if (part == "arm_left" || part == "arm_right") {
        minaArm(cr, part == "arm_left" ? -1 : 1);
    } else if (part == "hair_back") {
        minaHairBack(cr);
    } else if (part == "head") {
        minaHead(cr);
    } else if (part == "eyes_open" || part == "eyes_closed") {
        // The name itself answers the open or closed question, and the same goes for the arms and
        // mouths around it.
        minaEyes(cr, part == "eyes_open");
    } else if (part == "mouth_smile" || part == "mouth_open") {
        minaMouth(cr, part == "mouth_open");
    } else if (part == "portrait") {
        minaPortrait(cr);
    } else {
        // Bones that move on their own (a waving arm, blinking eyes) can be left out.
        const bool arm = p.number("armRight", 1) != 0, eyes = p.number("eyes", 1) != 0;
        // Here part is "full" or "wave". Waving also opens the mouth, and armRight 0 leaves out
        // the raised arm just as it does the hanging one.
        const bool wave = part == "wave";
        minaShadow(cr);
        minaHairBack(cr);
        minaBody(cr);
        minaArm(cr, -1);
        if (arm) {
            minaArm(cr, 1, wave ? -2.3 : 0);
        }
        minaHead(cr);
        if (eyes) {
            minaEyes(cr, true);
        }
        minaMouth(cr, wave);
    }
}

// ---- props -----------------------------------------------------------------------------------

// The "there is more" arrow of the text box: a rounded triangle pointing down.
void drawArrow(cairo_t* cr, const ArtParams& p) {
    // The white border is stroked first and the fill then covers its inner half, so 3.5 of the 7
    // units remain visible around the triangle.
    fitDesign(cr, p, 40, 34);
    cairo_move_to(cr, 6, 7);
    cairo_line_to(cr, 34, 7);
    cairo_line_to(cr, 20, 29);
    cairo_close_path(cr);
    const Color4B color = p.color("color", kGold);
    setColor(cr, p.color("border", kWhite));
    cairo_set_line_width(cr, 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    fillVertical(cr, lighter(color, 0.3), color, 7, 29);
    // fillVertical keeps the path, so it is cleared before the context goes back to the caller.
    cairo_new_path(cr);
}

// A round or oval spot filling the frame: shadows, dots, glows. soft 1 fades to the edge.
void drawBlob(cairo_t* cr, const ArtParams& p) {
    const Color4B c = p.color("color", {0, 0, 0, 70});
    const double w = p.width(), h = p.height();
    // A soft spot has no edge to outline, so the border settings are ignored on this path.
    if (p.number("soft", 0) != 0) {
        softEllipse(cr, w / 2, h / 2, w / 2, h / 2, c);
        return;
    }
    const double bw = std::max(0.0, p.number("borderWidth", 0));
    // The radius gives up half the border, so that the stroke stays in the frame, and half a pixel
    // more for the smoothed edge. In a frame 100 wide with a border of 6 it is 46.5, and the
    // stroke ends at 49.5.
    ellipse(cr, w / 2, h / 2, (w - bw) / 2 - 0.5, (h - bw) / 2 - 0.5);
    if (bw > 0) {
        fillLine(cr, c, p.color("border", kInk), bw);
    } else {
        setColor(cr, c);
        cairo_fill(cr);
    }
}

// Runs from the tip at the bottom up the left side, through the dip at (50, 18), and down the
// right side as its mirror image. It only traces; drawShape does the colouring.
void heartPath(cairo_t* cr) {  // in a 100 x 90 space
    cairo_move_to(cr, 50, 84);
    cairo_curve_to(cr, 20, 62, 4, 46, 4, 28);
    cairo_curve_to(cr, 4, 12, 16, 4, 29, 4);
    cairo_curve_to(cr, 39, 4, 46, 10, 50, 18);
    cairo_curve_to(cr, 54, 10, 61, 4, 71, 4);
    cairo_curve_to(cr, 84, 4, 96, 12, 96, 28);
    cairo_curve_to(cr, 96, 46, 80, 62, 50, 84);
    cairo_close_path(cr);
}

// Small shapes that float and twinkle: heart, star, sparkle, butterfly_body.
void drawShape(cairo_t* cr, const ArtParams& p) {
    // Each branch fits its own design space, so widths such as borderWidth are in design units: 6
    // on a heart in a 200 x 180 frame comes out 12 wide. border and borderWidth take effect for
    // the heart and the star only.
    const std::string shape = p.text("shape", "heart");
    const Color4B color = p.color("color", kCoral);
    const Color4B line = p.color("border", kWhite);
    const double lw = p.number("borderWidth", 6);
    if (shape == "heart") {
        fitDesign(cr, p, 100, 90);
        heartPath(cr);
        fillLine(cr, color, line, lw);
        cairo_move_to(cr, 24, 20);
        cairo_curve_to(cr, 18, 24, 16, 30, 17, 36);
        strokeRound(cr, withAlpha(kWhite, 0.7), 6);
    } else if (shape == "star") {
        fitDesign(cr, p, 100, 100);
        // The centre sits at 54 because a star reaches further up than down: its points span y 10
        // to about 90, which puts it in the middle of the 100 units.
        star(cr, 50, 54, 44, 0.48);
        fillLine(cr, color, line, lw);
    } else if (shape == "sparkle") {
        fitDesign(cr, p, 100, 100);
        cairo_move_to(cr, 50, 2);
        // The control points lie close to the centre, which pulls the four sides inwards and
        // leaves long thin tips.
        cairo_curve_to(cr, 54, 40, 60, 46, 98, 50);
        cairo_curve_to(cr, 60, 54, 54, 60, 50, 98);
        cairo_curve_to(cr, 46, 60, 40, 54, 2, 50);
        cairo_curve_to(cr, 40, 46, 46, 40, 50, 2);
        cairo_close_path(cr);
        setColor(cr, color);
        cairo_fill(cr);
    } else if (shape == "butterfly_body") {
        fitDesign(cr, p, 40, 100);
        // The feelers go first: they start at y = 30 inside the head's circle, which is drawn last
        // and hides their ends.
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, 20 + side * 2, 30);
            cairo_curve_to(cr, 20 + side * 4, 16, 20 + side * 10, 8, 20 + side * 15, 6);
            strokeRound(cr, kInk, 3);
            cairo_arc(cr, 20 + side * 15, 6, 3.5, 0, 2 * M_PI);
            setColor(cr, kInk);
            cairo_fill(cr);
        }
        ellipse(cr, 20, 58, 7, 30);
        fillLine(cr, color, kInk, 2.5);
        cairo_arc(cr, 20, 30, 7, 0, 2 * M_PI);
        fillLine(cr, color, kInk, 2.5);
    } else if (shape == "pin") {  // a clothespin, seen from the front
        // The design space changes with the shape, 28 x 52 here, so a tall narrow frame is well
        // filled.
        fitDesign(cr, p, 28, 52);
        roundedRect(cr, 4, 2, 20, 48, 6);
        fillLine(cr, color, kInk, 2.5);
        cairo_move_to(cr, 14, 6);
        cairo_line_to(cr, 14, 46);
        strokeRound(cr, withAlpha(kInk, 0.6), 2);
        cairo_arc(cr, 14, 24, 4, 0, 2 * M_PI);
        setColor(cr, kWhite);
        cairo_fill(cr);
    } else {
        // Nothing is drawn for an unknown name. The list in the message is written by hand and has
        // to grow with the branches above.
        p.error("shape", "unknown shape \"" + shape +
                             "\" (known: heart, star, sparkle, butterfly_body, pin)");
    }
}

// One butterfly wing, the right one (mirror 1 draws the left): a big upper lobe and a small
// lower one, joined at the body, with spots.
void drawWing(cairo_t* cr, const ArtParams& p) {
    fitDesign(cr, p, 100, 120);
    if (p.number("mirror", 0) != 0) {
        // Maps x to 100 - x, so the joint at x = 4 moves to 96. The 100 is the design width, so
        // this has to follow fitDesign.
        cairo_translate(cr, 100, 0);
        cairo_scale(cr, -1, 1);
    }
    const Color4B color = p.color("color", kCoral);
    const Color4B accent = p.color("accent", kGold);
    cairo_move_to(cr, 4, 62);
    cairo_curve_to(cr, 10, 30, 40, 4, 72, 6);
    cairo_curve_to(cr, 96, 8, 100, 34, 86, 52);
    cairo_curve_to(cr, 76, 64, 40, 66, 4, 62);
    cairo_close_path(cr);
    cairo_move_to(cr, 4, 64);
    cairo_curve_to(cr, 34, 68, 66, 74, 66, 96);
    cairo_curve_to(cr, 66, 112, 46, 118, 32, 110);
    cairo_curve_to(cr, 16, 100, 6, 84, 4, 64);
    cairo_close_path(cr);
    // Both lobes are in one path and share a single gradient from y 6 to 116, so the shading runs
    // on from the upper lobe into the lower. The stroke below then outlines both at once.
    fillVertical(cr, lighter(color, 0.15), color, 6, 116);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    ellipse(cr, 60, 32, 16, 12);
    setColor(cr, accent);
    cairo_fill(cr);
    cairo_arc(cr, 80, 24, 6, 0, 2 * M_PI);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_arc(cr, 44, 92, 9, 0, 2 * M_PI);
    setColor(cr, accent);
    cairo_fill(cr);
}

// A length of twine sagging between two tacks at the frame's top corners; sag is how far its
// middle hangs below the ends, in pixels.
void drawString(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    // A cubic whose two control points hang 4/3 of the sag below its ends passes exactly one sag
    // below them in the middle. In a frame 60 high the default sag is 30: the control points lie
    // at y = 47 and the middle at 37. The upper limit keeps the twine above the bottom edge.
    const double sag = std::clamp(p.number("sag", h * 0.5), 0.0, h - 8);
    const double y = 7;
    cairo_move_to(cr, 7, y);
    // A quadratic through the middle point, written as the equivalent cubic.
    cairo_curve_to(cr, 7 + (w / 2 - 7) * 2 / 3, y + sag * 4 / 3, w - 7 - (w / 2 - 7) * 2 / 3,
                   y + sag * 4 / 3, w - 7, y);
    strokeRound(cr, withAlpha(kInk, 0.9), 3.5);
    // The tacks come after the twine and cover its ends.
    for (double x : {7.0, w - 7}) {
        cairo_arc(cr, x, y, 5.5, 0, 2 * M_PI);
        fillLine(cr, p.color("color", kCoral), kInk, 2);
    }
}

// The game's little instant camera, front view, with its print slot at the bottom.
void cameraAt(cairo_t* cr, Color4B band) {
    // Draws in a 120 x 106 space that the caller has set up, shared by drawCamera and the cover
    // pictures. The viewfinder hump goes before the body, which hides its lower part.
    softEllipse(cr, 60, 98, 52, 6, {0, 0, 0, 60});
    roundedRect(cr, 30, 8, 36, 16, 6);  // viewfinder hump
    fillLine(cr, kPaperDark, kInk, 3);
    roundedRect(cr, 6, 18, 108, 76, 16);
    setColor(cr, kPaper);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The band and the lower strip are 120 wide while the body covers only x 6 ... 114, so the
    // clip trims them to its rounded sides. The strip covers y 80 ... 94, with the print slot in
    // its middle at 87.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 18, 120, 22);
    setColor(cr, band);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 80, 120, 14);
    setColor(cr, kPaperDark);
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 30, 87);  // print slot
    cairo_line_to(cr, 90, 87);
    strokeRound(cr, kInk, 3.5);
    roundedRect(cr, 84, 24, 20, 11, 3);  // flash
    fillLine(cr, {255, 238, 176, 255}, kInk, 2.5);
    roundedRect(cr, 14, 10, 16, 9, 3);  // shutter button
    fillLine(cr, band, kInk, 2.5);
    cairo_arc(cr, 60, 56, 25, 0, 2 * M_PI);
    fillLine(cr, {218, 210, 200, 255}, kInk, 3.5);
    cairo_arc(cr, 60, 56, 16, 0, 2 * M_PI);
    fillLine(cr, kGlass, kInk, 2);
    cairo_arc(cr, 54, 50, 5.5, 0, 2 * M_PI);
    setColor(cr, withAlpha(kWhite, 0.9));
    cairo_fill(cr);
    cairo_arc(cr, 66, 62, 2.5, 0, 2 * M_PI);
    cairo_fill(cr);
}

void drawCamera(cairo_t* cr, const ArtParams& p) {
    // The design height of 106 leaves room for the shadow, whose lower edge is at 104.
    fitDesign(cr, p, 120, 106);
    cameraAt(cr, p.color("color", kCoral));
}

// The camera's flash: a warm glow with rays.
void drawFlash(cairo_t* cr, const ArtParams& p) {
    // The radius comes from the shorter side, so the glow stays round and centred in an oblong
    // frame.
    const double w = p.width(), h = p.height(), r = std::min(w, h) / 2;
    const Color4B c = p.color("color", {255, 236, 170, 255});
    softEllipse(cr, w / 2, h / 2, r, r, c);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Eight rays, 45 degrees apart, alternately long and short. They start at 0.25 r, under the
    // white core of 0.28 r drawn afterwards, and are collected in one path for a single stroke.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const double len = (i % 2 ? 0.62 : 0.95) * r;
        cairo_move_to(cr, std::cos(a) * r * 0.25, std::sin(a) * r * 0.25);
        cairo_line_to(cr, std::cos(a) * len, std::sin(a) * len);
    }
    // The width follows the size but never drops below 2: a radius of 50 gives 4, and a radius of
    // 20 would give 1.6 and gets 2.
    strokeRound(cr, withAlpha(kWhite, 0.9), std::max(2.0, r * 0.08));
    cairo_restore(cr);
    cairo_arc(cr, w / 2, h / 2, r * 0.28, 0, 2 * M_PI);
    setColor(cr, kWhite);
    cairo_fill(cr);
}

// What a print shows, drawn in the picture window (x, y, w, h).
void scene(cairo_t* cr, const std::string& name, double x, double y, double w, double h) {
    // The positions are fractions of the window, so a picture can be drawn at any size, and
    // whatever runs over the edge is clipped. A name that is not known gives the hills and no
    // error.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    if (name == "blank") {  // a print still developing
        cairo_rectangle(cr, x, y, w, h);
        fillVertical(cr, {120, 112, 104, 255}, {92, 86, 80, 255}, y, y + h);
    } else if (name == "sea") {
        cairo_rectangle(cr, x, y, w, h);
        fillVertical(cr, {158, 210, 228, 255}, {226, 240, 238, 255}, y, y + h * 0.55);
        // fillVertical leaves its rectangle behind as the path. Without the new path the sky would
        // be painted again with the water's colours.
        cairo_new_path(cr);
        cairo_rectangle(cr, x, y + h * 0.55, w, h * 0.3);
        fillVertical(cr, {86, 168, 172, 255}, {60, 134, 144, 255}, y + h * 0.55, y + h * 0.85);
        cairo_new_path(cr);
        // The sand starts at 0.83 of the height while the water ends at 0.85, an overlap that
        // leaves no seam.
        cairo_rectangle(cr, x, y + h * 0.83, w, h * 0.2);
        setColor(cr, {240, 216, 170, 255});
        cairo_fill(cr);
        cairo_arc(cr, x + w * 0.75, y + h * 0.25, h * 0.11, 0, 2 * M_PI);
        setColor(cr, {255, 244, 214, 255});
        cairo_fill(cr);
        cairo_move_to(cr, x + w * 0.34, y + h * 0.26);  // a little sail
        cairo_line_to(cr, x + w * 0.34, y + h * 0.58);
        cairo_line_to(cr, x + w * 0.18, y + h * 0.58);
        cairo_close_path(cr);
        setColor(cr, kWhite);
        cairo_fill(cr);
        cairo_move_to(cr, x + w * 0.14, y + h * 0.6);
        cairo_line_to(cr, x + w * 0.42, y + h * 0.6);
        cairo_line_to(cr, x + w * 0.38, y + h * 0.66);
        cairo_line_to(cr, x + w * 0.18, y + h * 0.66);
        cairo_close_path(cr);
        setColor(cr, kCoral);
        cairo_fill(cr);
    } else if (name == "flower") {
        cairo_rectangle(cr, x, y, w, h);
        fillVertical(cr, {252, 228, 214, 255}, {246, 206, 190, 255}, y, y + h);
        cairo_new_path(cr);
        // The radius depends on the height alone, so the petals stay round in a window that is not
        // square.
        const double cx = x + w * 0.5, cy = y + h * 0.44, r = h * 0.2;
        cairo_move_to(cr, cx, cy + r);
        // The stem is drawn before the petals, which cover its upper end, and runs to 1.1 h so
        // that its round cap falls outside the window.
        cairo_curve_to(cr, cx + 2, cy + r * 2, cx - 4, y + h * 0.9, cx - 2, y + h * 1.1);
        strokeRound(cr, kLeaf, std::max(2.0, h * 0.05));
        ellipse(cr, cx + r * 0.9, cy + r * 1.9, r * 0.6, r * 0.25);
        setColor(cr, kLeaf);
        cairo_fill(cr);
        // Six petals in alternating colours. Their centres are 0.8 r apart and each has a radius
        // of 0.6 r, so neighbours overlap; the gold centre covers the gap where they meet.
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3;
            ellipse(cr, cx + std::cos(a) * r * 0.8, cy + std::sin(a) * r * 0.8, r * 0.6, r * 0.6);
            setColor(cr, i % 2 ? kCoral : kCoralLight);
            cairo_fill(cr);
        }
        cairo_arc(cr, cx, cy, r * 0.5, 0, 2 * M_PI);
        setColor(cr, kGold);
        cairo_fill(cr);
    } else if (name == "cat") {
        cairo_rectangle(cr, x, y, w, h);
        fillVertical(cr, {236, 226, 206, 255}, {214, 198, 172, 255}, y, y + h);
        cairo_new_path(cr);
        const double cx = x + w * 0.5, cy = y + h * 0.6, r = h * 0.26;
        // The ears come before the head, which hides their lower corners.
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, cx + side * r * 0.9, cy - r * 0.3);
            cairo_line_to(cr, cx + side * r * 0.8, cy - r * 1.25);
            cairo_line_to(cr, cx + side * r * 0.25, cy - r * 0.8);
            cairo_close_path(cr);
            setColor(cr, {236, 160, 96, 255});
            cairo_fill(cr);
        }
        ellipse(cr, cx, cy, r, r * 0.85);
        setColor(cr, {236, 160, 96, 255});
        cairo_fill(cr);
        for (double side : {-1.0, 1.0}) {
            cairo_arc(cr, cx + side * r * 0.38, cy - r * 0.1, r * 0.1, 0, 2 * M_PI);
            setColor(cr, kInk);
            cairo_fill(cr);
        }
        cairo_move_to(cr, cx - r * 0.14, cy + r * 0.2);
        cairo_curve_to(cr, cx - r * 0.05, cy + r * 0.32, cx + r * 0.05, cy + r * 0.32,
                       cx + r * 0.14, cy + r * 0.2);
        strokeRound(cr, kInk, std::max(1.5, h * 0.025));
    } else {  // "hills", the default
        cairo_rectangle(cr, x, y, w, h);
        fillVertical(cr, {166, 214, 232, 255}, {232, 244, 240, 255}, y, y + h * 0.7);
        cairo_new_path(cr);
        cairo_arc(cr, x + w * 0.72, y + h * 0.28, h * 0.12, 0, 2 * M_PI);
        setColor(cr, kGold);
        cairo_fill(cr);
        // Both hills are ellipses centred below the window, so only their tops show: the first
        // peaks at 0.6 h, the second at 0.68 h.
        ellipse(cr, x + w * 0.2, y + h * 1.05, w * 0.6, h * 0.45);
        setColor(cr, {150, 196, 120, 255});
        cairo_fill(cr);
        ellipse(cr, x + w * 0.85, y + h * 1.1, w * 0.55, h * 0.42);
        setColor(cr, kLeaf);
        cairo_fill(cr);
        cairo_arc(cr, x + w * 0.3, y + h * 0.58, h * 0.1, 0, 2 * M_PI);
        setColor(cr, {96, 150, 84, 255});
        cairo_fill(cr);
        // The trunk is 0.03 h wide, so half of that is taken off to centre it under the tree's
        // crown. It starts at 0.62 h, inside the crown, so the two join.
        cairo_rectangle(cr, x + w * 0.3 - h * 0.015, y + h * 0.62, h * 0.03, h * 0.12);
        setColor(cr, {140, 100, 70, 255});
        cairo_fill(cr);
    }
    // Lifts the clip, which printAt needs for the tape that lies outside the picture.
    cairo_restore(cr);
}

// A white instant print with a picture and an optional strip of washi tape, in a 100 x 120
// space (the bottom margin is wider, as on real instant prints).
void printAt(cairo_t* cr, const std::string& picture, bool tape, Color4B tapeColor) {
    // The card covers 4 ... 96 by 4 ... 112 and the picture 12 ... 88 both ways, which leaves
    // margins of 8 at the top and sides and 24 at the bottom.
    softEllipse(cr, 50, 114, 50, 8, {0, 0, 0, 50});
    roundedRect(cr, 4, 4, 92, 108, 4);
    setColor(cr, kWhite);
    cairo_fill_preserve(cr);
    setColor(cr, kPaperDark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    scene(cr, picture, 12, 12, 76, 76);
    if (tape) {
        // The tape goes on after the picture and straddles the card's upper edge, y -1 to 13
        // before its slight tilt. It is partly transparent, so the card shows through.
        cairo_save(cr);
        cairo_translate(cr, 50, 6);
        cairo_rotate(cr, -0.08);
        cairo_rectangle(cr, -22, -7, 44, 14);
        setColor(cr, withAlpha(tapeColor, 0.7));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void drawPhoto(cairo_t* cr, const ArtParams& p) {
    fitDesign(cr, p, 100, 120);
    // Untaped hills when nothing is given. The picture's name goes straight to scene, so a
    // misspelt one also shows the hills.
    printAt(cr, p.text("picture", "hills"), p.number("tape", 0) != 0, p.color("tapeColor", kTeal));
}

// A plain page of the album: the paper colour with a soft darker rim, for full-screen backs.
void drawPaper(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const Color4B c = p.color("color", kPaper);
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, c);
    cairo_fill(cr);
    // The middle stays clear up to 0.3 of the shorter side, and the rim colour is full at 0.62 of
    // the longer: 192 and about 704 pixels in a 640 x 1136 frame. Beyond that cairo goes on with
    // the last colour, so the paint reaches every corner.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.45, std::min(w, h) * 0.3, w / 2,
                                                     h * 0.45, std::max(w, h) * 0.62);
    const Color4B rim = p.color("rim", kPaperDark);
    cairo_pattern_add_color_stop_rgba(g, 0, rim.r / 255.0, rim.g / 255.0, rim.b / 255.0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, rim.r / 255.0, rim.g / 255.0, rim.b / 255.0, 1);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// An open photo album: two cream pages on a coral cover, with corner mounts for two prints
// on each page (filled with pictures when "photos" is 1).
void drawAlbum(cairo_t* cr, const ArtParams& p) {
    fitDesign(cr, p, 440, 280);
    const Color4B cover = p.color("color", kCoral);
    softEllipse(cr, 220, 262, 214, 18, {0, 0, 0, 70});
    roundedRect(cr, 6, 16, 428, 244, 18);
    fillLine(cr, cover, kInk, 3.5);
    for (double side : {-1.0, 1.0}) {
        // The pages cover x 22 ... 218 and 222 ... 418. The gap of 4 around x = 220 is the fold,
        // darkened by the line drawn after both pages.
        const double x0 = side < 0 ? 22 : 222;
        cairo_move_to(cr, x0, 30);
        // The left page's edges bow upwards and the right page's downwards, so the two do not look
        // like copies.
        cairo_curve_to(cr, x0 + 60, side < 0 ? 20 : 36, x0 + 140, side < 0 ? 20 : 36, x0 + 196, 30);
        cairo_line_to(cr, x0 + 196, 240);
        cairo_curve_to(cr, x0 + 140, side < 0 ? 232 : 248, x0 + 60, side < 0 ? 232 : 248, x0, 240);
        cairo_close_path(cr);
        fillVertical(cr, kPaper, kPaperDark, 24, 250);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, 220, 28);
    cairo_line_to(cr, 220, 244);
    strokeRound(cr, withAlpha(kInk, 0.5), 3);
    const bool photos = p.number("photos", 0) != 0;
    const char* pictures[] = {"hills", "flower", "sea", "cat"};
    int n = 0;
    // Two places on each page: even ones sit higher and lean left, odd ones sit lower and lean
    // right. n also picks the picture, so this list and pictures must stay the same length.
    for (double px : {44.0, 128.0, 252.0, 336.0}) {
        const double py = n % 2 ? 120 : 60;
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_rotate(cr, (n % 2 ? 0.05 : -0.05));
        if (photos) {
            // At 0.62 the card of a print is about 57 x 67, nearly the size of the empty mount
            // drawn in the other branch.
            cairo_scale(cr, 0.62, 0.62);
            printAt(cr, pictures[n], false, kTeal);
        } else {
            roundedRect(cr, 4, 4, 57, 66, 3);
            setColor(cr, withAlpha(kPaperDark, 0.9));
            cairo_fill(cr);
            for (int corner = 0; corner < 4; ++corner) {  // photo corners
                // Bit 0 of corner picks right over left and bit 1 picks bottom over top; dx and dy
                // then point inwards. Corner 3 is (61, 70) with both legs running -12.
                const double cx = corner % 2 ? 61 : 4, cy = corner / 2 ? 70 : 4;
                const double dx = corner % 2 ? -12 : 12, dy = corner / 2 ? -12 : 12;
                cairo_move_to(cr, cx, cy);
                cairo_line_to(cr, cx + dx, cy);
                cairo_line_to(cr, cx, cy + dy);
                cairo_close_path(cr);
                setColor(cr, kInk);
                cairo_fill(cr);
            }
        }
        cairo_restore(cr);
        ++n;
    }
}

// Words on their own: lines centred in the frame, the first one larger; an outline keeps them
// readable on any background.
void drawWords(cairo_t* cr, const ArtParams& p) {
    // The first line is the heading, in big, and the others follow in small. The whole block is
    // measured before anything is drawn, because its height decides where the first line goes.
    const std::vector<std::string> lines = streamLines(p.text("text"));
    if (lines.empty()) {
        p.error("text", "the words to draw are missing");
        return;
    }
    const auto font = fontOf(p);
    // The sizes follow from each other unless given: a frame 200 high has a heading of 40 and
    // further lines of 24.8.
    const double big = p.number("fontSize", p.height() * 0.2);
    const double small = p.number("subSize", big * 0.62);
    const double gap = p.number("lineGap", 0.45);
    const Color4B fill = p.color("color", kWhite);
    const Color4B subFill = p.color("subColor", fill);
    const Color4B outline = p.color("outline", {0, 0, 0, 0});
    const double ow = p.number("outlineWidth", 0);
    double total = big;
    for (size_t i = 1; i < lines.size(); ++i) {
        total += small * (1 + gap);
    }
    // The gap below the heading is measured by big, but the loop has counted it with small, so the
    // difference is added once. With big 40, small 20, gap 0.5 and three lines the total is 40 +
    // 30 + 30 + 10 = 110.
    total += lines.size() > 1 ? big * gap - small * gap : 0;
    // y is the middle of a line, not its top. The 110 from above in a frame of 200 starts at 45,
    // so the lines are centred at 65, 115 and 145, and the block ends at 155 with 45 left below.
    double y = (p.height() - total) / 2 + big / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double size = i == 0 ? big : small;
        if (i == 1) {
            // From the middle of the heading to the middle of the second line: half of each line
            // plus the heading's gap.
            y += big / 2 + big * gap + small / 2;
        } else if (i > 1) {
            y += small * (1 + gap);
        }
        outlinedText(cr, p, font, size, lines[i], i == 0 ? fill : subFill, outline, ow,
                     p.width() / 2.0, y);
    }
}

// ---- cover pictures --------------------------------------------------------------------------

void printPlaced(cairo_t* cr, double cx, double cy, double width, double angle,
                 const std::string& picture, Color4B tape) {
    // Turns the print about its own centre, (50, 60) in the space of printAt. width stands for the
    // full 100 units, a little more than the white card.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    const double s = width / 100;
    cairo_scale(cr, s, s);
    cairo_translate(cr, -50, -60);
    printAt(cr, picture, true, tape);
    cairo_restore(cr);
}

void minaPlaced(cairo_t* cr, double cx, double feetY, double height, bool wave) {
    cairo_save(cr);
    cairo_translate(cr, cx, feetY);
    // 498 is the height of the "full" rectangle, from -484 to 14, so height includes the strip
    // below her feet. Her origin lies between the feet, which is why feetY can be used directly.
    const double s = height / 498;
    cairo_scale(cr, s, s);
    // wave is passed twice: a waving Mina also opens her mouth.
    minaFull(cr, true, wave, wave);
    cairo_restore(cr);
}

void cameraPlaced(cairo_t* cr, double cx, double cy, double width, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    const double s = width / 120;
    cairo_scale(cr, s, s);
    // Makes (60, 53), the middle of the camera's 120 x 106 space, the point that is placed and
    // turned.
    cairo_translate(cr, -60, -53);
    cameraAt(cr, kCoral);
    cairo_restore(cr);
}

void titleText(cairo_t* cr, const ArtParams& p, double size, double cx, double cy) {
    const auto font = fontOf(p);
    // Offsets and rims are shares of the size, so the title looks the same at any scale. At 112
    // the drop lies 7.8 lower with a rim of about 10, and it shows below the white rim of 9.
    const std::string title = p.text("title", "Aha Photo");
    // A soft drop first, then the white rim, then the coral letters.
    outlinedText(cr, p, font, size, title, withAlpha(kInk, 0.35), withAlpha(kInk, 0.35),
                 size * 0.09, cx, cy + size * 0.07);
    outlinedText(cr, p, font, size, title, kCoral, kWhite, size * 0.08, cx, cy);
}

// The splash (portrait) or share card (landscape): the album page with scattered prints, the
// title, a line of words and Mina waving. The frame's shape picks the arrangement.
void drawCover(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const auto font = fontOf(p);
    // The paper is laid in real pixels, before the matrix is scaled to the layout.
    albumPaper(cr, w, h);
    const std::string sub = p.text("sub", "Spot what changes in the photo!");
    // A square frame counts as portrait.
    if (h >= w) {
        // Width and height are scaled separately, so the layout always fills the frame; it keeps
        // its proportions only at 640 : 1136. All positions below are in that space.
        cairo_scale(cr, w / 640.0, h / 1136.0);
        // The order is the stacking: later prints lie over earlier ones, and Mina, drawn further
        // down, stands in front of them.
        printPlaced(cr, 150, 610, 200, -0.16, "hills", kTeal);
        printPlaced(cr, 476, 580, 190, 0.14, "sea", kGold);
        printPlaced(cr, 300, 750, 210, 0.03, "flower", kCoral);
        printPlaced(cr, 118, 900, 150, 0.2, "cat", kGold);
        cameraPlaced(cr, 500, 150, 150, 0.12);
        // The first entry spells out std::tuple so that the type of the list can be deduced; the
        // others can then be plain braces.
        for (auto [x, y, r] : {std::tuple{90.0, 150.0, 16.0},
                               {560.0, 380.0, 12.0},
                               {70.0, 420.0, 10.0},
                               {600.0, 760.0, 14.0}}) {
            star(cr, x, y, r, 0.48);
            fillLine(cr, kGold, kWhite, 3);
        }
        titleText(cr, p, 112, 320, 290);
        outlinedText(cr, p, font, 34, sub, kInk, kWhite, 4, 320, 384);
        // Her feet stand at 1096 of 1136, and at this height her hair reaches up to about 775.
        minaPlaced(cr, 486, 1096, 330, true);
        // The foot stands in the free corner left of Mina, well in from the edge; a "\n" breaks it.
        const std::vector<std::string> foot =
            splitLines(p.text("foot", "Tap the spot\nthat changed!"));
        for (size_t i = 0; i < foot.size(); ++i) {
            // Lines are 38 apart and centred as a block on 1060: two lines fall on 1041 and 1079,
            // a single one on 1060 itself.
            const double y = 1060 - 38.0 * double(foot.size() - 1) / 2 + 38.0 * double(i);
            outlinedText(cr, p, font, 30, foot[i], kTeal, kWhite, 3, 176, y);
        }
    } else {
        // The landscape layout has its own space of 1200 x 630. It has no room for the foot line,
        // so "foot" is not read here.
        cairo_scale(cr, w / 1200.0, h / 630.0);
        printPlaced(cr, 170, 240, 220, -0.15, "hills", kTeal);
        printPlaced(cr, 330, 400, 210, 0.12, "flower", kCoral);
        printPlaced(cr, 150, 500, 150, 0.22, "cat", kGold);
        printPlaced(cr, 1080, 150, 150, 0.18, "sea", kGold);
        titleText(cr, p, 120, 690, 180);
        outlinedText(cr, p, font, 40, sub, kInk, kWhite, 4, 690, 290);
        cameraPlaced(cr, 580, 470, 140, -0.1);
        minaPlaced(cr, 940, 622, 270, true);
        for (auto [x, y, r] :
             {std::tuple{470.0, 100.0, 16.0}, {1130.0, 380.0, 14.0}, {560.0, 590.0, 10.0}}) {
            star(cr, x, y, r, 0.48);
            fillLine(cr, kGold, kWhite, 3);
        }
    }
}

}  // namespace

// Makes the routines available under their names; the ones not listed, such as printAt and scene,
// are reached through char_photo, char_album and char_cover. Renaming an entry breaks whatever
// asks for the old name.
void addCharacterArt(ArtRegistry& registry) {
    registry.add("mina", drawMina);
    registry.add("char_arrow", drawArrow);
    registry.add("char_blob", drawBlob);
    registry.add("char_shape", drawShape);
    registry.add("char_wing", drawWing);
    registry.add("char_camera", drawCamera);
    registry.add("char_flash", drawFlash);
    registry.add("char_photo", drawPhoto);
    registry.add("char_paper", drawPaper);
    registry.add("char_album", drawAlbum);
    registry.add("char_string", drawString);
    registry.add("char_words", drawWords);
    registry.add("char_cover", drawCover);
}

}  // namespace eng::bake
