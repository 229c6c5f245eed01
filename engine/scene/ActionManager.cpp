// Running actions, per target. Removal during update() stops the action at once but only marks
// its slot; slots and empty targets are swept after the frame.
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::attachTo(Scheduler& scheduler) {
    scheduler.scheduleUpdate(
        this, Scheduler::PRIORITY_SYSTEM, [this](float dt) { update(dt); }, false);
}

void ActionManager::addAction(const ActionPtr& action, Node* target, bool paused) {
    if (!action || target == nullptr) {
        log("ActionManager: %s refused", action ? "action without a target" : "null action");
        return;
    }
    if (action->getTarget() != nullptr) {
        log("ActionManager: action is already running on a node; run a clone() instead");
        return;
    }
    Weak<Node> handle(target);
    if (!handle) {
        // Without an owner the node could not be kept alive while its actions run.
        log("ActionManager: target node is not owned by a shared_ptr; action refused");
        return;
    }
    if (paused) {
        pauseTarget(target);
    }
    Element*& element = index_[target];
    if (element == nullptr) {
        elements_.push_back(std::make_unique<Element>());
        element = elements_.back().get();
        element->target = target;
    }
    // A new node may sit at the address of one destroyed earlier in this frame.
    element->handle = handle;
    element->slots.push_back(Slot{action, false});
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Slot& slot) {
    if (slot.removed) {
        return;
    }
    slot.removed = true;
    needsCompaction_ = true;
    // The action may be inside its own step right now; keep it alive until that returns.
    ActionPtr keep = slot.action;
    keep->stop();
    if (!updating_) {
        compact();
    }
}

void ActionManager::forgetTarget(Node* target) {
    removeAllActionsFromTarget(target);
    pausedTargets_.erase(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto found = index_.find(target);
    if (found == index_.end()) {
        return;
    }
    Element* element = found->second;
    // Stopping an action must not add or drop slots, but index in case it runs code that does.
    for (size_t i = 0; i < element->slots.size(); ++i) {
        if (!element->slots[i].removed) {
            element->slots[i].removed = true;
            ActionPtr keep = element->slots[i].action;
            keep->stop();
        }
    }
    needsCompaction_ = true;
    if (!updating_) {
        compact();
    }
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (auto& e : elements_) {
        targets.push_back(e->target);
    }
    for (Node* t : targets) {
        removeAllActionsFromTarget(t);
    }
    pausedTargets_.clear();
}

void ActionManager::removeAction(const ActionPtr& action) {
    if (!action) {
        return;
    }
    auto found = index_.find(action->getTarget());
    if (found == index_.end()) {
        return;
    }
    for (auto& slot : found->second->slots) {
        if (!slot.removed && slot.action == action) {
            removeSlot(slot);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto found = index_.find(target);
    if (found == index_.end()) {
        return;
    }
    for (auto& slot : found->second->slots) {
        if (!slot.removed && slot.action->getTag() == tag) {
            removeSlot(slot);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    auto found = index_.find(target);
    if (found == index_.end()) {
        return nullptr;
    }
    for (const auto& slot : found->second->slots) {
        if (!slot.removed && slot.action->getTag() == tag) {
            return slot.action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    auto found = index_.find(target);
    if (found == index_.end()) {
        return 0;
    }
    const auto& slots = found->second->slots;
    return std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.removed; });
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t total = 0;
    for (const auto& e : elements_) {
        total += getNumberOfRunningActionsInTarget(e->target);
    }
    return total;
}

void ActionManager::pauseTarget(Node* target) {
    pausedTargets_.insert(target);
}

void ActionManager::resumeTarget(Node* target) {
    pausedTargets_.erase(target);
}

bool ActionManager::isTargetPaused(Node* target) const {
    return !pausedTargets_.empty() && pausedTargets_.count(target) != 0;
}

void ActionManager::compact() {
    if (!needsCompaction_ || updating_) {
        return;
    }
    needsCompaction_ = false;
    // Releasing an action can destroy a node its callback captured, and that node's destructor
    // calls back in here; so the lists are put right first and the dead actions released last.
    std::vector<ActionPtr> dead;
    for (auto& e : elements_) {
        for (auto& slot : e->slots) {
            if (slot.removed) {
                dead.push_back(std::move(slot.action));
            }
        }
        std::erase_if(e->slots, [](const Slot& s) { return s.removed; });
        if (e->slots.empty()) {
            index_.erase(e->target);
        }
    }
    std::erase_if(elements_, [](const auto& e) { return e->slots.empty(); });
    dead.clear();
}

void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager: update() called from inside an action; ignored");
        return;
    }
    updating_ = true;
    // Elements and slots added during the frame lie past these counts and wait for the next one.
    size_t elementCount = elements_.size();
    for (size_t i = 0; i < elementCount; ++i) {
        Element* element = elements_[i].get();
        NodePtr keepTarget = element->handle.lock();
        if (!keepTarget) {
            continue;
        }
        size_t slotCount = element->slots.size();
        for (size_t j = 0; j < slotCount && !isTargetPaused(element->target); ++j) {
            if (element->slots[j].removed) {
                continue;
            }
            ActionPtr action = element->slots[j].action;
            action->step(dt);
            // slots may have grown (and moved) during the step; index again.
            Slot& slot = element->slots[j];
            if (!slot.removed && action->isDone()) {
                removeSlot(slot);
            }
        }
    }
    updating_ = false;
    compact();
}

}  // namespace eng
