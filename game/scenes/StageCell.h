// One stage on the photo board: a fresh "cocostudio/SelectButton.json" tree at its place on the
// 5 x 5 grid, its button showing the stage number, the mark of a stage not yet cleared, or a
// lock.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "game/state/Progress.h"

class StageCell {
public:
    static constexpr int kTag = 5;
    static constexpr int kZ = 5;
    static constexpr int kMarkZ = 3;
    static constexpr int kDigitZ = 5;
    // The "cleared" stamp on a cleared open stage, between the marks and the number.
    static constexpr int kStampZ = 4;
    static constexpr const char* kStampName = "clearStamp";

    // Row i (line index, top to bottom) and column j hold stage 5 i + j + 1.
    static int stageAt(int row, int column) { return Progress::stageAt(row, column); }
    // The cell's origin in the board's space.
    static eng::Vec2 positionOf(int row, int column);

    // The cell of `stage` at `row`, `column`: digits and the not-cleared mark (or, cleared, the
    // cleared stamp) when it is open, the lock (and the button disabled) when it is not.
    static eng::ui::WidgetPtr create(int row, int column, bool open, bool cleared);
    // The cell's "btnStage".
    static eng::ui::Button* buttonOf(eng::Node* cell);
};
