// What visit() draws into: nodes turn themselves into textured or solid quads in world units and
// hand them to a Renderer, which a backend turns into pixels (or a test records).
#pragma once

#include <memory>

#include "engine/base/Geometry.h"

namespace eng {

class Node;
class Texture2D;

// Alpha: straight-alpha source-over (our textures are never premultiplied).
enum class BlendMode { Alpha, Additive, Opaque };

struct DrawCommand {
    // Null: a solid colour fill of the quad.
    std::shared_ptr<Texture2D> texture;
    // The texture pixels sampled, top-left origin, y down (tests and debug overlays read it).
    Rect textureRect;
    // Corners bottom-left, bottom-right, top-right, top-left of the picture as seen upright, in
    // world (design) units, y up, after every node transform.
    Vec2 quad[4];
    // Normalised texture coordinates per corner (u right, v down, 0..1); a packer's rotation is
    // already undone here, so a backend maps quad[i] to uv[i] and never looks at the frame.
    Vec2 uv[4];
    // Displayed colour and displayed opacity after cascading.
    Color4B color;
    BlendMode blend = BlendMode::Alpha;
    // Who emitted it; only valid during the frame.
    const Node* node = nullptr;
};

// Where the world lands in a frame's pixels, as the director hands it to the renderer before each
// frame: pixel = viewport.origin + world * scale, y up from the bottom-left of the frame.
struct FrameView {
    // The drawable surface in pixels; zero when the host has given none (then a renderer draws in
    // its target's own pixels, one unit a pixel).
    Size frameSize;
    Rect viewport;  // pixels, y up from the bottom-left of the frame
    float scaleX = 1;
    float scaleY = 1;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // The view of the frames that follow; the director sets it before every frame. A renderer
    // that places pixels keeps it; one that records or ignores commands need not.
    virtual void setFrameView(const FrameView& view) { (void)view; }
    virtual void beginFrame() {}
    // Off: what follows may draw anywhere on the frame, the letterbox bars included; on (the
    // state every frame begins in after beginFrame): only inside the viewport.
    virtual void setClipToViewport(bool clip) { (void)clip; }
    virtual void submit(const DrawCommand& command) = 0;
    virtual void endFrame() {}
};

// Lets the tree be walked headless (tests, benchmarks, a host without a window).
class NullRenderer : public Renderer {
public:
    void submit(const DrawCommand&) override {}
};

}  // namespace eng
