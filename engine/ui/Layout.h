// A container widget: groups other widgets, may paint a solid background behind them, and with
// touch enabled becomes a shield that keeps touches inside its area from what lies beneath.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class Layout;
using LayoutPtr = std::shared_ptr<Layout>;

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static LayoutPtr create();
    // Anchored at its bottom-left corner, like a screen or a panel.
    Layout();

    // NONE by default. SOLID paints one quad of the content size under all children, in
    // colour × displayed colour, alpha = background opacity × displayed opacity / 255.
    void setBackGroundColorType(BackGroundColorType type) { backGroundType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return backGroundType_; }
    void setBackGroundColor(const Color3B& color) { backGroundColor_ = color; }
    const Color3B& getBackGroundColor() const { return backGroundColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { backGroundOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return backGroundOpacity_; }

protected:
    void drawBehindChildren(Renderer& renderer, const AffineTransform& world) override;

private:
    BackGroundColorType backGroundType_ = BackGroundColorType::NONE;
    Color3B backGroundColor_ = Color3B::white();
    uint8_t backGroundOpacity_ = 255;
};

}  // namespace eng::ui
