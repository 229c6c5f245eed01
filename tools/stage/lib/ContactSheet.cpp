// Drawn with cairo. Text goes through cairo's simple text calls with the sheet's font face set
// once per stage, which is plenty for an author's proof sheet and lets captions be measured
// and cut to fit.
#include "tools/stage/lib/ContactSheet.h"

#include "tools/bake/lib/PngWriter.h"

#include <algorithm>
#include <cstdlib>

namespace eng::stage {

namespace {

// Channels run from 0 to 1, as cairo takes them, not from 0 to 255.
struct Rgb {
    double r, g, b;
};

constexpr Rgb kBackground = {0.13, 0.13, 0.14};
constexpr Rgb kEmptyPanel = {0.22, 0.22, 0.23};
constexpr Rgb kText = {0.94, 0.94, 0.94};
// Coral marks the settings' answer cells, the box around the change and the caption of a stage
// with faults. The cells worked out from the pixels have kComputed to themselves, so the answer
// panel can show both sets at once.
constexpr Rgb kCoral = {1.0, 0.50, 0.31};
constexpr Rgb kGood = {0.55, 0.85, 0.55};
constexpr Rgb kComputed = {1.0, 0.84, 0.04};
// The difference panel: |after - before| times this, over this grey, so a faint change shows.
constexpr int kDiffGain = 4;
// Added to each channel, so an unchanged pixel comes out as grey 40. With the gain of 4 a channel
// is full from a difference of 54 on: 40 + 216 = 256, held to 255.
constexpr int kDiffBase = 40;

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// An RGB24 surface holding the photograph; the caller destroys it.
cairo_surface_t* photoSurface(const bake::Photo& photo) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, photo.width, photo.height);
    // A surface that failed is still a valid argument for cairo_surface_destroy, so the caller
    // cleans up the same way in both cases. It has no pixel data, so the copy below must not run
    // on it.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        return s;
    }
    // Writing to the pixels behind cairo's back needs this flush before and the mark_dirty after;
    // without them cairo may work from a stale copy.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < photo.height; ++y) {
        // The stride is in bytes and may be more than width * 4, so each row's start is worked out
        // from it and not carried on from the row before.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const uint8_t* px = photo.at(0, y);
        for (int x = 0; x < photo.width; ++x, px += 3) {
            // An RGB24 pixel is one native-endian 32-bit word with red in bits 16 to 23 and the
            // top byte unused: 255, 128, 0 becomes 0x00FF8000.
            row[x] = (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Works channel by channel, so a change of hue keeps a tint. The result has the size of `before`
// and `after` is read at the same index, so the two must be equal in size. drawStage calls this
// only for a measured report, and checkStage measures only a pair of equal size.
bake::Photo difference(const bake::Photo& before, const bake::Photo& after) {
    bake::Photo out(before.width, before.height);
    for (size_t i = 0; i < out.rgb.size(); ++i) {
        const int d = std::abs(int{after.rgb[i]} - int{before.rgb[i]});
        out.rgb[i] = static_cast<uint8_t>(std::min(255, kDiffBase + kDiffGain * d));
    }
    return out;
}

// Text whose left end of the baseline is at (x, y), cut with "..." to fit maxWidth.
void drawText(cairo_t* cr, std::string text, double x, double y, double size, Rgb colour,
              double maxWidth) {
    cairo_save(cr);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    bool cut = false;
    // Each round measures the text with the dots already on it, so the result fits once they are
    // appended. If even one character is too wide, the text runs empty and the dots alone are
    // drawn, whatever their width.
    while (!text.empty() && ext.x_advance > maxWidth) {
        // Drop a whole UTF-8 character (its continuation bytes, then its lead), never half.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
            text.pop_back();
        }
        if (!text.empty()) {
            text.pop_back();
        }
        cut = true;
        cairo_text_extents(cr, (text + "...").c_str(), &ext);
    }
    if (cut) {
        text += "...";
    }
    setColour(cr, colour);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

// Centres the ink, not the advance width or the line height. The bearings lead from the pen
// position to the ink's top-left corner, and y_bearing is negative for ink above the baseline:
// with y_bearing -10 and height 10 the baseline lands at cy + 5, which puts the ink from cy - 5 to
// cy + 5.
void drawCentredText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                     Rgb colour) {
    cairo_save(cr);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    setColour(cr, colour);
    cairo_move_to(cr, cx - ext.x_bearing - ext.width / 2, cy - ext.y_bearing - ext.height / 2);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

// One panel: clipped to its box, drawn in the photograph's pixels (scaled to the panel), with
// a small label in its top-left corner.
class Panel {
public:
    Panel(cairo_t* cr, const SheetLayout& layout, int row, int column)
        : cr_(cr),
          x_(layout.panelX(column)),
          y_(layout.panelY(row)),
          w_(layout.panelWidth),
          h_(layout.panelHeight),
          scale_(static_cast<double>(layout.panelWidth) / bake::kGridWidth) {
        // This save is undone by the destructor, so a Panel has to go out of scope before the next
        // one is made; otherwise the next box would be clipped to this one. The box is clipped in
        // sheet pixels before the transform is set, so whatever of a photograph lies beyond the
        // grid area is cut off.
        cairo_save(cr_);
        cairo_rectangle(cr_, x_, y_, w_, h_);
        cairo_clip(cr_);
        setColour(cr_, kEmptyPanel);
        cairo_paint(cr_);
        cairo_translate(cr_, x_, y_);
        cairo_scale(cr_, scale_, static_cast<double>(h_) / bake::kGridHeight);
    }
    ~Panel() { cairo_restore(cr_); }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    void photo(const bake::Photo& p) {
        cairo_surface_t* s = photoSurface(p);
        cairo_set_source_surface(cr_, s, 0, 0);
        // The filter belongs to the source pattern, so it can only be set once the surface has
        // become the source.
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
        cairo_paint(cr_);
        // The context's source pattern holds its own reference to the surface, so only ours is
        // given up here.
        cairo_surface_destroy(s);
    }
    void dim(double alpha) {
        cairo_set_source_rgba(cr_, 0, 0, 0, alpha);
        cairo_paint(cr_);
    }
    // Text centred in the panel, for what is not there.
    void note(const std::string& text) {
        drawCentredText(cr_, text, bake::kGridWidth / 2.0, bake::kGridHeight / 2.0, 22, kText);
    }
    // In panel pixels, so it stays readable on small panels.
    void label(const std::string& text) {
        cairo_save(cr_);
        // x_ and y_ are sheet coordinates, so the panel's translation and scale have to be dropped
        // first. The clip stays in force and trims the dark strip when the uncut text is wider
        // than the panel.
        cairo_identity_matrix(cr_);
        const double size = h_ >= 480 ? 15 : 12;
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t ext;
        cairo_text_extents(cr_, text.c_str(), &ext);
        cairo_set_source_rgba(cr_, 0, 0, 0, 0.6);
        cairo_rectangle(cr_, x_, y_, ext.x_advance + 12, size + 10);
        cairo_fill(cr_);
        cairo_restore(cr_);
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        drawText(cr_, text, x_ + 6, y_ + size + 4, size, kText, w_ - 12);
        cairo_restore(cr_);
    }
    cairo_t* cr() const { return cr_; }
    // Line width of `pixels` on the sheet, whatever the scale.
    double line(double pixels) const { return pixels / scale_; }

private:
    cairo_t* cr_;
    int x_, y_, w_, h_;
    double scale_;
};

// Only adds the rectangle to the current path; the caller fills or strokes it. Cells count from 1,
// left to right and then down, so cell kGridColumns + 1 has index kGridColumns and falls in column
// 0 of row 1.
void cellBox(cairo_t* cr, int cell, double inset) {
    const int index = cell - 1;
    const int column = index % bake::kGridColumns;
    const int row = index / bake::kGridColumns;
    cairo_rectangle(cr, column * bake::kCellWidth + inset, row * bake::kCellHeight + inset,
                    bake::kCellWidth - 2 * inset, bake::kCellHeight - 2 * inset);
}

void drawAnswerPanel(Panel& panel, const StageReport& report, const StagePhotos& photos) {
    cairo_t* cr = panel.cr();
    if (!photos.after.empty()) {
        panel.photo(photos.after);
        panel.dim(0.55);
    }
    for (int cell : report.settings.answer) {
        cellBox(cr, cell, 0);
        setColour(cr, kCoral, 0.5);
        cairo_fill(cr);
    }
    // The grid over the cells, so each filled cell's edges stay visible.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, panel.line(1));
    for (int c = 1; c < bake::kGridColumns; ++c) {
        cairo_move_to(cr, c * bake::kCellWidth, 0);
        cairo_line_to(cr, c * bake::kCellWidth, bake::kGridHeight);
    }
    for (int r = 1; r < bake::kGridRows; ++r) {
        cairo_move_to(cr, 0, r * bake::kCellHeight);
        cairo_line_to(cr, bake::kGridWidth, r * bake::kCellHeight);
    }
    // One stroke for all the lines, so the translucent white does not double up where they cross.
    cairo_stroke(cr);
    // The cells the pixels call for, outlined: where they and the coral differ, the settings
    // are wrong.
    if (report.measured) {
        setColour(cr, kComputed);
        cairo_set_line_width(cr, panel.line(2));
        for (int cell : report.analysis.cells) {
            // The inset equals the line width, so the stroke covers 1 to 3 sheet pixels in from
            // the cell's edge and the outlines of two neighbours stay apart.
            cellBox(cr, cell, panel.line(2));
        }
        cairo_stroke(cr);
    }
    // The numbers come last so that neither the fill nor the outlines cover them.
    for (int cell : report.settings.answer) {
        const int index = cell - 1;
        drawCentredText(cr, std::to_string(cell),
                        (index % bake::kGridColumns + 0.5) * bake::kCellWidth,
                        (index / bake::kGridColumns + 0.5) * bake::kCellHeight, 18, kText);
    }
    panel.label("answer cells: coral settings, yellow pixels");
}

}  // namespace

// Any count up to 1, 0 included, keeps the full-size default. Half-size panels make a sheet 2 * 16
// + 4 * 320 + 3 * 8 = 1336 pixels wide, with 302 per row.
SheetLayout SheetLayout::forStages(int count) {
    SheetLayout layout;
    if (count > 1) {
        layout.panelWidth = 320;
        layout.panelHeight = 240;
    }
    return layout;
}

// The surface is sized for `rows` once and does not grow; a stage drawn at a higher row falls
// outside it and is lost. A negative count is taken as 0, which leaves just the top margin.
ContactSheet::ContactSheet(const SheetLayout& layout, int rows,
                           const std::filesystem::path& fontFile)
    : layout_(layout),
      font_(fontFile),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width(),
                                          layout.height(std::max(rows, 0)))) {
    cairo_t* cr = cairo_create(surface_);
    setColour(cr, kBackground);
    cairo_paint(cr);
    cairo_destroy(cr);
}

ContactSheet::~ContactSheet() {
    cairo_surface_destroy(surface_);
}

void ContactSheet::drawStage(int row, const StageReport& report, const StagePhotos& photos) {
    if (!font_.face()) {
        return;  // encode() reports it; without the face cairo would go looking for fonts
    }
    cairo_t* cr = cairo_create(surface_);
    // The face is part of the context's state, and each call makes a new context, so it has to be
    // set again for every stage.
    cairo_set_font_face(cr, font_.face());
    const SheetLayout& l = layout_;
    const std::string before = bake::stageBeforeFrame(report.stage);
    const std::string after = bake::stageAfterFrame(report.stage);

    // Caption: the numbers, then the first fault (or how well the answer covers the change).
    const bool big = l.panelHeight >= 480;
    const double size = big ? 20 : 15;
    const double top = l.kMargin + row * l.rowHeight();
    const double width = l.width() - 2 * l.kMargin;
    std::string numbers = "Stage " + std::to_string(report.stage) + "   ";
    if (report.measured) {
        char share[32];
        std::snprintf(share, sizeof share, "%.2f %%", report.analysis.share * 100.0);
        numbers += std::string("change ") + share + "   cells " + cellList(report.analysis.cells);
    } else {
        numbers += "change not measured";
    }
    numbers += "   settings " + cellList(report.settings.answer) + "   time " +
               (report.settings.hasTime ? formatShortest(report.settings.time) + " s" : "none");
    drawText(cr, numbers, l.kMargin, top + size, size, report.good() ? kText : kCoral, width);
    std::string verdict;
    if (!report.good()) {
        // front() needs at least one fault, so a report that is not good must carry one. With
        // three faults the caption shows the first and "(+2 more)".
        verdict = "fault: " + report.faults.front();
        if (report.faults.size() > 1) {
            verdict += "  (+" + std::to_string(report.faults.size() - 1) + " more)";
        }
    } else {
        char cover[64];
        std::snprintf(cover, sizeof cover, "good: %.1f %% of the change lies in the answer cells",
                      shareInCells(report.analysis, report.settings.answer) * 100.0);
        verdict = cover;
    }
    // The second baseline has to stay inside captionHeight(): 2 * 20 + 8 = 48 of 60 on a large
    // sheet, 2 * 15 + 8 = 38 of 46 on a small one.
    drawText(cr, verdict, l.kMargin, top + 2 * size + 8, size * 0.8, report.good() ? kGood : kCoral,
             width);

    {
        // Each panel gets its own block so that its destructor restores the context before the
        // next panel sets its clip.
        Panel panel(cr, l, row, 0);
        if (photos.before.empty()) {
            panel.note(before + " missing");
        } else {
            panel.photo(photos.before);
        }
        panel.label("before  " + before);
    }
    {
        Panel panel(cr, l, row, 1);
        if (photos.after.empty()) {
            panel.note(after + " missing");
        } else {
            panel.photo(photos.after);
        }
        panel.label("after  " + after);
    }
    {
        Panel panel(cr, l, row, 2);
        if (report.measured) {
            panel.photo(difference(photos.before, photos.after));
            if (!report.analysis.box.empty()) {
                const bake::PixelBox& b = report.analysis.box;
                setColour(cr, kCoral);
                cairo_set_line_width(cr, panel.line(2));
                // The box is in photograph pixels, and the panel's transform brings it to the
                // right place on the sheet.
                cairo_rectangle(cr, b.left, b.top, b.width(), b.height());
                cairo_stroke(cr);
            }
        } else {
            panel.note("nothing to compare");
        }
        panel.label("difference x" + std::to_string(kDiffGain));
    }
    {
        Panel panel(cr, l, row, 3);
        drawAnswerPanel(panel, report, photos);
    }
    cairo_destroy(cr);
}

bool ContactSheet::encode(std::string& png, std::string& error) const {
    // Without a face drawStage has drawn nothing, so this stops a bare background from being
    // passed off as a finished sheet.
    if (!font_.face()) {
        error = font_.error();
        return false;
    }
    return bake::encodePng(surface_, png, error);
}

}  // namespace eng::stage
