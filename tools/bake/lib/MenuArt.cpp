// The menus' art: raised buttons with line icons, white prints for the photo board and its
// marks, the album page, the logo, ribbons and stamps. Each routine keeps its own shadow inside
// the frame, so layouts place frames by their centre and the marks line up with the prints.
#include "tools/bake/lib/MenuArt.h"

#include "tools/bake/lib/ArtDraw.h"
#include "tools/bake/lib/ArtText.h"
#include "tools/bake/lib/ButtonFace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace eng::bake {

namespace fs = std::filesystem;

namespace {

// ---- icons -----------------------------------------------------------------------------------

// Simple rounded line drawings in a box of `s` pixels centred on (cx, cy), drawn on a grid of
// 64 units (`u` pixels each). The stroke follows the style's 3 px at 64 px, a little heavier at
// small sizes so it survives the phone's scale.
struct IconGrid {
    double s;   // the box's side in pixels
    double u;   // one unit of the 64-unit grid
    double lw;  // the stroke
};
using IconDraw = void (*)(cairo_t* cr, const IconGrid& g);

// Fills the triangle, then strokes the same path with round joins, so the corners come out soft
// and the shape grows by half the stroke. At s = 64 the stroke is 3.5 * 1.6 = 5.6 px, which adds
// 2.8 px all round.
void iconPlay(cairo_t* cr, const IconGrid& g) {
    cairo_move_to(cr, 20 * g.u, 12 * g.u);
    cairo_line_to(cr, 52 * g.u, 32 * g.u);
    cairo_line_to(cr, 20 * g.u, 52 * g.u);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, g.lw * 1.6);
    cairo_stroke(cr);
}

void iconPhotos(cairo_t* cr, const IconGrid& g) {
    // A print tilted behind a print with hills and a sun; the back one is clipped where
    // the front one lies, since the face colour under the icon is not known here.
    cairo_save(cr);
    // Under the even-odd rule the big rectangle and the front print's outline, widened by one
    // stroke, leave a clip of everything except the front print. The rectangle reaches a full box
    // past the icon on each side, so the tilted print is cut by the front print alone.
    cairo_rectangle(cr, -g.s, -g.s, 3 * g.s, 3 * g.s);
    roundedRect(cr, 16 * g.u - g.lw, 22 * g.u - g.lw, 42 * g.u + 2 * g.lw, 34 * g.u + 2 * g.lw,
                4 * g.u);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_translate(cr, 28 * g.u, 28 * g.u);
    cairo_rotate(cr, -0.22);
    roundedRect(cr, -22 * g.u, -18 * g.u, 42 * g.u, 34 * g.u, 4 * g.u);
    cairo_stroke(cr);
    // Ends the clip, the tilt and the even-odd rule together; the front print has to be drawn
    // after this or it would be clipped away itself.
    cairo_restore(cr);
    roundedRect(cr, 16 * g.u, 22 * g.u, 42 * g.u, 34 * g.u, 4 * g.u);
    cairo_stroke(cr);
    cairo_move_to(cr, 20 * g.u, 50 * g.u);
    cairo_line_to(cr, 32 * g.u, 38 * g.u);
    cairo_line_to(cr, 40 * g.u, 46 * g.u);
    cairo_line_to(cr, 46 * g.u, 40 * g.u);
    cairo_line_to(cr, 54 * g.u, 50 * g.u);
    cairo_stroke(cr);
    cairo_arc(cr, 47 * g.u, 30 * g.u, 3.5 * g.u, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The ribbon's two legs are one path with two starting points, stroked together. They stop at y =
// 26, just inside the disc's outline, whose top is at 40 - 17 = 23.
void iconMedal(cairo_t* cr, const IconGrid& g) {
    cairo_move_to(cr, 22 * g.u, 6 * g.u);
    cairo_line_to(cr, 28 * g.u, 26 * g.u);
    cairo_move_to(cr, 42 * g.u, 6 * g.u);
    cairo_line_to(cr, 36 * g.u, 26 * g.u);
    cairo_stroke(cr);
    cairo_arc(cr, 32 * g.u, 40 * g.u, 17 * g.u, 0, 2 * M_PI);
    cairo_stroke(cr);
    starPath(cr, 32 * g.u, 40.5 * g.u, 9 * g.u, 4 * g.u);
    cairo_fill(cr);
}

void iconQuestion(cairo_t* cr, const IconGrid& g) {
    cairo_arc(cr, 32 * g.u, 32 * g.u, 26 * g.u, 0, 2 * M_PI);
    cairo_stroke(cr);
    // The hook runs clockwise on screen from just above the left side, over the top and round to
    // the lower right. The line then joins that end, near (35.9, 32.6), to the stem's foot at (32,
    // 38).
    cairo_arc(cr, 32 * g.u, 25 * g.u, 8.5 * g.u, M_PI * 1.05, M_PI * 2.35);
    cairo_line_to(cr, 32 * g.u, 38 * g.u);
    cairo_stroke(cr);
    // The dot's radius follows the stroke and not the grid, so it keeps its weight beside the
    // lines when the stroke is held at its minimum in small icons.
    cairo_arc(cr, 32 * g.u, 47 * g.u, g.lw * 0.75, 0, 2 * M_PI);
    cairo_fill(cr);
}

void iconKey(cairo_t* cr, const IconGrid& g) {
    cairo_arc(cr, 20 * g.u, 32 * g.u, 11 * g.u, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, 31 * g.u, 32 * g.u);
    cairo_line_to(cr, 56 * g.u, 32 * g.u);
    cairo_move_to(cr, 50 * g.u, 32 * g.u);
    cairo_line_to(cr, 50 * g.u, 42 * g.u);
    cairo_move_to(cr, 42 * g.u, 32 * g.u);
    cairo_line_to(cr, 42 * g.u, 40 * g.u);
    cairo_stroke(cr);
}

// Roof, walls and door are three open lines in one path, stroked once. The walls start at y = 27,
// under the roof's slope, and the door's feet stand on the floor line at y = 54.
void iconHome(cairo_t* cr, const IconGrid& g) {
    cairo_move_to(cr, 8 * g.u, 32 * g.u);
    cairo_line_to(cr, 32 * g.u, 10 * g.u);
    cairo_line_to(cr, 56 * g.u, 32 * g.u);
    cairo_move_to(cr, 15 * g.u, 27 * g.u);
    cairo_line_to(cr, 15 * g.u, 54 * g.u);
    cairo_line_to(cr, 49 * g.u, 54 * g.u);
    cairo_line_to(cr, 49 * g.u, 27 * g.u);
    cairo_move_to(cr, 27 * g.u, 54 * g.u);
    cairo_line_to(cr, 27 * g.u, 40 * g.u);
    cairo_line_to(cr, 37 * g.u, 40 * g.u);
    cairo_line_to(cr, 37 * g.u, 54 * g.u);
    cairo_stroke(cr);
}

// Made of overlapping solid shapes, filled one by one in the same colour. An opaque colour hides
// the overlaps; a translucent one would show them darker.
void iconBird(cairo_t* cr, const IconGrid& g) {
    // A round little bird: body, head, beak, tail and a wing line.
    cairo_arc(cr, 30 * g.u, 38 * g.u, 15 * g.u, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 41 * g.u, 22 * g.u, 9 * g.u, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, 48 * g.u, 18 * g.u);
    cairo_line_to(cr, 59 * g.u, 21 * g.u);
    cairo_line_to(cr, 49 * g.u, 26 * g.u);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 17 * g.u, 36 * g.u);
    cairo_line_to(cr, 5 * g.u, 28 * g.u);
    cairo_line_to(cr, 10 * g.u, 44 * g.u);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Four curves from the bottom tip up the left side, into the dip at (32, 21) and down the right.
// The right half mirrors the left about x = 32 (20 becomes 44, 27 becomes 37), so move control
// points in pairs.
void iconHeart(cairo_t* cr, const IconGrid& g) {
    cairo_move_to(cr, 32 * g.u, 54 * g.u);
    cairo_curve_to(cr, 6 * g.u, 36 * g.u, 6 * g.u, 14 * g.u, 20 * g.u, 13 * g.u);
    cairo_curve_to(cr, 27 * g.u, 12.5 * g.u, 31 * g.u, 17 * g.u, 32 * g.u, 21 * g.u);
    cairo_curve_to(cr, 33 * g.u, 17 * g.u, 37 * g.u, 12.5 * g.u, 44 * g.u, 13 * g.u);
    cairo_curve_to(cr, 58 * g.u, 14 * g.u, 58 * g.u, 36 * g.u, 32 * g.u, 54 * g.u);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void iconChat(cairo_t* cr, const IconGrid& g) {
    roundedRect(cr, 8 * g.u, 12 * g.u, 48 * g.u, 32 * g.u, 14 * g.u);
    cairo_stroke(cr);
    cairo_move_to(cr, 20 * g.u, 43 * g.u);
    cairo_line_to(cr, 16 * g.u, 55 * g.u);
    cairo_line_to(cr, 30 * g.u, 44 * g.u);
    cairo_stroke(cr);
    // Three dots at x = 21, 32 and 43, evenly spaced about the middle of the bubble.
    for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, (32 + i * 11) * g.u, 28 * g.u, g.lw * 0.8, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void iconApps(cairo_t* cr, const IconGrid& g) {
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so i = 3 starts at (34, 34). The tiles span 10
        // to 54 and are centred in the 64-unit box, with 4 units between them.
        roundedRect(cr, (10 + (i % 2) * 24) * g.u, (10 + (i / 2) * 24) * g.u, 20 * g.u, 20 * g.u,
                    6 * g.u);
        cairo_stroke(cr);
    }
}

void iconLock(cairo_t* cr, const IconGrid& g) {
    // The shackle is the upper half circle with short legs down to y = 30. The body painted
    // afterwards starts at y = 29 and covers their round ends.
    cairo_arc(cr, 32 * g.u, 27 * g.u, 12 * g.u, M_PI, 2 * M_PI);
    cairo_line_to(cr, 44 * g.u, 30 * g.u);
    cairo_move_to(cr, 20 * g.u, 30 * g.u);
    cairo_line_to(cr, 20 * g.u, 27 * g.u);
    cairo_set_line_width(cr, g.lw * 1.3);
    cairo_stroke(cr);
    roundedRect(cr, 12 * g.u, 29 * g.u, 40 * g.u, 28 * g.u, 7 * g.u);
    cairo_fill(cr);
    // CLEAR makes pixels transparent whatever the source colour is, so the keyhole needs no
    // background colour. It takes out everything already painted there on the surface, not just
    // the lock's body, and OVER must be set again before anything else is drawn.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, 32 * g.u, 40 * g.u, 4 * g.u, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, 30.5 * g.u, 40 * g.u, 3 * g.u, 9 * g.u);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void iconCamera(cairo_t* cr, const IconGrid& g) {
    roundedRect(cr, 6 * g.u, 18 * g.u, 52 * g.u, 36 * g.u, 8 * g.u);
    cairo_stroke(cr);
    // The hump is left open at the bottom because its feet rest on the body's top edge at y = 18,
    // which is already stroked.
    cairo_move_to(cr, 22 * g.u, 18 * g.u);
    cairo_line_to(cr, 26 * g.u, 11 * g.u);
    cairo_line_to(cr, 38 * g.u, 11 * g.u);
    cairo_line_to(cr, 42 * g.u, 18 * g.u);
    cairo_stroke(cr);
    cairo_arc(cr, 32 * g.u, 36 * g.u, 11 * g.u, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, 49 * g.u, 26 * g.u, g.lw * 0.7, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The stroke over the fill rounds the points and makes the star half a stroke larger on each side
// than the radii given.
void iconStar(cairo_t* cr, const IconGrid& g) {
    starPath(cr, 32 * g.u, 34 * g.u, 26 * g.u, 11 * g.u);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// A loudspeaker, its cone opening to the right; the sound and mute icons add what comes out.
void speaker(cairo_t* cr, const IconGrid& g) {
    cairo_move_to(cr, 8 * g.u, 24 * g.u);
    cairo_line_to(cr, 20 * g.u, 24 * g.u);
    cairo_line_to(cr, 33 * g.u, 12 * g.u);
    cairo_line_to(cr, 33 * g.u, 52 * g.u);
    cairo_line_to(cr, 20 * g.u, 40 * g.u);
    cairo_line_to(cr, 8 * g.u, 40 * g.u);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void iconSound(cairo_t* cr, const IconGrid& g) {
    speaker(cr, g);
    for (double r : {10.0, 19.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 34 * g.u, 32 * g.u, r * g.u, -0.75, 0.75);
        cairo_stroke(cr);
    }
}

void iconMute(cairo_t* cr, const IconGrid& g) {
    speaker(cr, g);
    cairo_move_to(cr, 41 * g.u, 23 * g.u);
    cairo_line_to(cr, 57 * g.u, 41 * g.u);
    cairo_move_to(cr, 57 * g.u, 23 * g.u);
    cairo_line_to(cr, 41 * g.u, 41 * g.u);
    cairo_stroke(cr);
}

// Every icon by the name a routine's params give.
const std::pair<const char*, IconDraw> kIcons[] = {
    {"play", iconPlay}, {"photos", iconPhotos}, {"medal", iconMedal}, {"question", iconQuestion},
    {"key", iconKey},   {"home", iconHome},     {"bird", iconBird},   {"heart", iconHeart},
    {"chat", iconChat}, {"apps", iconApps},     {"lock", iconLock},   {"camera", iconCamera},
    {"star", iconStar}, {"sound", iconSound},   {"mute", iconMute},
};

// Finds the icon by name and runs it with the origin at the box's top left corner. Returns false
// and draws nothing for an unknown name, an empty one included, so callers test for an empty name
// first and report the rest. Cairo does not save the path with its state: the path must be empty
// on entry, and each icon has to use up its own.
bool drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Color4B c) {
    const auto icon = std::find_if(std::begin(kIcons), std::end(kIcons),
                                   [&name](const auto& entry) { return name == entry.first; });
    if (icon == std::end(kIcons)) {
        return false;
    }
    // The stroke scales with the box down to a floor of 2.5 px: 3.5 at s = 64, but at s = 32 the
    // floor replaces 1.75. The floor takes over below about 46 px.
    const IconGrid grid{s, s / 64, std::max(2.5, s * 3.5 / 64)};
    cairo_save(cr);
    cairo_translate(cr, cx - s / 2, cy - s / 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, c);
    cairo_set_line_width(cr, grid.lw);
    icon->second(cr, grid);
    cairo_restore(cr);
    return true;
}

// ---- buttons ---------------------------------------------------------------------------------

// The menus' faces: a slightly lighter top and gloss than the collection's.
constexpr FaceLook kMenuFace{4, 0.3, 80};

// Paints the raised face, then either a stack (icon above words) or a row (icon beside words).
// Disabled wins over pressed and also overrides the "color" param. An unknown icon is reported and
// the words are still drawn.
void drawButton(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const bool disabled = flag(p, "disabled");
    const bool pressed = flag(p, "pressed") && !disabled;
    const double faceH = h - kFaceShadow;
    const double radius = p.number("radius", faceH / 3);
    const Color4B base = disabled ? kPaperDark : p.color("color", kCoral);
    // The returned top places the icon and words, so they follow the face wherever drawRaisedFace
    // puts it for a pressed button.
    const double top = drawRaisedFace(cr, w, h, base, pressed, radius, kMenuFace);

    const std::string icon = p.text("icon");
    const std::string text = p.text("text");
    const double size = p.number("fontSize", faceH / 2.8);
    const Color4B iconColor = disabled ? kInkSoft : kWhite;
    // labelStyle is given 18 px of margin on each side; both layouts below replace this width
    // limit with their own.
    TextStyle style = labelStyle(size, w - 36);
    if (disabled) {
        style.fill = kInkSoft;
        style.outline = kNone;
    }
    const double cy = top + faceH / 2;

    if (flag(p, "stack")) {
        // Icon over the words: for narrow tiles whose words would leave no room beside it.
        const double iconSize = std::min(faceH * 0.42, w * 0.5);
        const double gap = faceH * 0.04;
        // The icon, gap and one line of text are centred as a block. With faceH = 100, a wide tile
        // and the default font size, that is 42 + 4 + 35.7 = 81.7 px, starting 40.9 px above the
        // face's middle. The icon's room is kept even when no icon is named.
        const double block = iconSize + gap + size;
        const double y0 = cy - block / 2;
        if (!icon.empty() && !drawIcon(cr, icon, w / 2, y0 + iconSize / 2, iconSize, iconColor)) {
            p.error("icon", "unknown icon \"" + icon + "\"");
        }
        style.maxWidth = w - 16;
        drawText(cr, p, text, style, w / 2, y0 + iconSize + gap + size / 2);
        return;
    }

    // Icon and words centred together in a row: measure the words first.
    const double iconSize = icon.empty() ? 0 : faceH * 0.56;
    const double gap = icon.empty() ? 0 : size * 0.4;
    double textW = 0;
    if (!text.empty()) {
        std::string error;
        textW = inkWidth(fontOf(p), size, text, error);
        // A negative width signals a failure described in `error`. Without a width the row cannot
        // be centred, so the button keeps its bare face.
        if (textW < 0) {
            p.error("text", error);
            return;
        }
        // Words too wide for the row shrink in proportion, while the icon and gap keep their size.
        // With w = 300, a 56 px icon and a 12 px gap, the room is 196: words 245 px wide at size
        // 30 go to size 24, and left becomes 18, the margin wanted.
        const double room = w - 36 - iconSize - gap;
        if (textW > room) {
            style.size *= room / textW;
            textW = room;
        }
    }
    const double left = (w - iconSize - gap - textW) / 2;
    if (!icon.empty() && !drawIcon(cr, icon, left + iconSize / 2, cy, iconSize, iconColor)) {
        p.error("icon", "unknown icon \"" + icon + "\"");
    }
    // The words have already been fitted to the room beside the icon, so labelStyle's limit, which
    // knows nothing of the icon, is replaced.
    style.maxWidth = 0;
    drawText(cr, p, text, style, left + iconSize + gap + textW / 2, cy);
}

// ---- prints and their marks ------------------------------------------------------------------

// Where a print's face and photo lie in its frame, shared by the print and the marks laid over
// it so that both agree to the pixel.
struct PrintBox {
    double x, y, w, h;           // the white face
    double wx, wy, ww, wh;       // the photo inside its border
    double radius, innerRadius;  // corners of the face and of the photo
};

// Splits the frame into face and photo. The spare width is shared left and right, while the spare
// height lies below the face for the shadow. A 200 x 220 frame with the default room of 8 and no
// tape gives a 192 x 212 face at (4, 0), a 14.4 px border and an inner radius of 14 - 10.08 =
// 3.92. A mark needs the same size, "room", "radius", "tape" and "above" as its print to line up.
PrintBox printBox(const ArtParams& p, bool pressed) {
    const double room = std::max(0.0, p.number("room", 8));
    PrintBox b{};
    // Taped prints keep room above too, so the tape can overhang the top edge.
    const double above = flag(p, "tape") ? std::max(0.0, p.number("above", room / 2)) : 0;
    b.x = room / 2;
    // Pressing slides the face down into the shadow's room, by no more than that room, so its
    // bottom edge stays inside the frame.
    b.y = above + (pressed ? std::min(4.0, room) : 0);
    b.w = p.width() - room;
    b.h = p.height() - room - above;
    b.radius = p.number("radius", 14);
    const double border = std::max(4.0, std::min(b.w, b.h) * 0.075);
    b.wx = b.x + border;
    b.wy = b.y + border;
    b.ww = b.w - 2 * border;
    b.wh = b.h - 2 * border;
    // The photo's corners are tighter than the face's so the border looks even round the bend; the
    // floor of 2 holds where a wide border would take the radius to zero or below.
    b.innerRadius = std::max(2.0, b.radius - border * 0.7);
    return b;
}

// A little landscape in the photo: the board's prints look like snapshots without competing
// with the digits drawn over them.
void snapshot(cairo_t* cr, const PrintBox& b, bool pressed) {
    cairo_save(cr);
    // One outline serves twice: as the clip that trims the hills to the rounded photo, and,
    // because the clip preserves it, as the area the sky fills.
    roundedRect(cr, b.wx, b.wy, b.ww, b.wh, b.innerRadius);
    cairo_clip_preserve(cr);
    const Color4B sky = pressed ? darker(kTeal, 0.1) : kTeal;
    fillVertical(cr, lighter(sky, 0.45), lighter(sky, 0.15), b.wy, b.wy + b.wh);
    // The outline must go before the sun's arc is added, or the gold fill would cover the whole
    // photo.
    cairo_new_path(cr);
    cairo_arc(cr, b.wx + b.ww * 0.76, b.wy + b.wh * 0.27, b.ww * 0.1, 0, 2 * M_PI);
    setColor(cr, withAlpha(lighter(kGold, 0.2), 0.95));
    cairo_fill(cr);
    // Two hills, the far one lighter.
    const double base = b.wy + b.wh;
    // Hills are measured up from the photo's bottom in fractions of its size, so the scene keeps
    // its proportions in any print. The far hill comes first and the near one overlaps it.
    cairo_move_to(cr, b.wx, base - b.wh * 0.3);
    cairo_curve_to(cr, b.wx + b.ww * 0.3, base - b.wh * 0.62, b.wx + b.ww * 0.55, base - b.wh * 0.5,
                   b.wx + b.ww, base - b.wh * 0.42);
    cairo_line_to(cr, b.wx + b.ww, base);
    cairo_line_to(cr, b.wx, base);
    cairo_close_path(cr);
    setColor(cr, lighter(kLeaf, 0.3));
    cairo_fill(cr);
    cairo_move_to(cr, b.wx, base - b.wh * 0.14);
    cairo_curve_to(cr, b.wx + b.ww * 0.35, base - b.wh * 0.32, b.wx + b.ww * 0.7, base - b.wh * 0.1,
                   b.wx + b.ww, base - b.wh * 0.24);
    cairo_line_to(cr, b.wx + b.ww, base);
    cairo_line_to(cr, b.wx, base);
    cairo_close_path(cr);
    setColor(cr, kLeaf);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Layers from the bottom up: shadow, face with its edge line, photo if "window" is set, then tape,
// which has to come last to lie over both the face and the photo.
void drawPrint(cairo_t* cr, const ArtParams& p) {
    const bool disabled = flag(p, "disabled");
    const bool pressed = flag(p, "pressed") && !disabled;
    const PrintBox b = printBox(p, pressed);
    // All the height the face leaves free, the tape's share above it included; this differs from
    // the "room" param when the print is taped.
    const double room = p.height() - b.h;
    const Color4B face = p.color("color", kWhite);

    if (!pressed && room > 0) {
        // The style's shadow (offset 6, blur 12) where the room allows; smaller prints get a
        // smaller one so the blur never meets the frame's edge.
        const double blur = std::min(12.0, room / 2);
        softShadow(cr, b.x, b.y + blur / 2, b.w, b.h, b.radius, blur, 0.3);
    }
    roundedRect(cr, b.x, b.y, b.w, b.h, b.radius);
    fillVertical(cr, face, mix(face, kPaperDark, disabled ? 0.6 : 0.3), b.y, b.y + b.h);
    setColor(cr, withAlpha(kPaperDark, 0.9));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    if (flag(p, "window")) {
        if (disabled) {
            roundedRect(cr, b.wx, b.wy, b.ww, b.wh, b.innerRadius);
            fillVertical(cr, kPaperDark, darker(kPaperDark, 0.06), b.wy, b.wy + b.wh);
            cairo_new_path(cr);
        } else {
            snapshot(cr, b, pressed);
        }
    }
    const std::string tapeAt = p.text("tapeAt", "corners");
    if (flag(p, "tape") && tapeAt == "top") {
        // Two strips along the top edge, half on the print: they keep off whatever the print
        // carries near its corners (the board's first and last photos).
        const double len = std::min(130.0, b.w * 0.2), width = p.number("tapeWidth", 20);
        washiTape(cr, b.x + b.w * 0.27, b.y, -0.035, len, width, p.color("tapeA", kCoral), 5, 3);
        washiTape(cr, b.x + b.w * 0.73, b.y, 0.035, len, width, p.color("tapeB", kTeal), 5, 3);
    } else if (flag(p, "tape")) {
        // A wrong value is reported, yet the corner tapes are still drawn.
        if (tapeAt != "corners")
            p.error("tapeAt", "expected \"corners\" or \"top\", got \"" + tapeAt + "\"");
        // Corner strips are sized by the face's shorter side: 192 px gives a length of 42.2 and a
        // width of 12.7. The opposite 45 degree turns lay each strip across its own corner.
        const double len = std::min(130.0, std::min(b.w, b.h) * 0.22), width = len * 0.3;
        washiTape(cr, b.x + len * 0.3, b.y + len * 0.26, -M_PI / 4, len, width,
                  p.color("tapeA", kCoral), 6, 3);
        washiTape(cr, b.x + b.w - len * 0.3, b.y + len * 0.26, M_PI / 4, len, width,
                  p.color("tapeB", kTeal), 6, 3);
    }
}

// Draws just the mark on an otherwise untouched frame, to be laid over a print. It uses the
// unpressed box, which sits up to 4 px higher than a pressed print's.
void drawMark(cairo_t* cr, const ArtParams& p) {
    const PrintBox b = printBox(p, false);
    const std::string kind = p.text("kind", "new");
    if (kind == "new") {
        // A strip across the top-right corner, clipped to the print so it reads as wrapped.
        const Color4B color = p.color("color", kCoral);
        const double band = std::max(24.0, b.w * 0.3);
        cairo_save(cr);
        roundedRect(cr, b.x, b.y, b.w, b.h, b.radius);
        cairo_clip(cr);
        const double d = b.w * 0.34;  // distance of the strip's centre line from the corner
        // Moves the origin to the middle of the strip: a distance d from the corner along the
        // diagonal is d / sqrt(2) on each axis. For a 192 px face d is 65.3, so the centre lies
        // 46.2 px in from the right and from the top. After the turn, x runs along the strip and
        // the words can be drawn at (0, 0).
        cairo_translate(cr, b.x + b.w - d / std::sqrt(2.0), b.y + d / std::sqrt(2.0));
        cairo_rotate(cr, M_PI / 4);
        // Far longer than the corner needs, so that the clip, and not the rectangle's ends, cuts
        // the strip at the print's edges.
        cairo_rectangle(cr, -b.w, -band / 2, 2 * b.w, band);
        fillVertical(cr, lighter(color, 0.15), color, -band / 2, band / 2);
        cairo_new_path(cr);
        cairo_move_to(cr, -b.w, -band / 2 + 1.5);
        cairo_line_to(cr, b.w, -band / 2 + 1.5);
        cairo_move_to(cr, -b.w, band / 2 - 1.5);
        cairo_line_to(cr, b.w, band / 2 - 1.5);
        cairo_set_dash(cr, std::vector<double>{3, 3}.data(), 2, 0);
        strokePath(cr, withAlpha(kWhite, 0.7), 1.2);
        // Back to solid lines before the words, whose outline would otherwise be dashed as well.
        cairo_set_dash(cr, nullptr, 0, 0);
        // The strip is 2 d long on its centre line inside the corner; keep the words well in.
        TextStyle style = labelStyle(p.number("fontSize", band * 0.8), d * 1.4);
        style.outlineWidth = 1.2;
        drawText(cr, p, p.text("text", "NEW"), style, 0, 0);
        cairo_restore(cr);
    } else if (kind == "lock") {
        // The wash covers the photo and leaves the white border clear, so the print still reads as
        // a print.
        roundedRect(cr, b.wx, b.wy, b.ww, b.wh, b.innerRadius);
        setColor(cr, withAlpha(kPaperDark, 0.85));
        cairo_fill(cr);
        const double s = std::min(b.ww, b.wh) * 0.62;
        const double cx = b.wx + b.ww / 2, cy = b.wy + b.wh / 2;
        // The disc just encloses the icon's square box: half of 0.82 s times sqrt(2) is 0.58 s.
        // Change the two factors together.
        cairo_arc(cr, cx, cy, s * 0.58, 0, 2 * M_PI);
        setColor(cr, withAlpha(kWhite, 0.75));
        cairo_fill(cr);
        drawIcon(cr, "lock", cx, cy, s * 0.82, p.color("color", kInkSoft));
    } else {
        p.error("kind", "expected \"new\" or \"lock\", got \"" + kind + "\"");
    }
}

// ---- words, pages, headings ------------------------------------------------------------------

void drawWords(cairo_t* cr, const ArtParams& p) {
    TextStyle style;
    style.size = p.number("fontSize", 28);
    style.fill = p.color("color", kInk);
    style.outline = p.color("outline", kNone);
    style.outlineWidth = p.number("outlineWidth", 0);
    style.lineSpacing = p.number("lineSpacing", 1.3);
    // Leaves the outline's width and one more pixel free on each side: a 300 px frame with an
    // outline of 3 lets the words take 292.
    style.maxWidth = p.width() - 2 * style.outlineWidth - 2;
    drawText(cr, p, p.text("text"), style, p.width() / 2.0, p.height() / 2.0);
}

// A tiny deterministic generator: the confetti must land in the same place on every bake.
struct Lcg {
    uint32_t state;
    // Returns a value from 0 up to but not including 1. The state wraps at 32 bits by unsigned
    // arithmetic, and the low 8 bits, the least random in such a generator, are dropped. From
    // 12345 the state becomes 87628868 and the result is 342300 / 16777216, about 0.02.
    double next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    }
};

// Small stars, dots and paper strips in the palette, strewn over a box of the frame.
void confetti(cairo_t* cr, int count, double x0, double y0, double w, double h, double scale) {
    const Color4B colors[] = {kCoral, kTeal, kGold, kLeaf, kCoralLight};
    // The fixed seed makes each call repeat the same sequence. A larger count therefore adds
    // pieces without moving the earlier ones, whereas an extra next() inside the loop would shift
    // everything after it.
    Lcg rng{12345};
    for (int i = 0; i < count; ++i) {
        // The box bounds the pieces' centres, so a piece at its edge can stick out by about its
        // radius, 5 to 11 px times the scale.
        const double x = x0 + rng.next() * w;
        const double y = y0 + rng.next() * h;
        const double r = (5 + rng.next() * 6) * scale;
        setColor(cr, withAlpha(colors[i % 5], 0.5));
        if (i % 3 == 0) {
            starPath(cr, x, y, r, r * 0.45);
            cairo_fill(cr);
        } else if (i % 3 == 1) {
            cairo_arc(cr, x, y, r * 0.6, 0, 2 * M_PI);
            cairo_fill(cr);
        } else {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            // Half a turn covers all directions, since a strip looks the same upside down. This
            // fourth draw is taken for strips alone.
            cairo_rotate(cr, rng.next() * M_PI);
            roundedRect(cr, -r, -r * 0.35, 2 * r, r * 0.7, r * 0.3);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
}

void drawPage(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const Color4B paper = p.color("color", kPaper);
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, lighter(paper, 0.35), paper, 0, h);
    cairo_new_path(cr);

    const double step = p.number("dots", 32);
    // Besides letting 0 turn the dots off, this guards the loops: a step of zero or less would
    // never reach the far edge.
    if (step >= 4) {
        setColor(cr, withAlpha(darker(kPaperDark, 0.04), 0.9));
        const double dot = p.number("dotSize", step / 20);
        // Starting half a step in keeps the dots off the top and left edges: with 32 they fall at
        // 16, 48, 80 and so on, with a radius of 1.6.
        for (double y = step / 2; y < h; y += step) {
            for (double x = step / 2; x < w; x += step) {
                cairo_arc(cr, x, y, dot, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        }
    }

    // Darker edges, as a page lying on a desk under a lamp.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h * 0.45, std::min(w, h) * 0.45, w / 2,
                                                     h * 0.45, std::hypot(w, h) * 0.6);
    const Color4B edge = darker(kPaperDark, 0.08);
    // Both stops share one colour and differ in alpha alone, so the middle stays clear and the
    // shade deepens outwards. On a 640 x 960 page it starts 288 px from the centre and would reach
    // 0.75 at 692 px; the farthest corners, 617 px away, get about 0.61.
    cairo_pattern_add_color_stop_rgba(v, 0, edge.r / 255.0, edge.g / 255.0, edge.b / 255.0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, edge.r / 255.0, edge.g / 255.0, edge.b / 255.0, 0.75);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);

    // Drawn after the shading so the pieces keep their colours, and confined to the top part of
    // the page. Sizes are meant for a 640 px wide page and scale with the width.
    confetti(cr, static_cast<int>(p.number("confetti", 0)), 0, 8, w, h * 0.3, w / 640);
}

// Strews confetti over the upright frame, then works in coordinates centred on the tilted card
// until the restore, so the card, tape and words turn together.
void drawLogo(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const double cw = p.number("cardWidth", w - 40), ch = p.number("cardHeight", h - 40);
    confetti(cr, static_cast<int>(p.number("confetti", 0)), 0, 0, w, h, 1);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2 - 4);
    // The tilt needs spare room in the frame: a 560 x 260 card turned by 2.5 degrees stands about
    // 284 px tall. Allow for it when setting "cardWidth" or "cardHeight".
    cairo_rotate(cr, -2.5 * M_PI / 180);
    softShadow(cr, -cw / 2, -ch / 2 + 6, cw, ch, 20, 12, 0.3);
    roundedRect(cr, -cw / 2, -ch / 2, cw, ch, 20);
    fillVertical(cr, kWhite, mix(kWhite, kPaperDark, 0.25), -ch / 2, ch / 2);
    cairo_new_path(cr);
    washiTape(cr, -cw / 2 + 26, -ch / 2 + 10, -M_PI / 5, 110, 30, kCoral, 6, 3);
    washiTape(cr, cw / 2 - 26, -ch / 2 + 10, M_PI / 5, 110, 30, kTeal, 6, 3);

    // The name: its first word in coral, the rest in teal, a camera before it.
    const std::string text = p.text("text", "Aha Photo");
    const auto space = text.find(' ');
    // With no space in the text, find gives npos and substr(0, npos) takes it all, so a single
    // word is coral and `rest` stays empty. With more than two words, all after the first are
    // teal.
    const std::string first = text.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : text.substr(space + 1);
    const double size = p.number("fontSize", ch * 0.4);
    const std::string sub = p.text("sub");
    const double nameY = sub.empty() ? 0 : -ch * 0.1;
    std::string error;
    const fs::path font = fontOf(p);
    const double w1 = inkWidth(font, size, first, error);
    const double w2 = rest.empty() ? 0 : inkWidth(font, size, rest, error);
    if (w1 < 0 || w2 < 0) {
        p.error("text", error);
        // Matches the save above; leaving without it would hand the caller a context still moved
        // and tilted.
        cairo_restore(cr);
        return;
    }
    const double iconSize = size * 0.95, gap = size * 0.28;
    // The row is laid out from its left end at -total / 2. With size 100 and words of 180 and 250
    // px the total is 95 + 28 + 180 + 28 + 250 = 581, and the words are centred at -77.5 and
    // 165.5. The total has to fit the card, which "fontSize" controls.
    const double total = iconSize + gap + w1 + (rest.empty() ? 0 : gap + w2);
    double x = -total / 2;
    drawIcon(cr, "camera", x + iconSize / 2, nameY, iconSize, kInk);
    x += iconSize + gap;
    TextStyle style;
    style.size = size;
    style.outline = withAlpha(kInk, 0.9);
    style.outlineWidth = 2.5;
    style.fill = kCoral;
    drawText(cr, p, first, style, x + w1 / 2, nameY);
    x += w1 + gap;
    style.fill = kTeal;
    drawText(cr, p, rest, style, x + w2 / 2, nameY);

    TextStyle subStyle;
    subStyle.size = p.number("subSize", size * 0.36);
    subStyle.fill = kInkSoft;
    subStyle.maxWidth = cw - 40;
    drawText(cr, p, sub, subStyle, 0, ch * 0.28);
    cairo_restore(cr);
}

// A 400 x 100 frame gives a band from y = 2 to 76 and tails 40 px wide from y = 24 to 98, so tails
// and band have the same height, offset by the drop of 22.
void drawRibbon(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const Color4B color = p.color("color", kCoral);
    const double bandTop = 2, bandH = h * 0.74, bandBottom = bandTop + bandH;
    const double drop = h - bandBottom - 2;  // how far the tails hang below the band
    const double tail = w * 0.1, fold = tail * 0.6, notch = tail * 0.45;
    // The tails behind each end, with a notch, then the dark fold tucking them under.
    for (int side = -1; side <= 1; side += 2) {
        // Measures from the left edge for the first side and from the right for the second, so one
        // set of points draws both mirrored ends.
        auto x = [&](double fromEdge) { return side < 0 ? fromEdge : w - fromEdge; };
        const double tailTop = bandTop + drop, tailBottom = bandBottom + drop;
        cairo_move_to(cr, x(tail), tailTop);
        cairo_line_to(cr, x(0), tailTop);
        cairo_line_to(cr, x(notch), (tailTop + tailBottom) / 2);
        cairo_line_to(cr, x(0), tailBottom);
        cairo_line_to(cr, x(tail), tailBottom);
        cairo_close_path(cr);
        fillVertical(cr, darker(color, 0.08), darker(color, 0.2), tailTop, tailBottom);
        cairo_new_path(cr);
        // A dark triangle from the band's bottom corner down the tail's inner edge and back under
        // the band: in a 400 x 100 frame its corners are (40, 76), (40, 98) and (64, 76).
        cairo_move_to(cr, x(tail), bandBottom);
        cairo_line_to(cr, x(tail), tailBottom);
        cairo_line_to(cr, x(tail + fold), bandBottom);
        cairo_close_path(cr);
        setColor(cr, darker(color, 0.42));
        cairo_fill(cr);
    }
    roundedRect(cr, tail, bandTop, w - 2 * tail, bandH, 6);
    fillVertical(cr, lighter(color, 0.25), color, bandTop, bandBottom);
    cairo_new_path(cr);
    cairo_move_to(cr, tail + 8, bandTop + 5);
    cairo_line_to(cr, w - tail - 8, bandTop + 5);
    cairo_move_to(cr, tail + 8, bandBottom - 5);
    cairo_line_to(cr, w - tail - 8, bandBottom - 5);
    cairo_set_dash(cr, std::vector<double>{6, 5}.data(), 2, 0);
    strokePath(cr, withAlpha(kWhite, 0.6), 1.5);
    // No save and restore surrounds this routine, so the dashes would carry on into the words and
    // anything drawn later.
    cairo_set_dash(cr, nullptr, 0, 0);
    drawText(cr, p, p.text("text"),
             labelStyle(p.number("fontSize", bandH * 0.48), w - 2 * tail - 32), w / 2,
             bandTop + bandH / 2);
}

void drawStamp(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const Color4B color = withAlpha(p.color("color", kLeaf), 0.92);
    // The 4 px margin holds the outer half of the ring's stroke: a 200 px stamp has r = 96 and a
    // 6.72 px ring, 3.36 px of it outside r. A thicker ring needs a wider margin.
    const double r = std::min(w, h) / 2 - 4;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, p.number("angle", -12) * M_PI / 180);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    setColor(cr, withAlpha(kWhite, 0.85));
    cairo_fill_preserve(cr);
    strokePath(cr, color, std::max(3.0, r * 0.07));
    cairo_arc(cr, 0, 0, r * 0.82, 0, 2 * M_PI);
    strokePath(cr, color, std::max(1.5, r * 0.025));
    // A band across the middle carries the word; stars above and below it.
    const double band = r * 0.5;
    // The band's corners reach 1.011 r from the centre, past the circle but inside the ring's
    // outer edge at 1.035 r, so they merge with the ring.
    cairo_rectangle(cr, -r * 0.98, -band / 2, r * 1.96, band);
    setColor(cr, color);
    cairo_fill(cr);
    TextStyle style;
    style.size = p.number("fontSize", band * 0.72);
    style.fill = kWhite;
    style.maxWidth = r * 1.9;
    drawText(cr, p, p.text("text"), style, 0, 0);
    // Three stars above the band, the middle one larger. The matching space below, at 0.5 r,
    // belongs to the "sub" words.
    for (int i = -1; i <= 1; ++i) {
        starPath(cr, i * r * 0.3, -r * 0.5, r * (i == 0 ? 0.12 : 0.08),
                 r * (i == 0 ? 0.05 : 0.035));
        setColor(cr, color);
        cairo_fill(cr);
    }
    TextStyle subStyle;
    subStyle.size = p.number("subSize", r * 0.17);
    subStyle.fill = color;
    // At 0.5 r below the centre the inner ring is about 1.3 r wide, so 1.2 r keeps the small words
    // inside it.
    subStyle.maxWidth = r * 1.2;
    drawText(cr, p, p.text("sub"), subStyle, 0, r * 0.5);
    cairo_restore(cr);
}

// The program's icon for a desktop's menus and window: a white print, tilted on a coral tile,
// with a hill and a sun, and a gold star where the change was spotted.
void drawAppIcon(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const double m = w * 0.06;
    softShadow(cr, m, m + w * 0.02, w - 2 * m, h - 2 * m, w * 0.2, w * 0.04, 0.35);
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m, w * 0.2);
    fillVertical(cr, kCoralLight, kCoral, m, h - m);
    cairo_new_path(cr);

    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -6 * M_PI / 180);
    const double pw = w * 0.56, ph = h * 0.5, border = w * 0.035;
    softShadow(cr, -pw / 2, -ph / 2 + w * 0.02, pw, ph, w * 0.02, w * 0.03, 0.3);
    roundedRect(cr, -pw / 2, -ph / 2, pw, ph, w * 0.02);
    setColor(cr, kWhite);
    cairo_fill(cr);
    // The photo: sky, a sun and a green hill.
    const double x0 = -pw / 2 + border, y0 = -ph / 2 + border;
    const double iw = pw - 2 * border, ih = ph - 2 * border - w * 0.04;
    cairo_rectangle(cr, x0, y0, iw, ih);
    cairo_clip(cr);
    fillVertical(cr, Color4B{150, 210, 232, 255}, Color4B{210, 236, 244, 255}, y0, y0 + ih);
    cairo_arc(cr, x0 + iw * 0.72, y0 + ih * 0.3, iw * 0.11, 0, 2 * M_PI);
    setColor(cr, kGold);
    cairo_fill(cr);
    cairo_arc(cr, x0 + iw * 0.3, y0 + ih * 1.25, iw * 0.62, 0, 2 * M_PI);
    setColor(cr, Color4B{110, 178, 96, 255});
    cairo_fill(cr);
    cairo_restore(cr);

    const double star = w * 0.22;
    cairo_save(cr);
    starPath(cr, w * 0.76, h * 0.24, star / 2, star / 4.4);
    setColor(cr, kGold);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, w * 0.018);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kWhite);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

void addMenuArt(ArtRegistry& registry) {
    registry.add("menu_icon", drawAppIcon);
    registry.add("menu_button", drawButton);
    registry.add("menu_print", drawPrint);
    registry.add("menu_mark", drawMark);
    registry.add("menu_text", drawWords);
    registry.add("menu_page", drawPage);
    registry.add("menu_logo", drawLogo);
    registry.add("menu_ribbon", drawRibbon);
    registry.add("menu_stamp", drawStamp);
}

}  // namespace eng::bake
