// LayerColor: one untextured quad; its own alpha and the node opacity multiply so a fade action
// on the layer keeps working on a half-transparent dimmer.
#include "engine/nodes/LayerColor.h"

#include "engine/scene/Director.h"

namespace eng {

LayerColorPtr LayerColor::create(Color4B color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColorPtr LayerColor::create(Color4B color, float width, float height) {
    auto layer = std::make_shared<LayerColor>();
    layer->setLayerColor(color);
    layer->setContentSize(Size(width, height));
    return layer;
}

void LayerColor::setLayerColor(Color4B color) {
    setColor(Color3B{color.r, color.g, color.b});
    alpha_ = color.a;
}

Color4B LayerColor::getLayerColor() const {
    const Color3B& color = getColor();
    return Color4B{color.r, color.g, color.b, alpha_};
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    const Size& size = getContentSize();
    // Same rounding as the node's own opacity cascade, so a layer and a sprite fade alike.
    const uint8_t alpha = mulChannel(alpha_, getDisplayedOpacity());
    if (alpha == 0 || !(size.width > 0 && size.height > 0)) {
        return;
    }
    DrawCommand command;
    command.quad[0] = world.apply(Vec2(0, 0));
    command.quad[1] = world.apply(Vec2(size.width, 0));
    command.quad[2] = world.apply(Vec2(size.width, size.height));
    command.quad[3] = world.apply(Vec2(0, size.height));
    const Color3B& color = getDisplayedColor();
    command.color = Color4B{color.r, color.g, color.b, alpha};
    command.blend = blend_;
    command.node = this;
    renderer.submit(command);
}

}  // namespace eng
