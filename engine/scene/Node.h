// The scene graph: a node owns its children, carries its transform, opacity and colour, and is
// the target of timers, actions and touch listeners (all of which it reaches via the Director).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Renderer.h"

namespace eng {

class Node;
using NodePtr = std::shared_ptr<Node>;

class Node : public std::enable_shared_from_this<Node> {
public:
    static constexpr int INVALID_TAG = -1;

    static NodePtr create();
    Node() = default;
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- tree ----
    // A child that already has a parent, a null child, the node itself or one of its ancestors
    // is refused with a log line.
    virtual void addChild(const NodePtr& child);
    virtual void addChild(const NodePtr& child, int localZOrder);
    virtual void addChild(const NodePtr& child, int localZOrder, int tag);
    virtual void addChild(const NodePtr& child, int localZOrder, const std::string& name);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    // Drawing order: z ascending, equal z in the order the children were added.
    const std::vector<NodePtr>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }

    // ---- properties ----
    // Keeps the node's place among siblings of equal z (it does not move to the end).
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // The position of the anchor point in the parent's space.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Normalised (0..1 of the content size); scaling and rotation happen around it.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // Displayed opacity = own opacity * parent's displayed opacity / 255 while the PARENT
    // cascades, else the own opacity. Colour likewise, per channel.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- lifecycle (overriders call the base; the base does the recursion) ----
    // Each hook reaches the parent before its children. onEnter marks the node running and
    // resumes its timers, actions and listeners, then enters the children; onExit exits the
    // children first, then pauses the node. So a running node always has a running parent.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and touch listeners of the node and of all its descendants.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- transforms (rotation clockwise in degrees, around the anchor) ----
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rect transformed into the parent's space (its axis-aligned hull).
    Rect getBoundingBox() const;

    // ---- drawing ----
    // Children with z < 0, then draw(), then the rest; an invisible node hides its subtree.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform);
    // Position in the last visit that started at a parentless node (1 = drawn first, higher =
    // in front); 0 when the node was not drawn in that visit.
    uint32_t getGlobalDrawOrder() const;

    // ---- time (timers and actions of a node that is not running start paused) ----
    void schedule(std::function<void(float)> callback, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Every schedule form above remembers the callback it put in place for its key, so that
    // code that does not know the callback (a dialog pausing the scene's tick) can stop the
    // timer and start it again. The memory lasts until cleanup(). stopTimer unschedules and is
    // false only for a key this node never scheduled. restartTimer schedules the remembered
    // callback again with new timing (like schedule() if it is still scheduled); false with a
    // log line for a key this node never scheduled (or forgot in cleanup).
    bool stopTimer(const std::string& key);
    bool restartTimer(const std::string& key, float interval, unsigned repeat, float delay);
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    ActionPtr runAction(const ActionPtr& action);
    void stopAllActions();
    void stopAction(const ActionPtr& action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    // Timers, actions and touch listeners of this node only, not its children.
    void pause();
    void resume();

    // ---- notifications (NotificationCenter, with this node as the target) ----
    // Like addObserver: false, keeping the first callback, when this node already observes
    // `name`; an empty callback is refused with a log line. The node is held for the call, so
    // the callback may remove or destroy it. Observers stay through cleanup (a scene fading out
    // still hears posts) and go with the node's destruction.
    bool observe(const std::string& name, std::function<void()> callback);
    bool stopObserving(const std::string& name);

protected:
    // Recompute what is shown from the parent's displayed value; recurse while cascading.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

private:
    void insertChild(const NodePtr& child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    void reorderChild(Node* child);
    bool canAdopt(const NodePtr& child) const;
    bool ownedForTime(const char* what, const std::string& key) const;
    uint8_t parentDisplayedOpacity() const;
    Color3B parentDisplayedColor() const;
    std::function<void(float)> guarded(std::function<void(float)> callback);

    Node* parent_ = nullptr;
    std::vector<NodePtr> children_;
    int localZOrder_ = 0;
    unsigned long long orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;

    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    Color3B displayedColor_;
    bool cascadeColor_ = false;

    bool running_ = false;
    uint32_t drawOrder_ = 0;
    uint32_t drawVisit_ = 0;

    // The callbacks of keyed timers as given (not guarded), for restartTimer.
    std::unordered_map<std::string, std::function<void(float)>> timerCallbacks_;
};

}  // namespace eng
