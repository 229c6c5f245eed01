// Delivers touches to listeners in priority order: fixed priorities below zero, then listeners
// attached to nodes from the front-most drawn to the back-most, then fixed priorities above zero.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/Touch.h"
#include "engine/scene/TouchListener.h"

namespace eng {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener hears touches while `node` is running, not paused and visible up to the root;
    // it goes away with the node's cleanup. A listener can be registered only once.
    void addEventListenerWithSceneGraphPriority(const TouchListenerPtr& listener, Node* node);
    // Not tied to a node. Lower priorities hear touches first; priority 0 is refused (it is the
    // scene-graph band). Equal priorities: the listener added first goes first.
    void addEventListenerWithFixedPriority(const TouchListenerPtr& listener, int priority);
    // The same, but the listener goes away with `owner`'s cleanup or destruction (a dialog's
    // "tap anywhere" catcher). The owner plays no other part: its pause, visibility and place in
    // the tree do not matter. The owner must be owned by a shared_ptr.
    void addEventListenerWithFixedPriority(const TouchListenerPtr& listener, int priority,
                                           Node* owner);
    // Safe from inside a handler: a removed listener is not called again, not even later in the
    // dispatch that is running.
    void removeEventListener(const TouchListenerPtr& listener);
    // The listeners of a scene-graph node and those it owns.
    void removeEventListenersForTarget(Node* target);
    void pauseEventListenersForTarget(Node* target);
    void resumeEventListenersForTarget(Node* target);
    void removeAllEventListeners();

    // Delivers one phase of one touch. A listener added during the dispatch does not hear it.
    void dispatchTouch(TouchPhase phase, Touch& touch);
    // Sends onTouchCancelled to the claimant(s) of touch.getId() and forgets the claims.
    void cancelTouch(Touch& touch);

    size_t getListenerCount() const { return listeners_.size(); }
    // True when some registered listener claimed this touch id.
    bool isTouchClaimed(int touchId) const;

private:
    struct Slot {
        TouchListenerPtr listener;
        unsigned long long registration;
    };

    void registerListener(const TouchListenerPtr& listener, Node* node, int priority, Node* owner);
    void unregister(EventListenerTouchOneByOne& listener);
    std::vector<Slot> listenersInDispatchOrder(TouchPhase phase, int touchId) const;
    bool canReceive(const EventListenerTouchOneByOne& listener) const;
    bool isCurrent(const Slot& slot) const;

    std::vector<TouchListenerPtr> listeners_;  // in registration order
    unsigned long long nextRegistration_ = 1;
};

}  // namespace eng
