// Armature: builds the bone sprites from the loaded data and poses them, each relative to its
// parent bone, with the first pose's bounding box as the node's content rect.
#include "engine/armature/Armature.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/media/ArmatureDataManager.h"

namespace eng {

namespace {

float mix(float from, float to, float weight) {
    return from + (to - from) * weight;
}

// The blend of a durationTo: shape and opacity glide, the picture is the new movement's at once
// (half-way pictures do not exist).
BoneState mix(const BoneState& from, const BoneState& to, float weight) {
    BoneState s = to;
    s.x = mix(from.x, to.x, weight);
    s.y = mix(from.y, to.y, weight);
    s.scaleX = mix(from.scaleX, to.scaleX, weight);
    s.scaleY = mix(from.scaleY, to.scaleY, weight);
    s.rotation = mix(from.rotation, to.rotation, weight);
    const float opacity = mix(from.opacity, to.opacity, weight);
    s.opacity = static_cast<uint8_t>(std::clamp(opacity + 0.5f, 0.0f, 255.0f));
    return s;
}

}  // namespace

ArmaturePtr Armature::create(const std::string& name) {
    auto armature = std::make_shared<Armature>();
    armature->armatureName_ = name;
    armature->setName(name);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Asked first without logging, so an unknown name costs exactly one line.
    if (!manager->hasArmatureData(name)) {
        log("Armature: no armature '%s' is loaded (add its .ExportJson first); it stays empty",
            name.c_str());
        return armature;
    }
    armature->build(manager->getArmatureData(name), manager->getAnimationData(name));
    return armature;
}

Armature::Armature() : animation_(std::make_unique<ArmatureAnimation>(*this)) {
    // Placed by its middle like a sprite until the game picks another anchor.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Fading or tinting the armature must reach every bone.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

Armature::~Armature() = default;

void Armature::build(std::shared_ptr<const ArmatureData> data,
                     std::shared_ptr<const AnimationData> animation) {
    data_ = std::move(data);
    animationData_ = std::move(animation);
    std::unordered_map<std::string, int> indexOf;
    for (const BoneData& boneData : data_->bones) {
        BonePtr bone = Bone::create(boneData);
        // The data lists parents first, so a parent is always found here.
        auto parent = indexOf.find(boneData.parent);
        parentIndex_.push_back(parent == indexOf.end() ? -1 : parent->second);
        indexOf[boneData.name] = static_cast<int>(bones_.size());
        bones_.push_back(bone);
        // Flat children sorted by z, equal z in list order: exactly the bones' drawing order.
        addChild(bone, boneData.z);
    }

    const MovementData* first = nullptr;
    if (animationData_ && !animationData_->movements.empty()) {
        first = &animationData_->movements.front();
    }
    const std::vector<const MovementBoneData*> tracks = tracksFor(first);
    applyPose(tracks, 0, {}, 1);
    const Rect box = poseBounds();
    setContentSize(box.size);
    // Shift the bones so the box's corner is this node's (0, 0): anchor and content size then
    // describe what is drawn, and anchor (0.5, 1) means the top middle of the first pose.
    origin_ = Vec2(-box.origin.x, -box.origin.y);
    applyPose(tracks, 0, {}, 1);
}

Bone* Armature::getBone(const std::string& boneName) const {
    for (const BonePtr& bone : bones_) {
        if (bone->getBoneData().name == boneName) {
            return bone.get();
        }
    }
    return nullptr;
}

std::vector<const MovementBoneData*> Armature::tracksFor(const MovementData* movement) const {
    std::vector<const MovementBoneData*> tracks(bones_.size(), nullptr);
    if (movement) {
        for (size_t i = 0; i < bones_.size(); ++i) {
            tracks[i] = movement->findBone(bones_[i]->getBoneData().name);
        }
    }
    return tracks;
}

void Armature::applyPose(const std::vector<const MovementBoneData*>& tracks, float frame,
                         const std::vector<BoneState>& blendFrom, float weight) {
    const bool blend = blendFrom.size() == bones_.size() && weight < 1;
    // Parents come first, so each parent's frame is already up to date for its children.
    for (size_t i = 0; i < bones_.size(); ++i) {
        BoneState state = i < tracks.size() && tracks[i] ? sample(*tracks[i], frame) : BoneState{};
        if (blend) {
            state = mix(blendFrom[i], state, weight);
        }
        const int parent = parentIndex_[i];
        if (parent < 0) {
            bones_[i]->applyState(state, AffineTransform::translation(origin_), 255);
        } else {
            const Bone& p = *bones_[parent];
            bones_[i]->applyState(state, p.getBoneToArmatureTransform(), p.getChainOpacity());
        }
    }
}

Rect Armature::poseBounds() const {
    std::vector<Vec2> corners;
    for (const BonePtr& bone : bones_) {
        if (!bone->isVisible() || !bone->hasContent()) {
            continue;
        }
        const Rect quad = bone->getQuadRectInNode();
        const AffineTransform t = bone->getNodeToArmatureTransform();
        corners.insert(corners.end(),
                       {t.apply({quad.minX(), quad.minY()}), t.apply({quad.maxX(), quad.minY()}),
                        t.apply({quad.maxX(), quad.maxY()}), t.apply({quad.minX(), quad.maxY()})});
    }
    return boundsOfPoints(corners.data(), corners.size());
}

void Armature::onEnter() {
    Node::onEnter();
    // Scheduled here rather than in create(), so an armature put back on stage after a cleanup
    // can play again.
    scheduleUpdate();
}

void Armature::cleanup() {
    Node::cleanup();
    animation_->stop();
}

void Armature::update(float dt) {
    // A movement callback may drop the last reference to this armature; keep it for the update.
    NodePtr keep = weak_from_this().lock();
    animation_->update(dt);
}

}  // namespace eng
