// The stage's photograph as the player sees it: the base picture, the changed picture laid over
// it (transparent at first; the play's tick raises it), and an invisible 10 x 10 grid of touch
// cells over the top-left 640 x 480 units, numbered 10 r + c + 1 from the top-left.
#pragma once

#include <functional>
#include <memory>

#include "engine/nodes/Sprite.h"
#include "engine/scene/Node.h"

class AhaPicture {
public:
    static constexpr int kTag = 10;
    static constexpr int kZ = 10;
    static constexpr int kRows = 10;
    static constexpr int kColumns = 10;
    static constexpr float kCellWidth = 64;
    static constexpr float kCellHeight = 48;
    static constexpr const char* kCellImage = "other_image/white.jpg";
    // Ahead of every widget, behind the scenario's listener (-100).
    static constexpr int kPressPriority = -50;

    struct Parts {
        eng::SpritePtr picture;
        eng::SpritePtr overlay;
        std::shared_ptr<eng::Vec2> lastPress = std::make_shared<eng::Vec2>();
    };

    static int cellNumber(int row, int column) { return kColumns * row + column + 1; }

    // The picture of `stage` centred 115 units above the middle of a 1136-high window, added to
    // `layer`. `onCell` hears the number of a cell whose touch ended on it; a touch that slides
    // off its cell is no tap. `onPress`, if given, hears where (world space) a finger went down
    // on a cell.
    static Parts create(eng::Node& layer, int stage, std::function<void(int cell)> onCell,
                        std::function<void(eng::Vec2 world)> onPress = {});
};
