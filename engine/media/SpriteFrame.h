// One named picture inside a sprite sheet: which texture, where in it, and how the packer
// rotated and trimmed it, so that a sprite can draw it back at its original size.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/media/Texture2D.h"

#include <memory>

namespace eng {

class SpriteFrame;
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

class SpriteFrame {
public:
    // rect: in texture pixels, origin at the texture's top-left, y down, exactly as the packer
    // writes it. Its size is always the UPRIGHT trimmed size, even when rotated; a rotated frame
    // then covers rect.size.height x rect.size.width pixels in the texture.
    // rotated: the packer turned the frame 90 degrees clockwise to store it.
    // offset: centre of the trimmed rect minus centre of the original, in pixels, y up.
    // originalSize: the picture before trimming.
    static SpriteFramePtr create(Texture2DPtr texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize);
    // An untrimmed, unrotated frame covering rect.
    static SpriteFramePtr create(Texture2DPtr texture, const Rect& rect);

    const Texture2DPtr& getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    // The pixels the frame really covers in the texture (width and height swapped when rotated).
    Rect getRectInTexture() const;
    // Where the trimmed pixels sit inside the original size: origin at the original's
    // bottom-left, y up, the way a sprite lays out its quad.
    Rect getTrimmedRectInOriginal() const;
    // Maps a point of the upright trimmed picture (pixels from its top-left, y down) to the
    // texture (pixels from its top-left, y down), undoing the packer's rotation. A renderer
    // takes its texture coordinates from the four corners.
    Vec2 mapToTexture(const Vec2& pointInFrame) const;

private:
    Texture2DPtr texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
