// A node showing one picture: a sprite frame from a sheet, a whole image file or a texture, drawn
// as one quad at the frame's original (untrimmed) size.
#pragma once

#include <memory>
#include <string>

#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"

namespace eng {

class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

class Sprite : public Node {
public:
    // Never null: a missing file or frame gives an empty sprite (size 0, draws nothing); the
    // caches have logged already.
    // Anchored at its centre, like every sprite a game places by its middle.
    static SpritePtr create();
    static SpritePtr create(const std::string& imageFile);
    static SpritePtr createWithSpriteFrameName(const std::string& frameName);
    static SpritePtr createWithSpriteFrame(const SpriteFramePtr& frame);
    static SpritePtr createWithTexture(const std::shared_ptr<Texture2D>& texture);

    // Each sets the content size to the picture's original size; a null or unknown frame
    // empties the sprite.
    void setSpriteFrame(const SpriteFramePtr& frame);
    void setSpriteFrame(const std::string& frameName);
    void setTexture(const std::string& imageFile);
    void setTexture(const std::shared_ptr<Texture2D>& texture);
    SpriteFramePtr getSpriteFrame() const { return frame_; }
    std::shared_ptr<Texture2D> getTexture() const;

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // True when there is a picture to show (a valid texture).
    bool hasContent() const;
    // The quad the sprite draws, in its own space (bottom-left origin, y up): the trimmed
    // pixels at their spot inside the frame's original size (mirrored there by a flip). It
    // follows the frame, not a content size set by hand.
    Rect getQuadRectInNode() const;
    // The command for the whole picture under `world`: quad, uv, texture rect, the displayed
    // colour and opacity, blend and node. False when there is nothing to draw (no picture, or
    // alpha 0).
    bool makeCommand(const AffineTransform& world, DrawCommand& out) const;
    // The same, cut to the part of the picture inside `clipInNode` (the sprite's own space);
    // uv and texture rect are cut with it. False when nothing is left. ProgressTimer uses it.
    bool makeCommand(const AffineTransform& world, const Rect& clipInNode, DrawCommand& out) const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    SpriteFramePtr frame_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace eng
