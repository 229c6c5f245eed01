// The picture aha-stage writes so an author sees each stage's change at a glance: per stage one
// row of four panels (before | after | the difference, amplified | the after photograph dimmed
// under the answer grid, the settings' answer cells in coral) under a caption with the numbers.
#pragma once

#include "tools/stage/lib/SheetFont.h"
#include "tools/stage/lib/StageCheck.h"
#include "tools/stage/lib/StagePack.h"

#include <cairo.h>

#include <filesystem>
#include <string>

namespace eng::stage {

// Where everything sits. A panel shows the photograph's top-left 640 x 480 (the answer grid)
// scaled to panelWidth x panelHeight.
struct SheetLayout {
    int panelWidth = 640;
    int panelHeight = 480;

    static constexpr int kPanels = 4;
    static constexpr int kMargin = 16;
    static constexpr int kGap = 8;

    // Full-size panels for one stage; half-size for many, so a sheet of all 25 stays a few MB.
    static SheetLayout forStages(int count);

    int captionHeight() const { return panelHeight >= 480 ? 60 : 46; }
    int rowHeight() const { return captionHeight() + panelHeight + kMargin; }
    int width() const { return 2 * kMargin + kPanels * panelWidth + (kPanels - 1) * kGap; }
    int height(int rows) const { return kMargin + rows * rowHeight(); }
    // Top-left corner of panel `column` (0 before, 1 after, 2 difference, 3 answer) in `row`.
    int panelX(int column) const { return kMargin + column * (panelWidth + kGap); }
    int panelY(int row) const { return kMargin + row * rowHeight() + captionHeight(); }
};

class ContactSheet {
public:
    ContactSheet(const SheetLayout& layout, int rows,
                 const std::filesystem::path& fontFile = kSheetFontFile);
    ~ContactSheet();
    ContactSheet(const ContactSheet&) = delete;
    ContactSheet& operator=(const ContactSheet&) = delete;

    // Draws one stage into row `row` (0 ...). Missing photographs leave a panel that says so.
    void drawStage(int row, const StageReport& report, const StagePhotos& photos);
    // The sheet as PNG bytes; false with `error` set when the font could not be opened or cairo
    // refuses.
    bool encode(std::string& png, std::string& error) const;

    const SheetLayout& layout() const { return layout_; }

private:
    SheetLayout layout_;
    SheetFont font_;
    cairo_surface_t* surface_ = nullptr;
};

}  // namespace eng::stage
