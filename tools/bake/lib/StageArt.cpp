// Both pictures lay a photograph on a white print: a soft shadow, the face, and the photo in a
// window with slightly rounded corners, scaled with cairo's good filter. The detail print's ring
// is placed from the change box through the same scale as the photo, so it lands on the change
// whatever the print's size; the share picture has no ring and no after photo at all.
#include "tools/bake/lib/StageArt.h"

#include "tools/bake/lib/ArtDraw.h"
#include "tools/bake/lib/ArtText.h"
#include "tools/bake/lib/BuiltinArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace eng::bake {

namespace fs = std::filesystem;

namespace {

// cairo's own limit on the side of an image surface.
constexpr int kMaxPhotoSide = 32767;

// The sizes the pictures are designed at; other sizes scale the design.
constexpr double kDetailW = 360, kDetailH = 286;
constexpr double kShareW = 1200, kShareH = 630;

std::string sizeText(int w, int h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

std::string boxText(const PixelBox& b) {
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") - (" +
           std::to_string(b.right) + ", " + std::to_string(b.bottom) + ")";
}

// Why `photo` cannot be drawn, or "" when it can; `name` says which photo.
std::string photoFault(const Photo& photo, const std::string& name) {
    if (photo.empty()) {
        return "the " + name + " photo is empty (" + sizeText(photo.width, photo.height) + ")";
    }
    if (photo.width > kMaxPhotoSide || photo.height > kMaxPhotoSide) {
        return "the " + name + " photo is too large (" + sizeText(photo.width, photo.height) +
               ", at most " + std::to_string(kMaxPhotoSide) + " a side)";
    }
    const size_t needed = static_cast<size_t>(photo.width) * photo.height * 3;
    if (photo.rgb.size() != needed) {
        return "the " + name + " photo holds " + std::to_string(photo.rgb.size()) +
               " bytes of pixels, " + std::to_string(needed) + " expected for " +
               sizeText(photo.width, photo.height);
    }
    return "";
}

// The part of `change` inside the photo; a box reaching past an edge still rings what it can.
PixelBox insidePhoto(const Photo& photo, const PixelBox& change) {
    return {std::max(change.left, 0), std::max(change.top, 0), std::min(change.right, photo.width),
            std::min(change.bottom, photo.height)};
}

std::string changeFault(const Photo& photo, const PixelBox& change) {
    if (change.empty()) {
        return "the change box " + boxText(change) + " is empty";
    }
    if (insidePhoto(photo, change).empty()) {
        return "the change box " + boxText(change) + " lies outside the " +
               sizeText(photo.width, photo.height) + " photo";
    }
    return "";
}

// The first of several faults, or "" when there is none.
std::string firstFault(std::initializer_list<std::string> faults) {
    for (const std::string& fault : faults) {
        if (!fault.empty()) {
            return fault;
        }
    }
    return "";
}

std::string sizeFault(const char* picture, int width, int height) {
    if (width > 0 && height > 0) {
        return "";
    }
    return std::string("the ") + picture + " needs a size above 0, got " + sizeText(width, height);
}

// A cairo fault seen after drawing (out of memory, a surface in error): named, not ignored.
bool cairoOk(cairo_t* cr, std::string& error) {
    if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) {
        return true;
    }
    error = std::string("cairo: ") + cairo_status_to_string(cairo_status(cr));
    return false;
}

// Where a photo sits: its window on the print and the scale from photo pixels into it.
struct Window {
    double x = 0, y = 0, w = 0, h = 0;
    double scale = 1;
};

// The largest window of the photo's shape inside boxW x boxH, at (x, y).
Window fitPhoto(const Photo& photo, double x, double y, double boxW, double boxH) {
    Window win;
    win.scale = std::min(boxW / photo.width, boxH / photo.height);
    win.w = photo.width * win.scale;
    win.h = photo.height * win.scale;
    win.x = x;
    win.y = y;
    return win;
}

// A white print face with the album's soft drop shadow (offset 0, 6; blur 12; black 30 %) and a
// faint paper edge, so the print still reads when it lies on a white card.
void printFace(cairo_t* cr, double x, double y, double w, double h, double radius, double unit) {
    softShadow(cr, x, y + 6 * unit, w, h, radius, 12 * unit, 0.3);
    roundedRect(cr, x, y, w, h, radius);
    setColor(cr, kWhite);
    cairo_fill_preserve(cr);
    setColor(cr, kPaperDark, 0.8);
    cairo_set_line_width(cr, unit);
    cairo_stroke(cr);
}

void drawPhoto(cairo_t* cr, cairo_surface_t* photo, const Window& win, double radius, double unit) {
    cairo_save(cr);
    roundedRect(cr, win.x, win.y, win.w, win.h, radius);
    cairo_clip(cr);
    cairo_translate(cr, win.x, win.y);
    cairo_scale(cr, win.scale, win.scale);
    cairo_set_source_surface(cr, photo, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // Edge pixels repeat outward, so the filter does not pull black in at the photo's edges.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
    // A hairline frame keeps a pale sky from melting into the white border.
    roundedRect(cr, win.x, win.y, win.w, win.h, radius);
    setColor(cr, kInk, 0.15);
    cairo_set_line_width(cr, unit);
    cairo_stroke(cr);
}

// The coral ring with a white rim around the change: on any photo one of the two stands out,
// and a faint shadow lifts it off the picture. The caller clips it to the print.
void ringChange(cairo_t* cr, const Window& win, const PixelBox& change, double unit) {
    const double s = win.scale;
    const double cx = win.x + (change.left + change.right) / 2.0 * s;
    const double cy = win.y + (change.top + change.bottom) / 2.0 * s;
    // Just outside the box's corners, but never so small that a tiny change hides the ring.
    const double radius =
        std::max(std::hypot(change.width(), change.height()) / 2 * s + 8 * unit, 22 * unit);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + 1.5 * unit, radius, 0, 2 * M_PI);
    strokePath(cr, withAlpha({0, 0, 0, 255}, 0.22), 13 * unit);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    strokePath(cr, withAlpha(kWhite, 0.95), 10 * unit);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    strokePath(cr, kCoral, 5 * unit);
}

// Words with a rim: copies in `rim` around a small circle, then the words in `fill` on top.
bool rimmedText(cairo_t* cr, const fs::path& font, double size, const std::string& text,
                Color4B fill, Color4B rim, double rimWidth, double cx, double cy,
                std::string& error) {
    if (text.empty()) {
        return true;
    }
    if (rimWidth > 0 && rim.a > 0) {
        constexpr int kCopies = 16;
        for (int i = 0; i < kCopies; ++i) {
            const double a = 2 * M_PI * i / kCopies;
            if (!drawCentredText(cr, font, size, text, rim, cx + std::cos(a) * rimWidth,
                                 cy + std::sin(a) * rimWidth, error)) {
                return false;
            }
        }
    }
    return drawCentredText(cr, font, size, text, fill, cx, cy, error);
}

// ---- the share picture, in 1200 x 630 design units ---------------------------------------------

constexpr double kPrintBorder = 18;
constexpr double kPrintBand = 66;  // the wider bottom border that carries the caption
constexpr double kPhotoBoxW = 552, kPhotoBoxH = 414;
constexpr double kPrintX = 352, kPrintY = 318;  // the print's centre
constexpr double kPrintAngle = -0.025;
constexpr double kCaptionSize = 42;

constexpr double kColumnX = 906;  // the centre of the words beside the print
constexpr double kColumnW = 470;  // their room
constexpr double kTitleY = 128, kTitleSize = 92;
constexpr double kTaglineY = 238, kTaglineSize = 48;
constexpr double kTaglineSpacing = 1.25;  // times the size, between its two lines

// The print of the before photograph, captioned with the stage ("Photo 7").
bool sharePrint(cairo_t* cr, const Photo& before, cairo_surface_t* surface,
                const std::string& caption, const fs::path& font, std::string& error) {
    Window win = fitPhoto(before, 0, 0, kPhotoBoxW, kPhotoBoxH);
    const double faceW = win.w + 2 * kPrintBorder;
    const double faceH = win.h + kPrintBorder + kPrintBand;
    cairo_save(cr);
    cairo_translate(cr, kPrintX, kPrintY);
    cairo_rotate(cr, kPrintAngle);
    const double left = -faceW / 2, top = -faceH / 2;
    printFace(cr, left, top, faceW, faceH, 10, 1);
    win.x = left + kPrintBorder;
    win.y = top + kPrintBorder;
    drawPhoto(cr, surface, win, 4, 1);
    const bool ok = rimmedText(cr, font, kCaptionSize, caption, kTeal, kWhite, 0, 0,
                               top + faceH - kPrintBand / 2 - 2, error);
    washiTape(cr, left + 24, top + 8, -0.7, 120, 34, kCoral, 6, 4);
    washiTape(cr, left + faceW - 24, top + 8, 0.7, 120, 34, kGold, 6, 4);
    cairo_restore(cr);
    return ok;
}

// The tagline in one line if it fits the column, else in two broken at the space nearest its
// middle; "" with `error` set on a fault.
std::vector<std::string> taglineLines(const std::string& tagline, const fs::path& font,
                                      std::string& error) {
    const double width = inkWidth(font, kTaglineSize, tagline, error);
    if (width < 0) {
        return {};
    }
    if (width <= kColumnW) {
        return {tagline};
    }
    size_t best = std::string::npos;
    for (size_t at = tagline.find(' '); at != std::string::npos; at = tagline.find(' ', at + 1)) {
        const auto off = [&](size_t i) { return std::abs(2.0 * i - tagline.size()); };
        if (best == std::string::npos || off(at) < off(best)) {
            best = at;
        }
    }
    if (best == std::string::npos) {
        return {tagline};  // one long word: drawn shrunk
    }
    return {tagline.substr(0, best), tagline.substr(best + 1)};
}

// The words beside the print: the game's name in coral with a white rim and a soft drop, and
// the tagline that invites the friend to look, each shrunk to the column when it is too wide.
bool shareWords(cairo_t* cr, const std::string& title, const std::string& tagline,
                const fs::path& font, std::string& error) {
    const double titleW = inkWidth(font, kTitleSize, title, error);
    if (titleW < 0) {
        error = "title: " + error;
        return false;
    }
    const double titleSize = kTitleSize * std::min(1.0, kColumnW / std::max(1.0, titleW));
    if (!rimmedText(cr, font, titleSize, title, withAlpha(kInk, 0.3), withAlpha(kInk, 0.3),
                    titleSize * 0.09, kColumnX, kTitleY + titleSize * 0.07, error) ||
        !rimmedText(cr, font, titleSize, title, kCoral, kWhite, titleSize * 0.08, kColumnX, kTitleY,
                    error)) {
        error = "title: " + error;
        return false;
    }
    const std::vector<std::string> lines = taglineLines(tagline, font, error);
    if (!error.empty()) {
        error = "tagline: " + error;
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const double w = inkWidth(font, kTaglineSize, lines[i], error);
        const double size = kTaglineSize * std::min(1.0, kColumnW / std::max(1.0, w));
        const double y = kTaglineY + static_cast<double>(i) * kTaglineSize * kTaglineSpacing;
        if (w < 0 || !rimmedText(cr, font, size, lines[i], kInk, kWhite, 4, kColumnX, y, error)) {
            error = "tagline: " + error;
            return false;
        }
    }
    return true;
}

// Stars in the album's gold with a white edge.
void shareStar(cairo_t* cr, double cx, double cy, double r) {
    starPath(cr, cx, cy, r, r * 0.48);
    setColor(cr, kGold);
    cairo_fill_preserve(cr);
    strokePath(cr, kWhite, 3);
}

// One of the game's own drawings (Mina, the camera) in the box at (x, y), w x h, so they look as
// they do in play.
bool shareArt(cairo_t* cr, const std::string& routine, const nlohmann::json& params, double x,
              double y, double w, double h, double angle, std::string& error) {
    const ArtFunction* draw = builtinArt().find(routine);
    if (!draw) {
        error = "the art routine \"" + routine + "\" is missing";
        return false;
    }
    const ArtParams p(static_cast<int>(w), static_cast<int>(h), params);
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_rotate(cr, angle);
    cairo_translate(cr, -w / 2, -h / 2);
    (*draw)(cr, p);
    cairo_restore(cr);
    if (!p.errors().empty()) {
        error = routine + ": " + p.errors().front();
        return false;
    }
    return true;
}

}  // namespace

cairo_surface_t* photoSurface(const Photo& photo) {
    if (!photoFault(photo, "given").empty()) {
        return nullptr;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, photo.width, photo.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < photo.height; ++y) {
        unsigned char* row = data + static_cast<size_t>(y) * stride;
        for (int x = 0; x < photo.width; ++x) {
            const uint8_t* p = photo.at(x, y);
            // RGB24 keeps each pixel as one native-endian word, 0xXXRRGGBB.
            const uint32_t word =
                0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            std::memcpy(row + static_cast<size_t>(x) * 4, &word, 4);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

bool drawDetailPrint(cairo_t* cr, int width, int height, const Photo& after, const PixelBox& change,
                     std::string& error) {
    error = firstFault({sizeFault("detail print", width, height), photoFault(after, "after"),
                        changeFault(after, change)});
    if (!error.empty() || !cairoOk(cr, error)) {
        return false;
    }
    const double unit = std::min(width / kDetailW, height / kDetailH);
    // Room around the face for its shadow, which falls 6 below and spreads 6 each way.
    const double side = 8 * unit, top = 4 * unit, bottom = 14 * unit, border = 12 * unit;
    const double boxW = width - 2 * side - 2 * border, boxH = height - top - bottom - 2 * border;
    if (boxW < 1 || boxH < 1) {
        error = "the detail print is too small for a photo: " + sizeText(width, height);
        return false;
    }
    Window win = fitPhoto(after, 0, 0, boxW, boxH);
    const double faceW = win.w + 2 * border, faceH = win.h + 2 * border;
    const double faceX = (width - faceW) / 2, faceY = top + (height - top - bottom - faceH) / 2;
    win.x = faceX + border;
    win.y = faceY + border;

    cairo_surface_t* photo = photoSurface(after);
    if (!photo) {
        error = "cairo could not hold the " + sizeText(after.width, after.height) + " photo";
        return false;
    }
    cairo_save(cr);
    const double radius = 14 * unit;
    printFace(cr, faceX, faceY, faceW, faceH, radius, unit);
    drawPhoto(cr, photo, win, 4 * unit, unit);
    roundedRect(cr, faceX, faceY, faceW, faceH, radius);
    cairo_clip(cr);
    ringChange(cr, win, insidePhoto(after, change), unit);
    cairo_restore(cr);
    cairo_surface_destroy(photo);
    return cairoOk(cr, error);
}

bool drawSharePicture(cairo_t* cr, int width, int height, const Photo& before,
                      const std::string& title, const std::string& caption,
                      const std::string& tagline, const fs::path& font, std::string& error) {
    error = firstFault({sizeFault("share picture", width, height), photoFault(before, "before")});
    if (!error.empty() || !cairoOk(cr, error)) {
        return false;
    }
    cairo_surface_t* surface = photoSurface(before);
    if (!surface) {
        error = "cairo could not hold the " + sizeText(before.width, before.height) + " photo";
        return false;
    }
    cairo_save(cr);
    albumPaper(cr, width, height);
    // The design keeps its shape at any size: scaled to fit and centred on the paper.
    const double unit = std::min(width / kShareW, height / kShareH);
    cairo_translate(cr, (width - kShareW * unit) / 2, (height - kShareH * unit) / 2);
    cairo_scale(cr, unit, unit);
    bool ok =
        sharePrint(cr, before, surface, caption, font, error) &&
        shareWords(cr, title, tagline, font, error) &&
        shareArt(cr, "char_camera", nlohmann::json::object(), 738, 432, 140, 124, -0.12, error) &&
        // Mina's whole drawing is 300 x 498: this stands her on the paper's bottom edge.
        shareArt(cr, "mina", {{"part", "wave"}}, 960, 340, 172, 286, 0, error);
    if (ok) {
        shareStar(cr, 690, 60, 16);
        shareStar(cr, 1150, 64, 12);
        shareStar(cr, 714, 560, 11);
        shareStar(cr, 916, 400, 14);
    }
    cairo_restore(cr);
    cairo_surface_destroy(surface);
    return ok && cairoOk(cr, error);
}

}  // namespace eng::bake
