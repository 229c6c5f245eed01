// SpriteFrame geometry: the packer's conventions turned into rects a sprite can use directly.
#include "engine/media/SpriteFrame.h"

#include <utility>

namespace eng {

SpriteFramePtr SpriteFrame::create(Texture2DPtr texture, const Rect& rect, bool rotated,
                                   const Vec2& offset, const Size& originalSize) {
    auto frame = std::make_shared<SpriteFrame>();
    frame->texture_ = std::move(texture);
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    return frame;
}

SpriteFramePtr SpriteFrame::create(Texture2DPtr texture, const Rect& rect) {
    return create(std::move(texture), rect, false, Vec2(), rect.size);
}

Rect SpriteFrame::getRectInTexture() const {
    if (!rotated_) {
        return rect_;
    }
    return {rect_.origin.x, rect_.origin.y, rect_.size.height, rect_.size.width};
}

Rect SpriteFrame::getTrimmedRectInOriginal() const {
    const float w = rect_.size.width;
    const float h = rect_.size.height;
    return {(originalSize_.width - w) / 2 + offset_.x, (originalSize_.height - h) / 2 + offset_.y,
            w, h};
}

Vec2 SpriteFrame::mapToTexture(const Vec2& p) const {
    if (!rotated_) {
        return rect_.origin + p;
    }
    // Turned clockwise: the upright top edge runs down the right side of the stored block.
    return {rect_.origin.x + rect_.size.height - p.y, rect_.origin.y + p.x};
}

}  // namespace eng
