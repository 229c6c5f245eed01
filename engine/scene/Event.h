// What a touch handler receives next to the touch: who it is being delivered to, and a way to
// keep it from reaching the listeners after this one.
#pragma once

namespace eng {

class Node;

class Event {
public:
    // The node of the scene-graph listener being called; nullptr for a fixed-priority listener.
    Node* getCurrentTarget() const { return currentTarget_; }
    // No listener after the current one gets this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    friend class EventDispatcher;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

}  // namespace eng
