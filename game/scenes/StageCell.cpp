#include "game/scenes/StageCell.h"

#include <string>

#include "engine/nodes/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"

namespace {

// The digits sit on the button's centre, a two-digit number spread 14 left and 13 right of it.
constexpr float kTensShift = 14;
constexpr float kUnitsShift = 13;

eng::SpritePtr digit(int value) {
    auto sprite = eng::Sprite::createWithSpriteFrameName(std::to_string(value) + ".png");
    sprite->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return sprite;
}

eng::SpritePtr mark(const char* frame) {
    auto sprite = eng::Sprite::createWithSpriteFrameName(frame);
    sprite->setAnchorPoint(eng::Vec2(0, 0));
    sprite->setPosition(eng::Vec2(0, 0));
    return sprite;
}

// Stage 7 is one digit on the centre. Stage 23 puts the 2 at 14 left and the 3 at 13 right. Each
// digit is a frame "0.png" to "9.png", so the split holds up to 99.
void addNumber(eng::ui::Button& button, int stage) {
    const eng::Size size = button.getContentSize();
    const eng::Vec2 centre(size.width / 2, size.height / 2);
    auto units = digit(stage % 10);
    units->setPosition(centre);
    if (stage >= 10) {
        auto tens = digit(stage / 10);
        tens->setPosition(eng::Vec2(centre.x - kTensShift, centre.y));
        button.addChild(tens, StageCell::kDigitZ);
        units->setPositionX(centre.x + kUnitsShift);
    }
    button.addChild(units, StageCell::kDigitZ);
}

// A small rubber stamp on the print's upper right corner (where an open stage not yet cleared
// has its mark), under the number so the number stays readable.
eng::SpritePtr clearStamp(const eng::ui::Button& button) {
    auto stamp = eng::Sprite::createWithSpriteFrameName("clear_stamp.png");
    stamp->setName(StageCell::kStampName);
    const eng::Size size = button.getContentSize();
    stamp->setScale(0.34f);
    stamp->setRotation(12);
    stamp->setPosition(eng::Vec2(size.width * 0.74f, size.height * 0.72f));
    return stamp;
}

}  // namespace

eng::Vec2 StageCell::positionOf(int row, int column) {
    // Worked out in double and kept in single, so every cell lands on the same units whatever
    // the compiler does with float arithmetic.
    const double x = 45 + 115.25 * column;
    const double y = 900 - 115.25 * row;
    return eng::Vec2(static_cast<float>(x), static_cast<float>(y));
}

eng::ui::WidgetPtr StageCell::create(int row, int column, bool open, bool cleared) {
    const int stage = stageAt(row, column);
    auto cell = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/SelectButton.json");
    cell->setPosition(positionOf(row, column));
    eng::ui::Button* button = buttonOf(cell.get());
    if (!button) {
        return cell;
    }
    if (open) {
        if (!cleared) {
            button->addChild(mark("icon_noclear.png"), kMarkZ);
        }
        addNumber(*button, stage);
        if (cleared) {
            button->addChild(clearStamp(*button), kStampZ);
        }
    } else {
        button->addChild(mark("icon_lock.png"), kMarkZ);
        button->setEnabled(false);
    }
    return cell;
}

eng::ui::Button* StageCell::buttonOf(eng::Node* cell) {
    return eng::ui::Helper::find<eng::ui::Button>(cell, "btnStage");
}
