/*
 * Peels decimal digits off a number with remainder and division by ten, and places one centred
 * sprite for each.
 */
#include "game/scenes/DigitRow.h"

#include "engine/nodes/Sprite.h"

int DigitRow::draw(eng::Node* parent, const std::string& framePrefix, int value, eng::Vec2 units,
                   float step) {
    if (!parent || value < 0) {
        return 0;
    }
    int count = 0;
    // Units digit first, so a number keeps its right edge whatever its length.
    do {
        auto digit = eng::Sprite::createWithSpriteFrameName(framePrefix +
                                                            std::to_string(value % 10) + ".png");
        digit->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        // The count doubles as the digit's place: 120 puts 0 at units.x, 2 at units.x - step and 1
        // at units.x - 2 * step.
        digit->setPosition(eng::Vec2(units.x - step * count, units.y));
        parent->addChild(digit);
        value /= 10;
        ++count;
    } while (value > 0);
    return count;
}
