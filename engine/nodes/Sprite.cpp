// Sprite: turns a sprite frame (trimmed, maybe rotated by the packer) back into one upright quad
// at the picture's original size.
#include "engine/nodes/Sprite.h"

#include <algorithm>

#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"

namespace eng {

namespace {

SpritePtr makeSprite() {
    auto sprite = std::make_shared<Sprite>();
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    return sprite;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

SpritePtr Sprite::create() {
    return makeSprite();
}

SpritePtr Sprite::create(const std::string& imageFile) {
    SpritePtr sprite = makeSprite();
    sprite->setTexture(imageFile);
    return sprite;
}

SpritePtr Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpritePtr sprite = makeSprite();
    sprite->setSpriteFrame(frameName);
    return sprite;
}

SpritePtr Sprite::createWithSpriteFrame(const SpriteFramePtr& frame) {
    SpritePtr sprite = makeSprite();
    sprite->setSpriteFrame(frame);
    return sprite;
}

SpritePtr Sprite::createWithTexture(const std::shared_ptr<Texture2D>& texture) {
    SpritePtr sprite = makeSprite();
    sprite->setTexture(texture);
    return sprite;
}

void Sprite::setSpriteFrame(const SpriteFramePtr& frame) {
    frame_ = frame;
    setContentSize(frame_ ? frame_->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    // The cache logs an unknown name once; we just end up empty.
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

void Sprite::setTexture(const std::string& imageFile) {
    // The cache logs a missing file or a broken header and hands back an empty texture; the
    // pixels decode when the sprite is first drawn, so a run that never draws never decodes.
    setTexture(TextureCache::getInstance()->addImageLazy(imageFile));
}

void Sprite::setTexture(const std::shared_ptr<Texture2D>& texture) {
    if (!texture) {
        setSpriteFrame(SpriteFramePtr());
        return;
    }
    const Size size = texture->getContentSize();
    setSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, size.width, size.height)));
}

std::shared_ptr<Texture2D> Sprite::getTexture() const {
    return frame_ ? frame_->getTexture() : nullptr;
}

bool Sprite::hasContent() const {
    return frame_ && frame_->getTexture() && frame_->getTexture()->isValid() &&
           frame_->getRect().size.width > 0 && frame_->getRect().size.height > 0;
}

Rect Sprite::getQuadRectInNode() const {
    if (!frame_) {
        return Rect();
    }
    Rect rect = frame_->getTrimmedRectInOriginal();
    // A flip mirrors the whole original picture, so the trimmed block moves to the mirrored spot.
    const Size& size = frame_->getOriginalSize();
    if (flippedX_) {
        rect.origin.x = size.width - rect.maxX();
    }
    if (flippedY_) {
        rect.origin.y = size.height - rect.maxY();
    }
    return rect;
}

bool Sprite::makeCommand(const AffineTransform& world, DrawCommand& out) const {
    return makeCommand(world, getQuadRectInNode(), out);
}

bool Sprite::makeCommand(const AffineTransform& world, const Rect& clipInNode,
                         DrawCommand& out) const {
    if (!hasContent() || getDisplayedOpacity() == 0) {
        return false;
    }
    const Rect quad = getQuadRectInNode();
    const float minX = std::max(quad.minX(), clipInNode.minX());
    const float maxX = std::min(quad.maxX(), clipInNode.maxX());
    const float minY = std::max(quad.minY(), clipInNode.minY());
    const float maxY = std::min(quad.maxY(), clipInNode.maxY());
    if (!(maxX > minX && maxY > minY)) {
        return false;
    }

    // The upright picture's corners in frame pixels (top-left origin, y down), in quad order
    // bottom-left, bottom-right, top-right, top-left; a flip swaps which edge is which.
    const float w = frame_->getRect().size.width;
    const float h = frame_->getRect().size.height;
    const float left = flippedX_ ? w : 0, right = flippedX_ ? 0 : w;
    const float top = flippedY_ ? h : 0, bottom = flippedY_ ? 0 : h;
    const Vec2 framePoint[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};

    const Texture2D& texture = *frame_->getTexture();
    const float texW = static_cast<float>(texture.getPixelsWide());
    const float texH = static_cast<float>(texture.getPixelsHigh());
    Vec2 pixel[4];
    for (int i = 0; i < 4; ++i) {
        pixel[i] = frame_->mapToTexture(framePoint[i]);
    }

    // Texture pixels vary linearly across the quad (rotation included), so a cut corner's pixel
    // is the same blend of the full quad's corner pixels.
    const float s0 = (minX - quad.minX()) / quad.size.width;
    const float s1 = (maxX - quad.minX()) / quad.size.width;
    const float t0 = (minY - quad.minY()) / quad.size.height;
    const float t1 = (maxY - quad.minY()) / quad.size.height;
    auto pixelAt = [&](float s, float t) {
        const Vec2 alongBottom = lerp(pixel[0], pixel[1], s);
        return alongBottom + (pixel[3] - pixel[0]) * t;
    };
    const Vec2 cut[4] = {pixelAt(s0, t0), pixelAt(s1, t0), pixelAt(s1, t1), pixelAt(s0, t1)};
    const Vec2 corner[4] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};

    float pxMin = cut[0].x, pxMax = cut[0].x, pyMin = cut[0].y, pyMax = cut[0].y;
    for (int i = 0; i < 4; ++i) {
        out.quad[i] = world.apply(corner[i]);
        out.uv[i] = Vec2(cut[i].x / texW, cut[i].y / texH);
        pxMin = std::min(pxMin, cut[i].x);
        pxMax = std::max(pxMax, cut[i].x);
        pyMin = std::min(pyMin, cut[i].y);
        pyMax = std::max(pyMax, cut[i].y);
    }
    out.texture = frame_->getTexture();
    out.textureRect = Rect(pxMin, pyMin, pxMax - pxMin, pyMax - pyMin);
    const Color3B& color = getDisplayedColor();
    out.color = Color4B{color.r, color.g, color.b, getDisplayedOpacity()};
    out.blend = blend_;
    out.node = this;
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    DrawCommand command;
    if (makeCommand(world, command)) {
        renderer.submit(command);
    }
}

}  // namespace eng
