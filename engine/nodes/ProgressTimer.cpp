// ProgressTimer: draws its sprite's picture in its own space, cut down to the part the
// percentage uncovers.
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {

float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

ProgressTimerPtr ProgressTimer::create(const std::shared_ptr<Sprite>& sprite) {
    auto timer = std::make_shared<ProgressTimer>();
    timer->setAnchorPoint(Vec2(0.5f, 0.5f));
    timer->setSprite(sprite);
    return timer;
}

void ProgressTimer::setSprite(const std::shared_ptr<Sprite>& sprite) {
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setType(Type type) {
    type_ = type;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    changeRate_ = Vec2(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world) {
    if (!sprite_ || percentage_ <= 0) {
        return;
    }
    const Size& size = sprite_->getContentSize();
    Rect shown(0, 0, size.width, size.height);
    if (type_ == Type::Bar) {
        // An axis with change rate 0 stays whole; with rate 1 it shows `percentage` of itself,
        // growing out of the midpoint in both directions in proportion to the midpoint's place.
        const float progress = percentage_ / 100.0f;
        const float fx = (1 - changeRate_.x) + progress * changeRate_.x;
        const float fy = (1 - changeRate_.y) + progress * changeRate_.y;
        shown = Rect(midpoint_.x * (1 - fx) * size.width, midpoint_.y * (1 - fy) * size.height,
                     fx * size.width, fy * size.height);
    } else if (!radialReported_) {
        radialReported_ = true;
        log("ProgressTimer '%s': the radial type is not supported; drawing the whole sprite",
            getName().c_str());
    }

    DrawCommand command;
    if (!sprite_->makeCommand(world, shown, command)) {
        return;
    }
    // The timer is what sits in the tree, so its displayed colour and opacity tint the picture
    // on top of the sprite's own.
    const Color3B& tint = getDisplayedColor();
    command.color = Color4B{
        mulChannel(command.color.r, tint.r), mulChannel(command.color.g, tint.g),
        mulChannel(command.color.b, tint.b), mulChannel(command.color.a, getDisplayedOpacity())};
    if (command.color.a == 0) {
        return;
    }
    command.node = this;
    renderer.submit(command);
}

}  // namespace eng
