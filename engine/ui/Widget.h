// The base of every UI element: a node that can be pressed. It owns one touch listener and turns
// raw touches on its content rectangle into BEGAN / MOVED / ENDED / CANCELED for the game.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/TouchListener.h"

namespace eng {
class Sprite;
}

namespace eng::ui {

class Widget;
using WidgetPtr = std::shared_ptr<Widget>;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // Where a picture comes from: a plain image file, or a frame of a sheet already in the
    // SpriteFrameCache.
    enum class TextureResType { LOCAL, PLIST };
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;

    static WidgetPtr create();
    // Anchored at its centre, like every widget except a Layout.
    Widget();

    // One callback per widget; a new one replaces the old (an empty one clears it). It may
    // remove its own widget or replace the scene: nothing touches the widget after it returns.
    void addTouchEventListener(TouchCallback callback);
    // The usual button handler: replaces the touch callback by one that calls `callback` only
    // on ENDED (a press that slides off and is cancelled does nothing). Same safety; an empty
    // one clears the callback.
    void addTouchEndedListener(std::function<void(Widget* sender)> callback);

    // Off by default (a Button turns it on). The listener is made on first use and registered
    // whenever the widget is on stage; switching off mid-press cancels that press.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget takes no touch; a press in progress ends as CANCELED.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Not bright: a Button shows itself dimmed but stays touchable (a "locked" look).
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    // On by default: a widget that claims a touch keeps it from everything beneath.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    // True while a finger that went down on the widget is over it.
    bool isHighlighted() const { return highlighted_; }

    // The content rectangle in world space, every transform (scale, rotation) included; the
    // edges count as inside. A widget of zero area covers nothing.
    virtual bool hitTest(const Vec2& worldPoint) const;

    void onEnter() override;
    // The widget's own picture (background, image) goes under all of its children, even those
    // with a negative z.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void setCascadeOpacityEnabled(bool enabled) override;
    void setCascadeColorEnabled(bool enabled) override;

protected:
    // Draws the widget's own picture before any child; `world` is this widget's transform.
    virtual void drawBehindChildren(Renderer&, const AffineTransform&) {}

    // The widget's displayed colour times `tint`, with its displayed opacity times `alpha`.
    Color4B shownColor(Color3B tint, uint8_t alpha = 255) const;
    // Submits a picture held in a detached sprite, placed by the sprite's own position, anchor
    // and scale inside this widget, in shownColor(tint) and credited to this widget.
    void drawPicture(Renderer& renderer, const AffineTransform& world, const Sprite& picture,
                     Color3B tint) const;

    // A node the widget shows its text with (a Label). It becomes a child behind every other
    // child and always shows the widget's displayed colour (times `tint`) and opacity, whether or
    // not the widget cascades to its other children: that is the widget's own look.
    void adoptRenderer(const NodePtr& renderer, Color3B tint = Color3B::white());
    void setRendererTint(Node* renderer, Color3B tint);

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

private:
    struct RendererChild {
        NodePtr node;  // also in the children, unless someone removed it
        Color3B tint;
    };

    void syncRenderers();
    void registerListener();
    void updateListener();
    void fire(TouchEventType type);

    bool onTouchBegan(const Touch& touch);
    void onTouchMoved(const Touch& touch);
    void onTouchEnded(const Touch& touch);
    void onTouchCancelled();

    std::vector<RendererChild> renderers_;
    TouchCallback callback_;
    TouchListenerPtr listener_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool swallowTouches_ = true;
    bool highlighted_ = false;
};

}  // namespace eng::ui
