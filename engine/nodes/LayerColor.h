// A solid coloured rectangle: backgrounds, dimmers behind dialogs, flashes.
#pragma once

#include <memory>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {

class LayerColor;
using LayerColorPtr = std::shared_ptr<LayerColor>;

class LayerColor : public Node {
public:
    // Covers the director's win size.
    static LayerColorPtr create(Color4B color);
    static LayerColorPtr create(Color4B color, float width, float height);

    // The layer's own alpha is color.a; the node opacity (setOpacity) multiplies it on top.
    void setLayerColor(Color4B color);
    Color4B getLayerColor() const;
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // One solid quad of the content size; alpha = color.a * displayed opacity / 255.
    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    uint8_t alpha_ = 255;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace eng
