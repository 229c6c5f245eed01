// A sprite shown only in part: a bar filling up (a loading bar, a timer running out).
#pragma once

#include <memory>

#include "engine/base/Geometry.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Node.h"

namespace eng {

class ProgressTimer;
using ProgressTimerPtr = std::shared_ptr<ProgressTimer>;

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // A null sprite gives a timer that draws nothing. The timer draws the sprite's picture in
    // its own place (the sprite's position, scale and rotation are not used) and takes the
    // sprite's content size when given it: after changing the sprite's frame, set it again.
    static ProgressTimerPtr create(const std::shared_ptr<Sprite>& sprite);

    // Starts as Radial, midpoint (0.5, 0.5), change rate (1, 1), 0 %: a bar sets all three.
    // Radial is not drawn as a sweep: it logs once and shows the whole sprite above 0 %.
    void setType(Type type);
    Type getType() const { return type_; }
    // Where the bar grows from, 0..1 of the sprite in each axis (clamped).
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // How much each axis follows the percentage: (1, 0) grows in x only; 0 keeps that axis whole.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return changeRate_; }
    // 0..100, clamped; NaN counts as 0.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(const std::shared_ptr<Sprite>& sprite);

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    float percentage_ = 0;
    bool radialReported_ = false;
};

}  // namespace eng
