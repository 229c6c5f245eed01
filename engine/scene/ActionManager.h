// Owns the running actions of every node and steps them once per frame. The Director hooks it to
// the Scheduler with attachTo(), so actions advance at the system priority before game timers.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/Action.h"
#include "engine/scene/Ref.h"

namespace eng {

class Node;
class Scheduler;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Registers update() as a per-frame update of `scheduler` at Scheduler::PRIORITY_SYSTEM.
    void attachTo(Scheduler& scheduler);

    // Starts `action` on `target`. paused = true pauses the target; false leaves its pause state
    // as it is. An action already running somewhere, a null action or a target no shared_ptr
    // owns is refused with a log line.
    void addAction(const ActionPtr& action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);  // its pause state stays
    // Also drops the pause state: for a node that is going away.
    void forgetTarget(Node* target);
    void removeAllActions();  // everything, pause states included
    void removeAction(const ActionPtr& action);
    void removeActionByTag(int tag, Node* target);  // the first running one with that tag
    Action* getActionByTag(int tag, Node* target) const;
    size_t getNumberOfRunningActionsInTarget(Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // Steps every action of every unpaused target. Each target is held by a strong reference
    // while its actions run, so an action that removes its own node (or the whole scene) is
    // safe; actions removed meanwhile are stopped at once and never stepped again. Actions added
    // during update() start stepping in the next frame.
    void update(float dt);

private:
    struct Slot {
        ActionPtr action;
        bool removed = false;
    };
    struct Element {
        Node* target = nullptr;
        Weak<Node> handle;
        std::vector<Slot> slots;
    };

    void removeSlot(Slot& slot);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;  // in the order targets first got actions
    std::unordered_map<Node*, Element*> index_;
    std::unordered_set<Node*> pausedTargets_;
    bool updating_ = false;
    bool needsCompaction_ = false;
};

}  // namespace eng
