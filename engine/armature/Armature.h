// An animated puppet from an .ExportJson: one Bone sprite per bone of the armature data, posed
// by the movements its ArmatureAnimation plays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/Bone.h"
#include "engine/base/Geometry.h"
#include "engine/media/ArmatureData.h"
#include "engine/scene/Node.h"

namespace eng {

class Armature;
using ArmaturePtr = std::shared_ptr<Armature>;

class Armature : public Node {
public:
    // From the ArmatureDataManager (load the .ExportJson and its sprite sheet first). Never
    // null: an unknown name gives an empty armature (no bones, size 0) and one log line.
    // It shows the first movement's first frame until something is played.
    static ArmaturePtr create(const std::string& name);

    // An empty armature; public only for make_shared, use create().
    Armature();
    ~Armature() override;

    ArmatureAnimation* getAnimation() { return animation_.get(); }
    const std::string& getArmatureName() const { return armatureName_; }
    // nullptr for an unknown bone.
    Bone* getBone(const std::string& boneName) const;
    // In the data's order (parents first), not in drawing order.
    const std::vector<BonePtr>& getBones() const { return bones_; }
    const std::shared_ptr<const AnimationData>& getAnimationData() const { return animationData_; }
    // Where the bones' origin (a root bone at x = y = 0) lies in this node's space; the content
    // rect is the first pose's bounding box, so this is minus that box's bottom-left corner.
    Vec2 getOrigin() const { return origin_; }

    void onEnter() override;
    // Also stops the movement: a cleaned-up armature sends no more events.
    void cleanup() override;
    void update(float dt) override;

private:
    friend class ArmatureAnimation;

    void build(std::shared_ptr<const ArmatureData> data,
               std::shared_ptr<const AnimationData> animation);
    // Poses every bone: tracks[i] is bone i's keyframes (null: at rest), sampled at `frame`;
    // with blendFrom non-empty, the result is mixed from those poses by `weight` (0..1).
    void applyPose(const std::vector<const MovementBoneData*>& tracks, float frame,
                   const std::vector<BoneState>& blendFrom, float weight);
    std::vector<const MovementBoneData*> tracksFor(const MovementData* movement) const;
    Rect poseBounds() const;

    std::string armatureName_;
    std::shared_ptr<const ArmatureData> data_;
    std::shared_ptr<const AnimationData> animationData_;
    std::vector<BonePtr> bones_;
    std::vector<int> parentIndex_;  // per bone, -1 for a root bone
    Vec2 origin_;
    std::unique_ptr<ArmatureAnimation> animation_;
};

}  // namespace eng
