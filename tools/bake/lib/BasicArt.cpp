// The built-in routines. Shapes are inset by half a border so the stroke stays inside the
// frame, and shadows are stacked translucent outlines: soft without a blur filter.
#include "tools/bake/lib/BasicArt.h"

#include "tools/bake/lib/ArtDraw.h"
#include "tools/bake/lib/ArtText.h"

#include <algorithm>
#include <cmath>

namespace eng::bake {

namespace {

void fillAndStroke(cairo_t* cr, Color4B fill, Color4B border, double borderWidth) {
    setColor(cr, fill);
    if (borderWidth > 0 && border.a > 0) {
        cairo_fill_preserve(cr);
        setColor(cr, border);
        cairo_set_line_width(cr, borderWidth);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

// The label shared by buttons and badges; only drawn when the manifest gives text.
void label(cairo_t* cr, const ArtParams& p, double defaultSize, double cx, double cy) {
    const std::string text = p.text("text");
    if (text.empty()) {
        return;
    }
    const auto font = p.file("font");
    if (font.empty()) {
        if (!p.has("font")) {
            p.error("font", "a font file is needed to draw \"text\"");
        }
        return;
    }
    std::string error;
    if (!drawCentredText(cr, font, p.number("fontSize", defaultSize), text,
                         p.color("textColor", {255, 255, 255, 255}), cx, cy, error)) {
        p.error("text", error);
    }
}

void drawFill(cairo_t* cr, const ArtParams& p) {
    setColor(cr, p.color("color", {255, 255, 255, 255}));
    cairo_paint(cr);
}

void drawPanel(cairo_t* cr, const ArtParams& p) {
    const double bw = std::max(0.0, p.number("borderWidth", 0));
    roundedRect(cr, bw / 2, bw / 2, p.width() - bw, p.height() - bw, p.number("radius", 12));
    fillAndStroke(cr, p.color("color", {255, 255, 255, 255}), p.color("border", {0, 0, 0, 0}), bw);
}

void drawButton(cairo_t* cr, const ArtParams& p) {
    const double w = p.width(), h = p.height();
    const double shadowSize = std::clamp(p.number("shadowSize", std::round(h / 10)), 0.0, h / 2);
    const double bw = std::max(0.0, p.number("borderWidth", 0));
    const double faceH = h - shadowSize;
    const double radius = p.number("radius", faceH / 4);
    const Color4B shadow = p.color("shadow", {0, 0, 0, 90});

    // Soft shadow: rings that grow and fade, offset downwards, under the face.
    const int rings = static_cast<int>(std::ceil(shadowSize));
    for (int i = rings; i >= 1; --i) {
        const double grow = i * 0.5;
        roundedRect(cr, bw / 2 + 1 - grow / 2, bw / 2 + shadowSize * 0.8 - grow / 2 + grow / 2,
                    w - bw - 2 + grow, faceH - bw + grow / 2, radius + grow / 2);
        Color4B ring = shadow;
        ring.a = static_cast<uint8_t>(shadow.a * (1.0 - (i - 0.5) / (rings + 0.5)) / 2);
        setColor(cr, ring);
        cairo_fill(cr);
    }

    // The face: a gentle vertical gradient reads as a raised, pressable surface.
    const Color4B base = p.color("color", {240, 160, 60, 255});
    const Color4B top = shade(base, 1.12), bottom = shade(base, 0.9);
    roundedRect(cr, bw / 2, bw / 2, w - bw, faceH - bw, radius);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, faceH);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0,
                                      top.a / 255.0);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r / 255.0, bottom.g / 255.0,
                                      bottom.b / 255.0, bottom.a / 255.0);
    cairo_set_source(cr, gradient);
    const Color4B border = p.color("border", {0, 0, 0, 0});
    if (bw > 0 && border.a > 0) {
        cairo_fill_preserve(cr);
        setColor(cr, border);
        cairo_set_line_width(cr, bw);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(gradient);

    label(cr, p, faceH * 0.45, w / 2, faceH / 2);
}

void drawBadge(cairo_t* cr, const ArtParams& p) {
    const double bw = std::max(0.0, p.number("borderWidth", 0));
    const double w = p.width(), h = p.height();
    cairo_save(cr);
    // An ellipse when the frame is not square, so the badge always fills its frame.
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, (w - bw) / 2, (h - bw) / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    fillAndStroke(cr, p.color("color", {220, 60, 60, 255}), p.color("border", {255, 255, 255, 255}),
                  bw);
    label(cr, p, h * 0.55, w / 2, h / 2);
}

}  // namespace

void addBasicArt(ArtRegistry& registry) {
    registry.add("fill", drawFill);
    registry.add("panel", drawPanel);
    registry.add("button", drawButton);
    registry.add("badge", drawBadge);
}

}  // namespace eng::bake
