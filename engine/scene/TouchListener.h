// EventListenerTouchOneByOne: a touch handler that sees touches one at a time and claims the ones
// it wants by returning true from onTouchBegan; only the claimant hears the rest of that touch.
#pragma once

#include <functional>
#include <memory>
#include <set>

#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Touch.h"

namespace eng {

class Node;
class EventListenerTouchOneByOne;
using TouchListenerPtr = std::shared_ptr<EventListenerTouchOneByOne>;

class EventListenerTouchOneByOne {
public:
    static TouchListenerPtr create();

    // Return true to claim the touch: the claimant alone then gets moved/ended/cancelled for it.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing claimant keeps the began from the listeners below it (the default: a button
    // on top of another should not press both). A non-swallowing one lets them see it too.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    // A disabled listener is skipped but keeps its place and its claims.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Registration state, kept by the EventDispatcher.
    bool isRegistered() const { return registration_ != 0; }
    bool isPaused() const { return paused_; }
    Node* getSceneGraphNode() const { return node_; }
    // The node a fixed-priority listener goes away with, if any.
    Node* getOwner() const { return owner_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool hasClaimed(int touchId) const { return claimed_.count(touchId) != 0; }

private:
    friend class EventDispatcher;

    bool swallow_ = true;
    bool enabled_ = true;
    bool paused_ = false;
    // Non-zero while registered; a fresh number for every registration so a dispatch in progress
    // can tell a listener that was removed and added again from the one it started with.
    unsigned long long registration_ = 0;
    unsigned long long arrival_ = 0;  // registration order, breaks ties between equal priorities
    int fixedPriority_ = 0;           // 0 for scene-graph listeners
    Node* node_ = nullptr;            // identity for removal by target, valid even in ~Node
    Node* owner_ = nullptr;           // a fixed listener's owner: the same, for removal only
    Weak<Node> nodeHandle_;           // liveness of node_ or owner_, a strong reference in a call
    std::set<int> claimed_;           // touch ids this listener claimed and has not finished
};

}  // namespace eng
