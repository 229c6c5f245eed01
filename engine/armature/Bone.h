// One bone of an armature: a sprite showing the bone's current display, posed relative to its
// parent bone. The armature keeps its bones flat (drawn by z across the whole puppet), so each
// bone carries its parent's frame itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/media/ArmatureData.h"
#include "engine/nodes/Sprite.h"

namespace eng {

class Armature;
class Bone;
using BonePtr = std::shared_ptr<Bone>;

class Bone : public Sprite {
public:
    // The bone keeps its own copy of the data, so it stays valid even if it outlives the
    // armature or the file is unloaded.
    static BonePtr create(const BoneData& data);

    const BoneData& getBoneData() const { return data_; }
    // The pose last applied, relative to the parent bone (a root bone: the armature's origin).
    // The node's position, scale and rotation hold the same values.
    const BoneState& getState() const { return state_; }
    // Opacity after multiplying the parent bones' in; the armature's own opacity cascades on top.
    uint8_t getChainOpacity() const { return chainOpacity_; }
    // The bone's own frame (origin at the bone's position, turned and scaled with it and its
    // parents) in the armature's node space. Child bones hang off this.
    AffineTransform getBoneToArmatureTransform() const;
    // This node's space (its picture) in the armature's node space. Use it instead of
    // getNodeToParentTransform(), which leaves out the parent bones.
    AffineTransform getNodeToArmatureTransform() const;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

private:
    friend class Armature;

    void applyState(const BoneState& state, const AffineTransform& parentFrame,
                    uint8_t parentOpacity);
    void showDisplay(int index);

    BoneData data_;
    BoneState state_;
    AffineTransform parentFrame_;
    uint8_t chainOpacity_ = 255;
    int display_ = -2;  // never a real index, so the first pose always sets the picture
};

}  // namespace eng
