// Reading .ExportJson files leniently (every fault is logged and repaired or skipped, never
// thrown) and sampling a bone's keyframes.
#include "engine/media/ArmatureData.h"

#include "engine/base/Diagnostics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace eng {

using nlohmann::json;

namespace {

// Turns the JSON text of an armature file into plain structs and answers the playback questions
// about them. ArmatureFile::parse() reads the armatures first and the animations second, because a
// movement is checked against the bones and displays of the armature it names. Each level hands
// its children to the reader below it, and the shared Reader carries the path and the rules for
// optional members. The repairs made while reading set up what playback relies on: positive frame
// rates and durations, and keyframes sorted without duplicates. A player turns seconds into a
// frame with frameAt() and that frame into a pose with sample().
constexpr float kDefaultFrameRate = 30;
// Ints beyond this are junk for frames, z or displays; it also keeps the double -> int
// conversion defined.
constexpr double kIntLimit = 1e9;

// Readers for optional members: absent keeps the default silently, a value of the wrong type
// (or out of range) keeps the default with one log line naming where it was.
class Reader {
public:
    // Keeps a reference, not a copy: the path string must outlive the Reader. parse() meets this
    // by making the Reader a local beside its own path parameter.
    explicit Reader(const std::string& path) : path_(path) {}

    void warn(const std::string& where, const std::string& what) const {
        diagnose(DiagnosticKind::BadArmature, path_, "%s: %s: %s", path_.c_str(), where.c_str(),
                 what.c_str());
    }

    // True only when a value from the file was stored in out. On false, out still holds what the
    // caller put there, so callers set their default first and may ignore the result.
    bool readFloat(const json& obj, const char* key, const std::string& where, float& out) const {
        auto it = obj.find(key);
        if (it == obj.end()) {
            return false;
        }
        // The type test has to come first, because get<double>() throws on a value that is not a
        // number. The 1e30 limit lies well inside the float range, so neither the cast below nor
        // the subtraction in lerp() can reach infinity.
        if (!it->is_number() || !std::isfinite(it->get<double>()) ||
            std::fabs(it->get<double>()) > 1e30) {
            warn(where, std::string("'") + key + "' is not a number; using " + number(out));
            return false;
        }
        out = static_cast<float>(it->get<double>());
        return true;
    }

    // Whole numbers only; 2.5 is rounded with a log line rather than refused.
    bool readInt(const json& obj, const char* key, const std::string& where, int& out) const {
        auto it = obj.find(key);
        if (it == obj.end()) {
            return false;
        }
        if (!it->is_number() || !std::isfinite(it->get<double>()) ||
            std::fabs(it->get<double>()) > kIntLimit) {
            warn(where,
                 std::string("'") + key + "' is not a whole number; using " + std::to_string(out));
            return false;
        }
        double value = it->get<double>();
        // lround() takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. The value is
        // stored before the check below so that the log line can name the result.
        out = static_cast<int>(std::lround(value));
        if (value != std::floor(value)) {
            warn(where, std::string("'") + key + "' is not a whole number; rounded to " +
                            std::to_string(out));
        }
        return true;
    }

    bool readBool(const json& obj, const char* key, const std::string& where, bool& out) const {
        auto it = obj.find(key);
        if (it == obj.end()) {
            return false;
        }
        // Strict about the type: 0 and 1 are refused like any other value that is not a JSON
        // boolean, and the default stays.
        if (!it->is_boolean()) {
            warn(where, std::string("'") + key + "' is not true or false; using " +
                            (out ? "true" : "false"));
            return false;
        }
        out = it->get<bool>();
        return true;
    }

    // "" when absent or not a string (logged unless absent).
    std::string readString(const json& obj, const char* key, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end()) {
            return {};
        }
        if (!it->is_string()) {
            warn(where, std::string("'") + key + "' is not a string; ignored");
            return {};
        }
        return it->get<std::string>();
    }

    // nullptr when absent (silently) or not an array (logged).
    const json* readArray(const json& obj, const char* key, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end()) {
            return nullptr;
        }
        if (!it->is_array()) {
            warn(where, std::string("'") + key + "' is not a list; ignored");
            return nullptr;
        }
        // Points into the parsed document, so it is valid only while the json root in parse() is
        // alive and unchanged.
        return &*it;
    }

private:
    static std::string number(float v) {
        char buf[32];
        // %g keeps the log short: a default of 30 prints as "30", where std::to_string would give
        // "30.000000".
        snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }

    const std::string& path_;
};

std::string inQuotes(const std::string& s) {
    return "'" + s + "'";
}

// Returns nullptr only for an entry that is not an object or has no name. An armature without
// bones is still returned, so animations can refer to it. Log lines name the entry by its
// position, counted from 1, until the name is known.
std::shared_ptr<ArmatureData> readArmature(const Reader& r, const json& a, size_t index) {
    std::string where = "armature #" + std::to_string(index + 1);
    if (!a.is_object()) {
        r.warn(where, "not an object; skipped");
        return nullptr;
    }
    auto armature = std::make_shared<ArmatureData>();
    armature->name = r.readString(a, "name", where);
    if (armature->name.empty()) {
        r.warn(where, "has no name; skipped");
        return nullptr;
    }
    where = "armature " + inQuotes(armature->name);
    const json* bones = r.readArray(a, "bones", where);
    if (!bones) {
        r.warn(where, "has no bones");
        return armature;
    }
    for (size_t i = 0; i < bones->size(); ++i) {
        const json& b = (*bones)[i];
        std::string boneWhere = where + " bone #" + std::to_string(i + 1);
        if (!b.is_object()) {
            r.warn(boneWhere, "not an object; skipped");
            continue;
        }
        BoneData bone;
        bone.name = r.readString(b, "name", boneWhere);
        if (bone.name.empty()) {
            r.warn(boneWhere, "has no name; skipped");
            continue;
        }
        boneWhere = where + " bone " + inQuotes(bone.name);
        // Looks only among the bones accepted so far. Skipping the second one keeps names unique,
        // which the lookups by name depend on, since findBone() stops at the first match.
        if (armature->findBone(bone.name)) {
            r.warn(boneWhere, "listed twice; the second is skipped");
            continue;
        }
        // The bone itself is not in the list until the end of this pass, so one that names itself
        // as parent also becomes a root bone. The same happens to a child whose parent was skipped
        // above.
        bone.parent = r.readString(b, "parent", boneWhere);
        // Parents must come first, which also rules out cycles.
        if (!bone.parent.empty() && !armature->findBone(bone.parent)) {
            r.warn(boneWhere, "parent " + inQuotes(bone.parent) +
                                  " is not a bone listed before it; made a root bone");
            bone.parent.clear();
        }
        r.readInt(b, "z", boneWhere, bone.z);
        if (const json* displays = r.readArray(b, "displays", boneWhere)) {
            for (const json& d : *displays) {
                if (d.is_string()) {
                    bone.displays.push_back(d.get<std::string>());
                } else {
                    // Kept as an empty slot so the indices after it still match.
                    r.warn(boneWhere, "display #" + std::to_string(bone.displays.size()) +
                                          " is not a frame name; it shows nothing");
                    bone.displays.emplace_back();
                }
            }
        }
        armature->bones.push_back(std::move(bone));
    }
    return armature;
}

// False means the keyframe is to be dropped. Only 'frame' can cause that once the entry is an
// object; a fault in any other member leaves its default or a repaired value in out.
bool readKeyframe(const Reader& r, const json& k, const BoneData& bone, const std::string& where,
                  Keyframe& out) {
    if (!k.is_object()) {
        r.warn(where, "not an object; skipped");
        return false;
    }
    auto frame = k.find("frame");
    // Checked here because readInt() is silent about an absent member and would leave frame 0,
    // which would pass for a real keyframe at the start.
    if (frame == k.end() || !frame->is_number()) {
        r.warn(where, "has no 'frame' number; skipped");
        return false;
    }
    if (!r.readInt(k, "frame", where, out.frame)) {
        return false;
    }
    if (out.frame < 0) {
        r.warn(where, "negative frame " + std::to_string(out.frame) + "; skipped");
        return false;
    }
    BoneState& s = out.state;
    // The range is tested only for a value that was really read. With three displays, -1 to 2 are
    // accepted and 3 becomes -1. A keyframe without 'display' keeps index 0 even when the bone has
    // no displays, and by the rule in BoneState that shows nothing.
    if (r.readInt(k, "display", where, s.display)) {
        int count = static_cast<int>(bone.displays.size());
        if (s.display < -1 || s.display >= count) {
            r.warn(where, "display " + std::to_string(s.display) + " is out of range (bone has " +
                              std::to_string(count) + "); hidden instead");
            s.display = -1;
        }
    }
    r.readFloat(k, "x", where, s.x);
    r.readFloat(k, "y", where, s.y);
    r.readFloat(k, "scaleX", where, s.scaleX);
    r.readFloat(k, "scaleY", where, s.scaleY);
    r.readFloat(k, "rotation", where, s.rotation);
    // Read as an int so it can be clamped before it is narrowed. Cast directly to uint8_t, 300
    // would wrap to 44 and look nearly transparent; here it becomes 255.
    int opacity = 255;
    if (r.readInt(k, "opacity", where, opacity) && (opacity < 0 || opacity > 255)) {
        opacity = std::clamp(opacity, 0, 255);
        r.warn(where, "opacity out of 0..255; clamped to " + std::to_string(opacity));
    }
    s.opacity = static_cast<uint8_t>(opacity);
    r.readBool(k, "tween", where, out.tween);
    return true;
}

// Authors may write keyframes in any order; sample() needs them sorted and unique. The stable
// sort is what makes "the first written wins" for two keyframes at one frame.
void sortKeyframes(const Reader& r, const std::string& where, std::vector<Keyframe>& frames) {
    auto earlier = [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; };
    auto same = [](const Keyframe& a, const Keyframe& b) { return a.frame == b.frame; };
    std::stable_sort(frames.begin(), frames.end(), earlier);
    // Equal frames are neighbours after the sort, so checking adjacent pairs is enough. Only the
    // first such frame is named, which gives one log line per track however many duplicates it
    // has.
    auto dup = std::adjacent_find(frames.begin(), frames.end(), same);
    if (dup != frames.end()) {
        r.warn(where, "two keyframes at frame " + std::to_string(dup->frame) +
                          " (or more); the first written of each frame is kept");
        // unique() keeps the first of each run. Keyframes written at 10, 0, 10 are sorted to 0,
        // 10, 10 and end as 0, 10, where the 10 is the one written first.
        frames.erase(std::unique(frames.begin(), frames.end(), same), frames.end());
    }
}

// Fills movement in place and returns false when it has no usable name, in which case the caller
// throws it away. The tracks are read before the duration is settled, because a missing or bad
// duration is repaired from their last keyframe.
bool readMovement(const Reader& r, const json& m, const ArmatureData& armature,
                  const std::string& where0, MovementData& movement) {
    if (!m.is_object()) {
        r.warn(where0, "not an object; skipped");
        return false;
    }
    movement.name = r.readString(m, "name", where0);
    if (movement.name.empty()) {
        r.warn(where0, "has no name; skipped");
        return false;
    }
    std::string where = "movement " + inQuotes(movement.name) + " of " + inQuotes(armature.name);
    float frameRate = kDefaultFrameRate;
    // A value of the wrong type has already left the default in frameRate, so only a readable
    // number needs this test. Zero must not get through, since durationSeconds() divides by the
    // rate.
    if (r.readFloat(m, "frameRate", where, frameRate) && frameRate <= 0) {
        r.warn(where, "frameRate must be above 0; using 30");
        frameRate = kDefaultFrameRate;
    }
    movement.frameRate = frameRate;
    r.readBool(m, "loop", where, movement.loop);
    int duration = 0;
    // Remembers whether a number was read, so that a movement that simply omits its duration is
    // repaired below without a log line.
    bool hasDuration = r.readInt(m, "duration", where, duration);

    if (const json* bones = r.readArray(m, "bones", where)) {
        for (size_t i = 0; i < bones->size(); ++i) {
            const json& b = (*bones)[i];
            std::string boneWhere = where + ", bone #" + std::to_string(i + 1);
            if (!b.is_object()) {
                r.warn(boneWhere, "not an object; skipped");
                continue;
            }
            MovementBoneData track;
            track.name = r.readString(b, "name", boneWhere);
            boneWhere = where + ", bone " + inQuotes(track.name);
            // The bone is needed for its display count, which limits the indices in the keyframes.
            // A track without a name ends here too, because readArmature() accepts no bone with an
            // empty name.
            const BoneData* bone = armature.findBone(track.name);
            if (!bone) {
                r.warn(boneWhere, "no such bone in the armature; skipped");
                continue;
            }
            // Only tracks that were kept count as listed. If the first track of a bone had no
            // usable keyframe, a second one for that bone is still taken.
            if (movement.findBone(track.name)) {
                r.warn(boneWhere, "listed twice; the second is skipped");
                continue;
            }
            const json* frames = r.readArray(b, "frames", boneWhere);
            // A track whose 'frames' is absent or not a list gives nullptr here, so the loop does
            // not run and the empty track is left out below.
            for (size_t f = 0; frames && f < frames->size(); ++f) {
                Keyframe key;
                if (readKeyframe(r, (*frames)[f], *bone,
                                 boneWhere + ", keyframe #" + std::to_string(f + 1), key)) {
                    track.frames.push_back(key);
                }
            }
            sortKeyframes(r, boneWhere, track.frames);
            if (!track.frames.empty()) {
                movement.bones.push_back(std::move(track));
            }
        }
    }

    int lastKey = 0;
    for (const MovementBoneData& track : movement.bones) {
        // back() needs a track with at least one keyframe, which the test before the push above
        // ensures. Since the track is sorted, its last element is also its latest.
        lastKey = std::max(lastKey, track.frames.back().frame);
    }
    if (!hasDuration || duration <= 0) {
        // Tracks ending at frames 20 and 35 give a duration of 35. With no keyframes, or only ones
        // at frame 0, the result is 1, so frameAt() never takes fmod() by zero.
        int repaired = std::max(1, lastKey);
        if (hasDuration) {
            r.warn(where, "duration " + std::to_string(duration) + " must be above 0; using " +
                              std::to_string(repaired) + " (the last keyframe)");
        }
        duration = repaired;
    }
    movement.durationFrames = duration;
    for (MovementBoneData& track : movement.bones) {
        // Sorted frames let this stop at the first one that fits. With a duration of 30, the keys
        // 0, 20, 40, 50 lose 50 and then 40, while a key at exactly 30 would stay.
        while (!track.frames.empty() && track.frames.back().frame > duration) {
            r.warn(where + ", bone " + inQuotes(track.name),
                   "keyframe at frame " + std::to_string(track.frames.back().frame) +
                       " is after the duration " + std::to_string(duration) + "; dropped");
            track.frames.pop_back();
        }
    }
    // A track that began after the duration is empty by now. Removing it makes findBone() return
    // nullptr for that bone, the same answer as for a bone that was never listed.
    std::erase_if(movement.bones, [](const MovementBoneData& t) { return t.frames.empty(); });
    return true;
}

// Ties the animation to an armature of the same file by name, so the list passed in must already
// be complete. An animation without a movements list is still returned, with nothing to play.
std::shared_ptr<AnimationData> readAnimation(
    const Reader& r, const json& a, size_t index,
    const std::vector<std::shared_ptr<const ArmatureData>>& armatures) {
    std::string where = "animation #" + std::to_string(index + 1);
    if (!a.is_object()) {
        r.warn(where, "not an object; skipped");
        return nullptr;
    }
    std::string name = r.readString(a, "armature", where);
    auto armature = std::find_if(armatures.begin(), armatures.end(),
                                 [&](const auto& arm) { return arm->name == name; });
    if (armature == armatures.end()) {
        r.warn(where, "armature " + inQuotes(name) + " is not in this file; skipped");
        return nullptr;
    }
    where = "animation of " + inQuotes(name);
    auto animation = std::make_shared<AnimationData>();
    animation->name = name;
    const json* movements = r.readArray(a, "movements", where);
    for (size_t i = 0; movements && i < movements->size(); ++i) {
        MovementData movement;
        if (!readMovement(r, (*movements)[i], **armature,
                          where + " movement #" + std::to_string(i + 1), movement)) {
            continue;
        }
        // Tested after the whole movement has been read, so faults inside a duplicate are logged
        // as well before it is dropped.
        if (animation->findMovement(movement.name)) {
            r.warn(where,
                   "movement " + inQuotes(movement.name) + " listed twice; the second is skipped");
            continue;
        }
        animation->movements.push_back(std::move(movement));
    }
    return animation;
}

// Does not clamp t; sample() passes only values from 0 up to 1. Rotation gets no special treatment
// either: halfway from 350 to 10 degrees is 180, not 0.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// A linear search that returns a pointer into bones, so adding to that vector can leave the result
// dangling.
const BoneData* ArmatureData::findBone(std::string_view boneName) const {
    for (const BoneData& bone : bones) {
        if (bone.name == boneName) {
            return &bone;
        }
    }
    return nullptr;
}

const MovementBoneData* MovementData::findBone(std::string_view boneName) const {
    for (const MovementBoneData& bone : bones) {
        if (bone.name == boneName) {
            return &bone;
        }
    }
    return nullptr;
}

float MovementData::frameAt(float seconds) const {
    // Written as a negated comparison so that NaN also lands here, as every comparison with NaN is
    // false.
    if (!(seconds > 0)) {
        return 0;
    }
    float frame = seconds * frameRate;
    auto duration = static_cast<float>(durationFrames);
    if (!loop) {
        // At 30 frames per second and a duration of 45, two seconds make frame 60: a one-shot
        // movement stays at 45, a loop continues below with 15.
        return std::min(frame, duration);
    }
    float wrapped = std::fmod(frame, duration);
    // fmod of a value just below a multiple can round up to the duration itself.
    return wrapped >= duration ? 0 : wrapped;
}

bool MovementData::isFinishedAt(float seconds) const {
    // Uses the same product as frameAt(), so the two agree about the moment the end is reached.
    // Negative or NaN time gives false, because the duration is above 0.
    return !loop && seconds * frameRate >= static_cast<float>(durationFrames);
}

const MovementData* AnimationData::findMovement(std::string_view movementName) const {
    for (const MovementData& movement : movements) {
        if (movement.name == movementName) {
            return &movement;
        }
    }
    return nullptr;
}

BoneState sample(const MovementBoneData& bone, float frame) {
    const std::vector<Keyframe>& keys = bone.frames;
    if (keys.empty()) {
        return {};
    }
    // NaN would fail both end checks below and make upper_bound() return end(), which is then
    // dereferenced.
    if (std::isnan(frame)) {
        frame = 0;
    }
    // This test and the next return for every frame outside the span of the keys. What remains
    // lies strictly between the first and the last, so the search below always has a keyframe on
    // either side. A single keyframe is fully handled here.
    if (frame <= static_cast<float>(keys.front().frame)) {
        return keys.front().state;
    }
    if (frame >= static_cast<float>(keys.back().frame)) {
        return keys.back().state;
    }
    // First keyframe after `frame`; the one before it is where the blend starts.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame, [](float f, const Keyframe& k) {
        return f < static_cast<float>(k.frame);
    });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    if (!a.tween) {
        return a.state;
    }
    // Cannot divide by zero, since no two keyframes share a frame. Between keys at 10 and 20,
    // frame 12.5 gives t = 0.25, and an x going from 0 to 100 becomes 25.
    float t = (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
    BoneState s;
    s.display = a.state.display;
    s.x = lerp(a.state.x, b.state.x, t);
    s.y = lerp(a.state.y, b.state.y, t);
    s.scaleX = lerp(a.state.scaleX, b.state.scaleX, t);
    s.scaleY = lerp(a.state.scaleY, b.state.scaleY, t);
    s.rotation = lerp(a.state.rotation, b.state.rotation, t);
    // Rounded, because a bare cast would cut the fraction off: halfway from 255 to 0 is 127.5,
    // which gives 128. Both ends are within 0..255, so the blend is too and the cast loses
    // nothing.
    s.opacity = static_cast<uint8_t>(std::lround(lerp(a.state.opacity, b.state.opacity, t)));
    return s;
}

std::unique_ptr<ArmatureFile> ArmatureFile::parse(std::string_view text, const std::string& path) {
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        diagnose(DiagnosticKind::BadArmature, path, "%s: not valid JSON; nothing loaded",
                 path.c_str());
        return nullptr;
    }
    if (!root.is_object()) {
        diagnose(DiagnosticKind::BadArmature, path,
                 "%s: the top level is not an object; nothing loaded", path.c_str());
        return nullptr;
    }
    Reader r(path);
    auto version = root.find("version");
    // A missing version is accepted silently, and 1.0 counts as 1. Anything else is only logged
    // and reading goes on.
    if (version != root.end() && !(version->is_number() && version->get<double>() == 1)) {
        r.warn("version", version->dump() + " is not 1; read as version 1");
    }
    auto armatures = root.find("armatures");
    // Tested by hand instead of through readArray(), because here an absent list is fatal and must
    // be logged.
    if (armatures == root.end() || !armatures->is_array()) {
        diagnose(DiagnosticKind::BadArmature, path, "%s: no 'armatures' list; nothing loaded",
                 path.c_str());
        return nullptr;
    }
    auto file = std::make_unique<ArmatureFile>();
    // This loop has to finish before any animation is read, since readAnimation() looks armatures
    // up in file->armatures.
    for (size_t i = 0; i < armatures->size(); ++i) {
        std::shared_ptr<ArmatureData> armature = readArmature(r, (*armatures)[i], i);
        if (!armature) {
            continue;
        }
        bool twice = std::any_of(file->armatures.begin(), file->armatures.end(),
                                 [&](const auto& a) { return a->name == armature->name; });
        if (twice) {
            r.warn("armature " + inQuotes(armature->name), "listed twice; the second is skipped");
            continue;
        }
        file->armatures.push_back(std::move(armature));
    }
    if (file->armatures.empty()) {
        diagnose(DiagnosticKind::BadArmature, path, "%s: no usable armature; nothing loaded",
                 path.c_str());
        return nullptr;
    }
    if (const json* animations = r.readArray(root, "animations", "top level")) {
        for (size_t i = 0; i < animations->size(); ++i) {
            std::shared_ptr<AnimationData> animation =
                readAnimation(r, (*animations)[i], i, file->armatures);
            if (!animation) {
                continue;
            }
            // There is at most one animation per armature name. The movements of a second entry
            // are not merged into the first; the entry is dropped whole.
            bool twice = std::any_of(file->animations.begin(), file->animations.end(),
                                     [&](const auto& a) { return a->name == animation->name; });
            if (twice) {
                r.warn("animation of " + inQuotes(animation->name),
                       "listed twice; the second is skipped");
                continue;
            }
            file->animations.push_back(std::move(animation));
        }
    }
    return file;
}

}  // namespace eng
