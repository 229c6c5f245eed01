// The node tree: child bookkeeping in drawing order, lifecycle hooks, transforms, cascading
// opacity and colour, and the per-node front ends of the scheduler and action manager.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {

// Arrival order across the whole program, so equal-z siblings keep the order they were added in.
unsigned long long g_arrival = 0;
// Each visit from a parentless node is a new serial; draw orders of older visits read as 0.
uint32_t g_visitSerial = 0;
uint32_t g_drawCounter = 0;

bool drawsBefore(int za, unsigned long long arrivalA, int zb, unsigned long long arrivalB) {
    return za != zb ? za < zb : arrivalA < arrivalB;
}

Scheduler& scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager& actionManager() {
    return Director::getInstance()->getActionManager();
}
EventDispatcher& eventDispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

}  // namespace

NodePtr Node::create() {
    return std::make_shared<Node>();
}

Node::~Node() {
    for (auto& child : children_) {
        if (child->parent_ == this) {
            child->parent_ = nullptr;
        }
    }
    // The last safety net: nothing may call into this node once it is gone. No virtuals here.
    actionManager().forgetTarget(this);
    scheduler().forgetTarget(this);
    eventDispatcher().removeEventListenersForTarget(this);
    // Peek, not getInstance(): a centre a test destroyed holds nothing of ours, and one must not
    // be made just to be told so. The centre is never deleted at exit, so this is safe during
    // static destruction too.
    if (NotificationCenter* center = NotificationCenter::peekInstance()) {
        center->removeAllObservers(this);
    }
}

// ---- tree ----

bool Node::canAdopt(const NodePtr& child) const {
    if (!child) {
        log("Node::addChild: null child refused");
        return false;
    }
    if (child->parent_ != nullptr) {
        log("Node::addChild: child '%s' already has a parent; remove it first",
            child->name_.c_str());
        return false;
    }
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (n == child.get()) {
            log("Node::addChild: '%s' cannot become a child of itself or of its descendant",
                child->name_.c_str());
            return false;
        }
    }
    return true;
}

void Node::addChild(const NodePtr& child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(const NodePtr& child, int localZOrder) {
    if (canAdopt(child)) {
        insertChild(child, localZOrder);
    }
}

void Node::addChild(const NodePtr& child, int localZOrder, int tag) {
    if (canAdopt(child)) {
        child->tag_ = tag;
        insertChild(child, localZOrder);
    }
}

void Node::addChild(const NodePtr& child, int localZOrder, const std::string& name) {
    if (canAdopt(child)) {
        child->name_ = name;
        insertChild(child, localZOrder);
    }
}

void Node::insertChild(const NodePtr& child, int localZOrder) {
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++g_arrival;
    // The newcomer has the highest arrival, so it goes after every sibling of its z.
    auto pos =
        std::upper_bound(children_.begin(), children_.end(), localZOrder,
                         [](int z, const NodePtr& sibling) { return z < sibling->localZOrder_; });
    children_.insert(pos, child);
    child->parent_ = this;
    child->updateDisplayedOpacity(child->parentDisplayedOpacity());
    child->updateDisplayedColor(child->parentDisplayedColor());
    if (running_) {
        child->onEnter();
        // onEnter may have removed the child again (or this node from the stage).
        if (running_ && child->parent_ == this && child->running_) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::reorderChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const NodePtr& c) { return c.get() == child; });
    if (it == children_.end()) {
        return;
    }
    NodePtr keep = std::move(*it);
    children_.erase(it);
    auto pos = std::upper_bound(children_.begin(), children_.end(), keep,
                                [](const NodePtr& a, const NodePtr& b) {
                                    return drawsBefore(a->localZOrder_, a->orderOfArrival_,
                                                       b->localZOrder_, b->orderOfArrival_);
                                });
    children_.insert(pos, std::move(keep));
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_ != nullptr) {
        parent_->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr || child->parent_ != this) {
        log("Node::removeChild: %s", child ? "not a child of this node" : "null child");
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        detachChild(child, cleanup);
    } else {
        log("Node::removeChildByTag: no child with tag %d", tag);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        detachChild(child, cleanup);
    } else {
        log("Node::removeChildByName: no child named '%s'", name.c_str());
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const NodePtr& c) { return c.get() == child; });
    if (it == children_.end()) {
        return;
    }
    // The hooks may drop every other owner of the child (or of this node's parent chain).
    NodePtr keepChild = *it;
    NodePtr keepSelf = weak_from_this().lock();
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    if (child->parent_ != this) {
        return;  // a hook moved it already
    }
    child->parent_ = nullptr;
    std::erase(children_, keepChild);
    // Off the tree a node shows its own opacity and colour.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::white());
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    NodePtr keepSelf = weak_from_this().lock();
    std::vector<NodePtr> leaving = children_;
    for (auto& child : leaving) {
        if (child->parent_ != this) {
            continue;
        }
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
    }
    for (auto& child : leaving) {
        if (child->parent_ == this) {
            child->parent_ = nullptr;
            child->updateDisplayedOpacity(255);
            child->updateDisplayedColor(Color3B::white());
        }
    }
    // Children the hooks added meanwhile stay.
    std::erase_if(children_, [this](const NodePtr& c) { return c->parent_ != this; });
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
    }
    return nullptr;
}

// ---- properties ----

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) {
        return;
    }
    localZOrder_ = z;
    if (parent_ != nullptr) {
        parent_->reorderChild(this);
    }
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}

void Node::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
}

void Node::setVisible(bool visible) {
    visible_ = visible;
}

uint8_t Node::parentDisplayedOpacity() const {
    return parent_ != nullptr && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
}

Color3B Node::parentDisplayedColor() const {
    return parent_ != nullptr && parent_->cascadeColor_ ? parent_->displayedColor_
                                                        : Color3B::white();
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    updateDisplayedOpacity(parentDisplayedOpacity());
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = mulChannel(opacity_, parentOpacity);
    if (cascadeOpacity_) {
        for (auto& child : children_) {
            child->updateDisplayedOpacity(displayedOpacity_);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) {
        return;
    }
    cascadeOpacity_ = enabled;
    // Turning it off gives the children back their own opacity.
    uint8_t passed = enabled ? displayedOpacity_ : 255;
    for (auto& child : children_) {
        child->updateDisplayedOpacity(passed);
    }
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    updateDisplayedColor(parentDisplayedColor());
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = {mulChannel(color_.r, parentColor.r), mulChannel(color_.g, parentColor.g),
                       mulChannel(color_.b, parentColor.b)};
    if (cascadeColor_) {
        for (auto& child : children_) {
            child->updateDisplayedColor(displayedColor_);
        }
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) {
        return;
    }
    cascadeColor_ = enabled;
    Color3B passed = enabled ? displayedColor_ : Color3B::white();
    for (auto& child : children_) {
        child->updateDisplayedColor(passed);
    }
}

// ---- lifecycle ----
// Hooks walk a copy of the children: an override may add or remove children while they run.

void Node::onEnter() {
    running_ = true;
    resume();
    std::vector<NodePtr> children = children_;
    for (auto& child : children) {
        if (!running_) {
            return;  // a child's hook took this node off the stage
        }
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<NodePtr> children = children_;
    for (auto& child : children) {
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<NodePtr> children = children_;
    for (auto& child : children) {
        if (child->parent_ == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    std::vector<NodePtr> children = children_;
    for (auto& child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
    pause();
    running_ = false;
}

void Node::cleanup() {
    // Dropped when this function returns: a remembered callback may own nodes whose
    // destructors call back into the scheduler and the dispatcher.
    auto forgotten = std::move(timerCallbacks_);
    timerCallbacks_.clear();
    actionManager().removeAllActionsFromTarget(this);
    scheduler().unscheduleAllForTarget(this);
    eventDispatcher().removeEventListenersForTarget(this);
    std::vector<NodePtr> children = children_;
    for (auto& child : children) {
        child->cleanup();
    }
}

// ---- transforms ----

AffineTransform Node::getNodeToParentTransform() const {
    float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(radians);
    float s = std::sin(radians);
    // Clockwise rotation in a y-up space, scale, both around the anchor, then move the anchor
    // onto the position.
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    Vec2 anchor = getAnchorPointInPoints();
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    Vec2 corners[] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                      t.apply({0, contentSize_.height}),
                      t.apply({contentSize_.width, contentSize_.height})};
    return boundsOfPoints(corners, 4);
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (parent_ == nullptr) {
        ++g_visitSerial;
        g_drawCounter = 0;
    }
    if (!visible_) {
        return;
    }
    AffineTransform world = parentTransform * getNodeToParentTransform();
    // Index loops with a held reference: a draw that edits the tree must not pull a node out
    // from under its own visit.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        NodePtr child = children_[i];
        child->visit(renderer, world);
    }
    drawVisit_ = g_visitSerial;
    drawOrder_ = ++g_drawCounter;
    draw(renderer, world);
    for (; i < children_.size(); ++i) {
        NodePtr child = children_[i];
        child->visit(renderer, world);
    }
}

void Node::draw(Renderer&, const AffineTransform&) {}

uint32_t Node::getGlobalDrawOrder() const {
    return drawVisit_ == g_visitSerial && g_visitSerial != 0 ? drawOrder_ : 0;
}

// ---- notifications ----

bool Node::observe(const std::string& name, std::function<void()> callback) {
    if (!callback) {
        log("Node::observe '%s': empty callback refused", name.c_str());
        return false;
    }
    // The centre only knows `this` as a key, and ~Node removes the entry before the node is
    // gone, so `self` is alive whenever the centre calls. It may be in its destructor, or not
    // owned by a shared_ptr yet (observing from a constructor is fine): then nothing can keep it
    // alive for the call, and the call is skipped.
    Node* self = this;
    return NotificationCenter::getInstance()->addObserver(
        this, name, [self, name, callback = std::move(callback)] {
            NodePtr keep = self->weak_from_this().lock();
            if (!keep) {
                log("Node::observe '%s': node '%s' is not owned by a shared_ptr; not called",
                    name.c_str(), self->name_.c_str());
                return;
            }
            callback();
        });
}

bool Node::stopObserving(const std::string& name) {
    NotificationCenter* center = NotificationCenter::peekInstance();
    return center != nullptr && center->removeObserver(this, name);
}

// ---- time ----

bool Node::ownedForTime(const char* what, const std::string& key) const {
    if (weak_from_this().expired()) {
        log("Node::%s '%s': the node is not owned by a shared_ptr yet (called from a "
            "constructor?); refused",
            what, key.c_str());
        return false;
    }
    return true;
}

std::function<void(float)> Node::guarded(std::function<void(float)> callback) {
    // The scheduler only knows `this` as a key; the handle keeps the node alive for the call
    // and turns a call into a destroyed node into nothing.
    Weak<Node> self(this);
    return [self, callback = std::move(callback)](float dt) {
        NodePtr keep = self.lock();
        if (keep) {
            callback(dt);
        }
    };
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0, REPEAT_FOREVER, 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
    if (!callback) {
        log("Node::schedule '%s': empty callback refused", key.c_str());
        return;
    }
    if (!ownedForTime("schedule", key)) {
        return;
    }
    // Rescheduling a running key keeps the scheduler's callback, so the memory keeps it too.
    auto remembered = timerCallbacks_.find(key);
    if (remembered == timerCallbacks_.end()) {
        timerCallbacks_.emplace(key, callback);
    } else if (!scheduler().isScheduled(this, key)) {
        remembered->second = callback;
    }
    scheduler().schedule(guarded(std::move(callback)), this, key, interval, repeat, delay,
                         !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    scheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(this, key);
}

bool Node::stopTimer(const std::string& key) {
    if (timerCallbacks_.count(key) == 0) {
        return false;
    }
    scheduler().unschedule(this, key);
    return true;
}

bool Node::restartTimer(const std::string& key, float interval, unsigned repeat, float delay) {
    auto remembered = timerCallbacks_.find(key);
    if (remembered == timerCallbacks_.end()) {
        log("Node::restartTimer '%s': node '%s' has no timer of that key to restart", key.c_str(),
            name_.c_str());
        return false;
    }
    schedule(remembered->second, interval, repeat, delay, key);
    return true;
}

void Node::scheduleUpdate() {
    if (!ownedForTime("scheduleUpdate", "update")) {
        return;
    }
    Weak<Node> self(this);
    scheduler().scheduleUpdate(
        this, 0,
        [self](float dt) {
            if (NodePtr keep = self.lock()) {
                keep->update(dt);
            }
        },
        !running_);
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

ActionPtr Node::runAction(const ActionPtr& action) {
    if (!action) {
        log("Node::runAction: null action refused");
        return nullptr;
    }
    actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(const ActionPtr& action) {
    if (action && action->getTarget() == this) {
        actionManager().removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager().getActionByTag(tag, const_cast<Node*>(this));
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager().getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::pause() {
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
    eventDispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
    eventDispatcher().resumeEventListenersForTarget(this);
}

}  // namespace eng
