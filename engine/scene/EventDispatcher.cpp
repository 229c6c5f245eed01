// Touch delivery: builds the dispatch order for each event from a snapshot, so handlers may add,
// remove or pause listeners (and destroy nodes) while it runs.
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {

// Where `node` comes in a drawing-order walk of its tree, as a key that compares like the walk:
// per level the child's index (odd numbers 2i+1), and last the node's own turn, which comes
// after its children with negative z (even number 2n, n = how many of those it has).
// Used when the last visit did not stamp every node, e.g. before the first frame.
std::vector<size_t> drawPathKey(const Node* node) {
    std::vector<size_t> key;
    const auto& own = node->getChildren();
    size_t behind = static_cast<size_t>(std::count_if(
        own.begin(), own.end(), [](const NodePtr& c) { return c->getLocalZOrder() < 0; }));
    key.push_back(2 * behind);
    for (const Node* n = node; n->getParent() != nullptr; n = n->getParent()) {
        const auto& siblings = n->getParent()->getChildren();
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [n](const NodePtr& c) { return c.get() == n; });
        key.push_back(2 * static_cast<size_t>(it - siblings.begin()) + 1);
    }
    std::reverse(key.begin(), key.end());
    return key;
}

bool visibleUpToRoot(const Node* node) {
    for (const Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(const TouchListenerPtr& listener,
                                                             Node* node) {
    if (node == nullptr) {
        log("EventDispatcher: a scene-graph listener needs a node; ignored");
        return;
    }
    registerListener(listener, node, 0, nullptr);
}

void EventDispatcher::addEventListenerWithFixedPriority(const TouchListenerPtr& listener,
                                                        int priority) {
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 is the scene-graph band; listener ignored");
        return;
    }
    registerListener(listener, nullptr, priority, nullptr);
}

void EventDispatcher::addEventListenerWithFixedPriority(const TouchListenerPtr& listener,
                                                        int priority, Node* owner) {
    if (owner == nullptr) {
        log("EventDispatcher: a fixed listener tied to a node needs that node; ignored");
        return;
    }
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 is the scene-graph band; listener ignored");
        return;
    }
    registerListener(listener, nullptr, priority, owner);
}

void EventDispatcher::registerListener(const TouchListenerPtr& listener, Node* node, int priority,
                                       Node* owner) {
    if (!listener) {
        log("EventDispatcher: null listener ignored");
        return;
    }
    if (listener->isRegistered()) {
        log("EventDispatcher: listener is already registered; ignored");
        return;
    }
    EventListenerTouchOneByOne& l = *listener;
    if (Node* tiedTo = node != nullptr ? node : owner) {
        l.nodeHandle_ = Weak<Node>(tiedTo);
        if (!l.nodeHandle_) {
            log("EventDispatcher: the listener's %s is not owned by a shared_ptr; ignored",
                node != nullptr ? "node" : "owner");
            return;
        }
    }
    l.registration_ = nextRegistration_++;
    l.arrival_ = l.registration_;
    l.fixedPriority_ = priority;
    l.node_ = node;
    l.owner_ = owner;
    // A node off stage gets its listeners resumed by onEnter, like its timers.
    l.paused_ = node != nullptr && !node->isRunning();
    l.claimed_.clear();
    listeners_.push_back(listener);
}

void EventDispatcher::unregister(EventListenerTouchOneByOne& l) {
    l.registration_ = 0;
    l.node_ = nullptr;
    l.owner_ = nullptr;
    l.nodeHandle_.reset();
    l.claimed_.clear();
}

void EventDispatcher::removeEventListener(const TouchListenerPtr& listener) {
    if (!listener || !listener->isRegistered()) {
        return;
    }
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) {
        return;  // registered with another dispatcher
    }
    // Keep it alive past the erase: its callbacks may own nodes whose destructors call back here.
    TouchListenerPtr keep = std::move(*it);
    listeners_.erase(it);
    unregister(*keep);
}

void EventDispatcher::removeEventListenersForTarget(Node* target) {
    // Called from ~Node too: compare the pointer only, never touch the node.
    std::vector<TouchListenerPtr> removed;
    auto kept = std::stable_partition(
        listeners_.begin(), listeners_.end(), [target](const TouchListenerPtr& l) {
            return target == nullptr || (l->node_ != target && l->owner_ != target);
        });
    std::move(kept, listeners_.end(), std::back_inserter(removed));
    listeners_.erase(kept, listeners_.end());
    for (auto& l : removed) {
        unregister(*l);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target) {
    for (auto& l : listeners_) {
        if (target != nullptr && l->node_ == target) {
            l->paused_ = true;
        }
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target) {
    for (auto& l : listeners_) {
        if (target != nullptr && l->node_ == target) {
            l->paused_ = false;
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<TouchListenerPtr> removed;
    removed.swap(listeners_);
    for (auto& l : removed) {
        unregister(*l);
    }
}

bool EventDispatcher::isTouchClaimed(int touchId) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [touchId](const TouchListenerPtr& l) { return l->hasClaimed(touchId); });
}

bool EventDispatcher::isCurrent(const Slot& slot) const {
    return slot.listener->registration_ == slot.registration;
}

bool EventDispatcher::canReceive(const EventListenerTouchOneByOne& l) const {
    if (!l.isRegistered() || !l.enabled_ || l.paused_) {
        return false;
    }
    if (l.node_ == nullptr) {
        return true;
    }
    // A hidden widget takes no touch, even when only an ancestor is hidden.
    const Node* node = l.nodeHandle_.get();
    return node != nullptr && node->isRunning() && visibleUpToRoot(node);
}

std::vector<EventDispatcher::Slot> EventDispatcher::listenersInDispatchOrder(TouchPhase phase,
                                                                             int touchId) const {
    std::vector<Slot> before, graph, after;
    for (const auto& l : listeners_) {
        Slot slot{l, l->registration_};
        if (l->node_ != nullptr) {
            // Claimants stay in even when they can no longer receive: they are owed a cancel.
            bool owed = phase != TouchPhase::Began && l->hasClaimed(touchId);
            if ((canReceive(*l) || owed) && l->nodeHandle_.get() != nullptr) {
                graph.push_back(std::move(slot));
            }
        } else if (l->fixedPriority_ < 0) {
            before.push_back(std::move(slot));
        } else {
            after.push_back(std::move(slot));
        }
    }
    // listeners_ is in registration order, so stable sorts keep "added first goes first".
    auto byPriority = [](const Slot& a, const Slot& b) {
        return a.listener->fixedPriority_ < b.listener->fixedPriority_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    // Front-most first. The last visit's stamps are the drawing order; if some node was not
    // drawn in it (added since, or no frame yet), walk the tree for everyone so the two orders
    // are never mixed.
    bool allStamped = std::all_of(graph.begin(), graph.end(), [](const Slot& s) {
        return s.listener->nodeHandle_.get()->getGlobalDrawOrder() != 0;
    });
    if (allStamped) {
        std::stable_sort(graph.begin(), graph.end(), [](const Slot& a, const Slot& b) {
            return a.listener->node_->getGlobalDrawOrder() >
                   b.listener->node_->getGlobalDrawOrder();
        });
    } else {
        std::vector<std::pair<std::vector<size_t>, Slot>> keyed;
        keyed.reserve(graph.size());
        for (auto& s : graph) {
            keyed.emplace_back(drawPathKey(s.listener->node_), std::move(s));
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        graph.clear();
        for (auto& k : keyed) {
            graph.push_back(std::move(k.second));
        }
    }

    std::vector<Slot> order = std::move(before);
    order.insert(order.end(), std::make_move_iterator(graph.begin()),
                 std::make_move_iterator(graph.end()));
    order.insert(order.end(), std::make_move_iterator(after.begin()),
                 std::make_move_iterator(after.end()));
    return order;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, Touch& touch) {
    const int id = touch.getId();
    const std::vector<Slot> order = listenersInDispatchOrder(phase, id);
    Event event;
    for (const Slot& slot : order) {
        // Removed (or removed and added again) by an earlier handler of this dispatch.
        if (!isCurrent(slot)) {
            continue;
        }
        EventListenerTouchOneByOne& l = *slot.listener;
        // The node or owner stays alive through its own handler, even if the handler removes it.
        NodePtr keepNode = l.nodeHandle_.lock();
        if ((l.node_ != nullptr || l.owner_ != nullptr) && !keepNode) {
            continue;
        }
        event.currentTarget_ = l.node_;

        if (phase == TouchPhase::Began) {
            if (!canReceive(l) || !l.onTouchBegan) {
                continue;
            }
            // Called through a copy: a handler may reassign its own callback.
            auto began = l.onTouchBegan;
            bool claimed = began(&touch, &event);
            // A listener that removed itself keeps no claim, but its answer still swallows:
            // a "tap anywhere to close" layer must not let that tap through to what is below.
            if (claimed && isCurrent(slot)) {
                l.claimed_.insert(id);
            }
            if ((claimed && l.swallow_) || event.isStopped()) {
                break;
            }
            continue;
        }

        if (!l.hasClaimed(id)) {
            continue;
        }
        const bool receives = canReceive(l);
        if (phase == TouchPhase::Moved) {
            if (receives && l.onTouchMoved) {
                auto moved = l.onTouchMoved;
                moved(&touch, &event);
            }
        } else {
            l.claimed_.erase(id);
            // A claimant that was hidden, paused or disabled mid-touch must still let go of
            // its pressed state, but must not act on the release.
            auto handler =
                phase == TouchPhase::Ended && receives ? l.onTouchEnded : l.onTouchCancelled;
            if (handler) {
                handler(&touch, &event);
            }
        }
        if (event.isStopped()) {
            break;
        }
    }
}

void EventDispatcher::cancelTouch(Touch& touch) {
    dispatchTouch(TouchPhase::Cancelled, touch);
}

}  // namespace eng
