// Playback of an armature's movements on the engine's time, and the movement events the game
// listens to (start, end, each loop).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/media/ArmatureData.h"

namespace eng {

class Armature;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class ArmatureAnimation {
public:
    using MovementEventCallback = std::function<void(Armature* armature, MovementEventType type,
                                                     const std::string& movement)>;

    // Owned by its armature; get it with Armature::getAnimation().
    explicit ArmatureAnimation(Armature& owner);
    ArmatureAnimation(const ArmatureAnimation&) = delete;
    ArmatureAnimation& operator=(const ArmatureAnimation&) = delete;

    // Starts a movement from its first frame at once, replacing whatever was playing (the same
    // movement restarts). START reaches the callback on the next update, so a callback set right
    // after play() still sees it. Playing also ends a pause().
    // durationTo: frames over which the pose blends from where it is now into the movement
    //   (the movement's clock runs meanwhile); -1 = the data's own, which is 0: switch at once.
    // loop: -1 = the data's own, 0 = play once and hold the last pose, 1 = loop.
    // An unknown movement or index is logged and changes nothing.
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    void play(const std::string& movement, int durationTo = -1, int loop = -1);

    // Ends the movement where it is: the pose stays, no further events, no current movement.
    void stop();
    // Freezes time and events of the current movement until resume().
    void pause();
    void resume();

    // True while a movement is advancing: after play() until it completes or stop(), and not
    // while paused.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // The movement that was played last, also once it has completed; "" before any play and
    // after stop().
    std::string getCurrentMovementID() const;
    // The frame of the current movement now showing (fractional; 0 without a movement).
    float getCurrentFrame() const;
    int getMovementCount() const;

    void setMovementEventCallFunc(MovementEventCallback callback);

    // Advances the current movement; the armature calls it from its per-frame update.
    void update(float dt);

private:
    void start(const MovementData& movement, int durationTo, int loop);
    void showCurrentFrame();
    void emit(MovementEventType type);

    Armature& owner_;
    const MovementData* movement_ = nullptr;       // lives in the armature's animation data
    std::vector<const MovementBoneData*> tracks_;  // per bone of the armature, null: at rest
    std::vector<BoneState> blendFrom_;             // per bone, the pose at play() time
    float blendFrames_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool startPending_ = false;
    double elapsed_ = 0;    // seconds into the current pass of the movement
    double sincePlay_ = 0;  // seconds since play(), for the blend
    // Bumped by every play() and stop(), so an update can tell that a callback took over.
    unsigned generation_ = 0;
    MovementEventCallback callback_;
};

}  // namespace eng
