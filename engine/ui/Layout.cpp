// Layout: the solid background quad; touch shielding is the plain Widget claim.
#include "engine/ui/Layout.h"

namespace eng::ui {

LayoutPtr Layout::create() {
    return std::make_shared<Layout>();
}

Layout::Layout() {
    setAnchorPoint(Vec2(0, 0));
}

void Layout::drawBehindChildren(Renderer& renderer, const AffineTransform& world) {
    const Size& size = getContentSize();
    // Written as a negated "both above zero", so a NaN size is turned away along with zero and
    // negative ones.
    if (backGroundType_ != BackGroundColorType::SOLID || !(size.width > 0 && size.height > 0)) {
        return;
    }
    DrawCommand command;
    command.color = shownColor(backGroundColor_, backGroundOpacity_);
    if (command.color.a == 0) {
        return;
    }
    // The corners run from bottom-left to bottom-right, top-right and top-left in local
    // coordinates. Each is transformed separately, so the quad follows the rotation and scale held
    // in `world`.
    command.quad[0] = world.apply(Vec2(0, 0));
    command.quad[1] = world.apply(Vec2(size.width, 0));
    command.quad[2] = world.apply(Vec2(size.width, size.height));
    command.quad[3] = world.apply(Vec2(0, size.height));
    command.node = this;
    renderer.submit(command);
}

}  // namespace eng::ui
