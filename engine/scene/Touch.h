// One finger on the screen, in design units with y up, as the touch listeners see it.
#pragma once

#include "engine/base/Geometry.h"

namespace eng {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch {
public:
    Touch() = default;
    // A new touch: start, previous and current location are all `location`.
    Touch(int id, Vec2 location)
        : id_(id), start_(location), previous_(location), current_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return current_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // Movement since the previous event of this touch.
    Vec2 getDelta() const { return current_ - previous_; }

    // The finger moved (or lifted) here; the old location becomes the previous one.
    void moveTo(Vec2 location) {
        previous_ = current_;
        current_ = location;
    }

private:
    int id_ = -1;
    Vec2 start_;
    Vec2 previous_;
    Vec2 current_;
};

}  // namespace eng
