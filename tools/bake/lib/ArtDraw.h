// The small cairo drawing helpers every art routine reaches for: colours, rounded shapes, soft
// shadows, gradients and words with an outline. Kept in one place so the screens share one look.
#pragma once

#include "engine/base/Geometry.h"
#include "tools/bake/lib/ArtPalette.h"
#include "tools/bake/lib/ArtParams.h"

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

namespace eng::bake {

// ---- colours ----------------------------------------------------------------------------------

// Makes `c` the source colour, its alpha scaled by `alpha`.
void setColor(cairo_t* cr, Color4B c, double alpha = 1.0);
// `t` of the way from a to b, alpha included.
Color4B mix(Color4B a, Color4B b, double t);
// `c` moved `amount` of the way towards black, alpha kept.
Color4B darker(Color4B c, double amount = 0.2);
// `c` moved `amount` of the way towards white, alpha kept.
Color4B lighter(Color4B c, double amount = 0.25);
// `c` with its alpha scaled by `alpha`.
Color4B withAlpha(Color4B c, double alpha);
// `c` with red, green and blue multiplied by `factor`, alpha kept.
Color4B shade(Color4B c, double factor);

// ---- shapes -----------------------------------------------------------------------------------

// Adds a rounded rectangle to the path, the radius shrunk to fit the box.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A translucent (70 %) strip of washi tape centred on (cx, cy), turned by angle, with zigzag torn
// ends of `teeth` teeth `toothDepth` px deep.
void washiTape(cairo_t* cr, double cx, double cy, double angle, double length, double width,
               Color4B color, int teeth, double toothDepth);
// As roundedRect, but adds nothing for a box without area.
void roundedRectIfAny(cairo_t* cr, double x, double y, double w, double h, double r);
// Adds a closed five-pointed star, point up, to the path.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner);
// Strokes the current path in `color` at `width`.
void strokePath(cairo_t* cr, Color4B color, double width);

// A blurred rounded rectangle from stacked translucent copies shrinking across the edge: the
// middle reaches `alpha`, the rim fades out over `blur` pixels, without a blur filter.
void softShadow(cairo_t* cr, double x, double y, double w, double h, double r, double blur,
                double alpha);
// As softShadow, but layers that shrink to nothing are left out.
void softShadowIfAny(cairo_t* cr, double x, double y, double w, double h, double r, double blur,
                     double alpha);

// The album page: warm paper darkening a little downwards with a faint dotted grid, like the
// pages of a scrapbook. Fills 0, 0, w, h.
void albumPaper(cairo_t* cr, double w, double h);

// ---- gradients --------------------------------------------------------------------------------

// Sets a top-to-bottom gradient from y0 to y1 as the source; the current path is kept.
void verticalGradient(cairo_t* cr, double y0, double y1, Color4B top, Color4B bottom);
// Fills the current path with a vertical gradient between y0 and y1 and keeps the path.
void fillVertical(cairo_t* cr, Color4B top, Color4B bottom, double y0, double y1);

// ---- parameters -------------------------------------------------------------------------------

// A yes/no parameter: any number but 0 means yes.
bool flag(const ArtParams& p, const std::string& key);
// The "font" parameter's file, or the game's rounded font when none is named.
std::filesystem::path fontOf(const ArtParams& p);

// ---- words ------------------------------------------------------------------------------------

// The lines of `text` split at '\n'; an empty text or a final '\n' gives an empty line.
std::vector<std::string> splitLines(const std::string& text);
// The lines of `text` as a stream reads them: none for an empty text, none after a final '\n'.
std::vector<std::string> streamLines(const std::string& text);

// The ink width of one line drawn by drawCentredText, in pixels; -1 with `error` set on a fault.
double inkWidth(const std::filesystem::path& font, double size, const std::string& line,
                std::string& error);

struct TextStyle {
    double size = 28;
    Color4B fill{84, 62, 46, 255};  // the album's ink
    Color4B outline{0, 0, 0, 0};
    double outlineWidth = 0;
    bool left = false;         // x is the left edge instead of the centre
    double maxWidth = 0;       // shrink to fit; 0 = any width
    double lineSpacing = 1.3;  // times the size
};

// Text (lines split at '\n') around (x, y) with the "font" parameter's face; returns the widest
// line's width, or -1 after reporting a fault against "text".
double drawText(cairo_t* cr, const ArtParams& p, const std::string& text, TextStyle style, double x,
                double y);
// White words with a thin ink edge: the style's label on coloured faces.
TextStyle labelStyle(double size, double maxWidth);

}  // namespace eng::bake
