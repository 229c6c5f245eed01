// Draws the engine's quads with an SDL_Renderer, into a window or an offscreen surface, and owns
// the SDL copy of every texture it has uploaded.
#pragma once

#include <SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/base/Geometry.h"
#include "engine/media/Image.h"
#include "engine/scene/Renderer.h"

namespace eng {

// Main thread only, like the SDL renderer under it.
class SdlRenderer : public Renderer {
public:
    // Corners farther out than this (in target pixels) are treated as a broken transform: SDL's
    // rasterisers work in fixed point and must never see them.
    static constexpr float kMaxCoordinate = 1.0e5f;

    // Takes ownership of `renderer`; it is destroyed after every texture made on it. Null gives
    // a renderer that draws nothing, so a host whose SDL failed keeps a single code path.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The view the director hands over before each frame (frame size, viewport, scale); until
    // one is given, frames are drawn in the target's own pixels.
    void setFrameView(const FrameView& view) override { frameView_ = view; }
    // Takes the view given last, clears the whole target black and clips drawing to the
    // viewport, so letterbox bars stay black.
    void beginFrame() override;
    void setClipToViewport(bool clip) override;
    void submit(const DrawCommand& command) override;
    void endFrame() override;

    SDL_Renderer* getSdlRenderer() const { return sdl_; }
    // The target's size in pixels (a window's drawable size, not its size in points); with a
    // logical size set (a fullscreen window keeping its frame) that size, which SDL scales up.
    Size getOutputSize() const;
    // Frames completed since creation. A window presents only when this moved, so a stopped
    // director leaves the last picture up instead of an undefined back buffer.
    uint64_t getFramesEnded() const { return framesEnded_; }

    // Where a world point lands in this frame's target pixels (top-left origin, y down).
    Vec2 worldToPixel(Vec2 world) const;

    // What the target holds now, as straight RGBA rows top to bottom. Read a window's frame after
    // it is drawn and before it is presented: SDL leaves a presented back buffer undefined.
    bool readPixels(Image& out) const;
    // readPixels, made opaque (a screen has no transparency), written as a PNG. False with one
    // log line on failure.
    bool saveScreenshot(const std::string& pngPath) const;

    // Textures whose SDL copy this renderer holds right now.
    size_t getUploadedTextureCount() const { return uploads_.size(); }
    // Frees every SDL copy; the pixels stay in the textures, so each uploads again when next
    // drawn. For a lost graphics device.
    void releaseAllTextures();

private:
    struct View {
        Rect viewport;  // pixels, y up from the bottom of the frame
        float scaleX = 1;
        float scaleY = 1;
        float frameHeight = 0;
    };

    SDL_Texture* textureFor(const std::shared_ptr<Texture2D>& texture);
    void applyClip() const;
    // A solid quad whose sides run along the pixel axes is one rectangle fill, far cheaper than
    // two triangles; false for any other shape, which stays triangles.
    bool fillAxisAlignedQuad(const Vec2 (&pixel)[4], const DrawCommand& command);
    // A textured quad showing an upright, unflipped rectangle of whole texels is one copy on
    // every renderer. On a software target a rotated or flipped one is a copy too: SDL's
    // triangle blitter there maps each triangle's texture span one texel short (a 2 x 2 picture
    // drawn large shows only its first texel), while its copies are exact. False when the quad
    // must stay triangles (skewed, or a GPU target that draws those exactly).
    bool copyTexturedQuad(SDL_Texture* texture, const Texture2D& source, const Vec2 (&pixel)[4],
                          const DrawCommand& command);
    void checkDrawResult(int sdlResult);

    SDL_Renderer* sdl_ = nullptr;
    bool software_ = false;
    FrameView frameView_;
    View view_;
    uint64_t framesEnded_ = 0;
    // Each texture here has our SDL_Texture in its backend slot. A texture leaves the set from
    // its release hook (when it dies, is released, or another renderer takes the slot), so
    // every pointer in it is alive.
    std::unordered_set<Texture2D*> uploads_;
    // Uploads that failed, so a texture SDL refuses logs once instead of every frame. The weak
    // pointer tells a dead texture from a new one at the same address.
    std::unordered_map<const Texture2D*, std::weak_ptr<Texture2D>> failedUploads_;
    std::pair<Size, Size> loggedMismatch_;  // (frame, output) last reported as different
    bool loggedBadQuad_ = false;
    bool loggedDrawError_ = false;
};

}  // namespace eng
