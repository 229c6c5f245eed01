// Bone: turns a sampled pose into the sprite's properties and draws under its parent's frame.
#include "engine/armature/Bone.h"

namespace eng {

BonePtr Bone::create(const BoneData& data) {
    auto bone = std::make_shared<Bone>();
    bone->data_ = data;
    bone->setName(data.name);
    // A display is centred on the bone's position, which is also what it turns and scales around.
    bone->setAnchorPoint(Vec2(0.5f, 0.5f));
    return bone;
}

AffineTransform Bone::getBoneToArmatureTransform() const {
    // The node transform moves the anchor onto the position; undoing the anchor leaves the pure
    // position-rotation-scale frame, independent of which picture is showing.
    return parentFrame_ * getNodeToParentTransform() *
           AffineTransform::translation(getAnchorPointInPoints());
}

AffineTransform Bone::getNodeToArmatureTransform() const {
    return parentFrame_ * getNodeToParentTransform();
}

void Bone::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    Sprite::visit(renderer, parentTransform * parentFrame_);
}

void Bone::applyState(const BoneState& state, const AffineTransform& parentFrame,
                      uint8_t parentOpacity) {
    state_ = state;
    parentFrame_ = parentFrame;
    showDisplay(state.display);
    setPosition(state.x, state.y);
    setScale(state.scaleX, state.scaleY);
    setRotation(state.rotation);
    chainOpacity_ = mulChannel(state.opacity, parentOpacity);
    setOpacity(chainOpacity_);
}

void Bone::showDisplay(int index) {
    const bool shown = index >= 0 && index < static_cast<int>(data_.displays.size()) &&
                       !data_.displays[index].empty();
    // Hiding only this node is enough: child bones are siblings, not children, and keep showing.
    setVisible(shown);
    if (!shown) {
        display_ = index;
        return;
    }
    // A frame missing from the cache is asked for again on later poses (the cache logs it once),
    // so a sheet loaded after the armature was made still shows up.
    if (index != display_ || !getSpriteFrame()) {
        display_ = index;
        setSpriteFrame(data_.displays[index]);
    }
}

}  // namespace eng
