// Skeletal animation data read from our .ExportJson files: bones with their display frames,
// and per movement the keyframes of each bone. Data only; the armature node plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct BoneData {
    std::string name;
    std::string parent;                 // "" for a root bone; always a bone listed earlier
    int z = 0;                          // drawing order among the armature's bones, higher in front
    std::vector<std::string> displays;  // sprite frame names; a keyframe picks one by index
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;  // parents before their children
    const BoneData* findBone(std::string_view boneName) const;
};

// A bone's pose relative to its parent bone (a root bone: relative to the armature node).
struct BoneState {
    int display = 0;     // index into BoneData::displays; -1 (or any index outside) shows nothing
    float x = 0, y = 0;  // points, y up
    float scaleX = 1, scaleY = 1;
    float rotation = 0;  // degrees, clockwise
    uint8_t opacity = 255;
    bool operator==(const BoneState&) const = default;
};

struct Keyframe {
    int frame = 0;
    BoneState state;
    bool tween = true;  // false: hold this pose until the next keyframe instead of blending
};

struct MovementBoneData {
    std::string name;
    std::vector<Keyframe> frames;  // sorted by frame, no two at the same frame
};

struct MovementData {
    std::string name;
    float frameRate = 30;    // frames per second, > 0
    int durationFrames = 1;  // > 0; no keyframe lies after it
    bool loop = false;
    std::vector<MovementBoneData> bones;  // only bones that have keyframes

    // nullptr for a bone without keyframes in this movement: it stays at BoneState{}.
    const MovementBoneData* findBone(std::string_view boneName) const;
    float durationSeconds() const { return durationFrames / frameRate; }
    // The frame to sample after playing for `seconds`: a loop wraps into [0, duration), a
    // one-shot movement stops and stays at its duration. Negative time counts as 0.
    float frameAt(float seconds) const;
    // A one-shot movement is finished once frameAt() reaches its duration; a loop never is.
    bool isFinishedAt(float seconds) const;
};

// Everything one armature can play, found by the armature's name.
struct AnimationData {
    std::string name;
    std::vector<MovementData> movements;
    const MovementData* findMovement(std::string_view movementName) const;
};

// The pose at a (fractional) frame: before the first keyframe its pose, between two keyframes
// a linear blend of position, scale, rotation and opacity (the display switches exactly at a
// keyframe; a keyframe with tween false holds until the next), at or after the last keyframe
// its pose. No keyframes: BoneState{}. A NaN frame counts as 0.
BoneState sample(const MovementBoneData& bone, float frame);

// The contents of one .ExportJson file.
struct ArmatureFile {
    std::vector<std::shared_ptr<const ArmatureData>> armatures;
    std::vector<std::shared_ptr<const AnimationData>> animations;

    // path names the file in log lines. Unreadable JSON, a root that is not an object or no
    // usable armature: nullptr and one log line. Smaller faults are logged one line each and
    // repaired or skipped (see the format's documentation); the rest of the file still loads.
    static std::unique_ptr<ArmatureFile> parse(std::string_view json, const std::string& path);
};

}  // namespace eng
