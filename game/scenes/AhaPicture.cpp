#include "game/scenes/AhaPicture.h"

#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/TouchListener.h"
#include "engine/ui/Button.h"
#include "game/layout/Screen.h"
#include "game/scenes/StageSheets.h"

AhaPicture::Parts AhaPicture::create(eng::Node& layer, int stage,
                                     std::function<void(int cell)> onCell,
                                     std::function<void(eng::Vec2 world)> onPress) {
    Parts parts;
    parts.picture = eng::Sprite::createWithSpriteFrameName(StageSheets::photoFrame(stage));
    parts.overlay = eng::Sprite::createWithSpriteFrameName(StageSheets::overlayFrame(stage));
    parts.overlay->setAnchorPoint(eng::Vec2(0, 0));
    parts.overlay->setOpacity(0);
    parts.picture->addChild(parts.overlay);

    const eng::Size win = Screen::winSize();
    parts.picture->setPosition(
        eng::Vec2(win.width / 2, (win.height / 2 + 115) - (1136 - win.height) / 2));
    layer.addChild(parts.picture, kZ, kTag);

    // A cell's button does not say where in it the finger went down: a listener ahead of the
    // widgets notes it (and claims nothing), and the cell that takes the touch reads it.
    auto lastPress = parts.lastPress;
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [lastPress](eng::Touch* touch, eng::Event*) {
        *lastPress = touch->getLocation();
        return false;
    };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(
        listener, kPressPriority, parts.picture.get());

    // Each cell is the one-pixel white image scaled to 64 x 48 and never resized: a button's
    // content size is its touch area, so the scale alone makes the cells tile the grid.
    const float top = parts.picture->getContentSize().height;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto cell = eng::ui::Button::create(kCellImage);
            cell->setOpacity(0);
            cell->setScale(kCellWidth, kCellHeight);
            cell->setAnchorPoint(eng::Vec2(0, 1));
            cell->setPosition(eng::Vec2(kCellWidth * column, top - kCellHeight * row));
            const int number = cellNumber(row, column);
            cell->addTouchEventListener(
                [onCell, onPress, number, lastPress](eng::ui::Widget*,
                                                     eng::ui::Widget::TouchEventType type) {
                    if (type == eng::ui::Widget::TouchEventType::BEGAN && onPress) {
                        onPress(*lastPress);
                    } else if (type == eng::ui::Widget::TouchEventType::ENDED) {
                        onCell(number);
                    }
                });
            parts.picture->addChild(cell);
        }
    }
    return parts;
}
