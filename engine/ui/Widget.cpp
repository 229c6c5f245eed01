// Widget: touch handling through its own scene-graph listener, and the press state it reports.
#include "engine/ui/Widget.h"

#include <limits>
#include <utility>

#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace eng::ui {

namespace {

// Text renderers sit behind every child a game or a layout file adds.
constexpr int kRendererZ = std::numeric_limits<int>::min();

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// The same rounding as the node's opacity cascade, so pictures and children fade alike.
Color3B multiply(Color3B a, Color3B b) {
    return {mulChannel(a.r, b.r), mulChannel(a.g, b.g), mulChannel(a.b, b.b)};
}

}  // namespace

WidgetPtr Widget::create() {
    return std::make_shared<Widget>();
}

Widget::Widget() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void Widget::addTouchEventListener(TouchCallback callback) {
    callback_ = std::move(callback);
}

void Widget::addTouchEndedListener(std::function<void(Widget* sender)> callback) {
    if (!callback) {
        callback_ = nullptr;
        return;
    }
    callback_ = [callback = std::move(callback)](Widget* sender, TouchEventType type) {
        if (type == TouchEventType::ENDED) {
            callback(sender);
        }
    };
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (enabled && !listener_) {
        // The handlers may use `this` freely: the dispatcher holds the node for each call and
        // ~Node unregisters the listener, so it never outlives the widget's registration.
        listener_ = EventListenerTouchOneByOne::create();
        listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(*t); };
        listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(*t); };
        listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(*t); };
        listener_->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    }
    updateListener();
    if (isRunning()) {
        registerListener();
    }
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    updateListener();
}

void Widget::setBright(bool bright) {
    bright_ = bright;
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    updateListener();
}

void Widget::onEnter() {
    // A removal with cleanup drops the listener's registration; coming back on stage restores it.
    registerListener();
    Node::onEnter();
}

void Widget::registerListener() {
    if (listener_ && touchEnabled_ && !listener_->isRegistered()) {
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(
            listener_, this);
    }
}

void Widget::updateListener() {
    if (listener_) {
        // Disabling the listener (rather than removing it) keeps a claim in flight, so the
        // dispatcher still ends that press with a cancel and the highlight goes away.
        listener_->setEnabled(touchEnabled_ && enabled_);
        listener_->setSwallowTouches(swallowTouches_);
    }
}

void Widget::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (isVisible()) {
        drawBehindChildren(renderer, parentTransform * getNodeToParentTransform());
    }
    Node::visit(renderer, parentTransform);
}

Color4B Widget::shownColor(Color3B tint, uint8_t alpha) const {
    Color3B color = multiply(getDisplayedColor(), tint);
    return Color4B{color.r, color.g, color.b, mulChannel(alpha, getDisplayedOpacity())};
}

void Widget::drawPicture(Renderer& renderer, const AffineTransform& world, const Sprite& picture,
                         Color3B tint) const {
    DrawCommand command;
    if (!picture.makeCommand(world * picture.getNodeToParentTransform(), command)) {
        return;
    }
    command.color = shownColor(tint);
    if (command.color.a == 0) {
        return;
    }
    command.node = this;
    renderer.submit(command);
}

void Widget::adoptRenderer(const NodePtr& renderer, Color3B tint) {
    renderers_.push_back(RendererChild{renderer, tint});
    addChild(renderer, kRendererZ);
    syncRenderers();
}

void Widget::setRendererTint(Node* renderer, Color3B tint) {
    for (auto& r : renderers_) {
        if (r.node.get() == renderer) {
            r.tint = tint;
        }
    }
    syncRenderers();
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    syncRenderers();
}

void Widget::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    syncRenderers();
}

void Widget::setCascadeOpacityEnabled(bool enabled) {
    Node::setCascadeOpacityEnabled(enabled);
    syncRenderers();
}

void Widget::setCascadeColorEnabled(bool enabled) {
    Node::setCascadeColorEnabled(enabled);
    syncRenderers();
}

void Widget::syncRenderers() {
    // A cascading widget already passes its displayed values down, so the renderer's own value
    // must be neutral; otherwise the renderer carries them itself.
    for (auto& r : renderers_) {
        r.node->setOpacity(isCascadeOpacityEnabled() ? 255 : getDisplayedOpacity());
        r.node->setColor(isCascadeColorEnabled() ? r.tint : multiply(r.tint, getDisplayedColor()));
    }
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    if (!(size.width > 0 && size.height > 0)) {
        return false;
    }
    // Tested against the transformed corners rather than by mapping the point back into the
    // node: the forward transform is exact on whole numbers, so a touch on an edge counts.
    AffineTransform world = getNodeToWorldTransform();
    if (world.a * world.d - world.b * world.c == 0) {
        return false;
    }
    const Vec2 corners[4] = {world.apply(Vec2(0, 0)), world.apply(Vec2(size.width, 0)),
                             world.apply(Vec2(size.width, size.height)),
                             world.apply(Vec2(0, size.height))};
    bool anyNegative = false;
    bool anyPositive = false;
    for (int i = 0; i < 4; ++i) {
        Vec2 from = corners[i];
        Vec2 to = corners[(i + 1) % 4];
        float side = cross(to - from, worldPoint - from);
        anyNegative = anyNegative || side < 0;
        anyPositive = anyPositive || side > 0;
    }
    // Inside when the point is on the same side of all four edges (a mirrored widget winds the
    // other way round, hence either sign).
    return !(anyNegative && anyPositive);
}

void Widget::fire(TouchEventType type) {
    if (callback_) {
        // Through a copy: the callback may replace itself (or drop the last owner of what it
        // captured) while it runs.
        TouchCallback callback = callback_;
        callback(this, type);
    }
}

bool Widget::onTouchBegan(const Touch& touch) {
    if (!touchEnabled_ || !enabled_ || !hitTest(touch.getLocation())) {
        return false;
    }
    highlighted_ = true;
    fire(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(const Touch& touch) {
    highlighted_ = hitTest(touch.getLocation());
    fire(TouchEventType::MOVED);
}

void Widget::onTouchEnded(const Touch& touch) {
    bool inside = hitTest(touch.getLocation());
    highlighted_ = false;
    fire(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled() {
    highlighted_ = false;
    fire(TouchEventType::CANCELED);
}

}  // namespace eng::ui
