// EventListenerTouchOneByOne: construction only; the dispatcher does the rest.
#include "engine/scene/TouchListener.h"

namespace eng {

TouchListenerPtr EventListenerTouchOneByOne::create() {
    return std::make_shared<EventListenerTouchOneByOne>();
}

}  // namespace eng
