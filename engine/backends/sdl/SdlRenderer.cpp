// The SDL renderer: world units to target pixels through the director's view, each quad as a
// rectangle fill, a copy or two triangles, and texture uploads tied to the textures' lifetimes.
#include "engine/backends/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/media/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {

// Rows handed to SDL per texture update (see textureFor).
constexpr int kUploadBandRows = 128;

// Two triangles sharing the bottom-left / top-right diagonal of the quad.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

SDL_BlendMode sdlBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Opaque:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha:
            break;
    }
    // Our textures are straight alpha, which is exactly what SDL's BLEND expects.
    return SDL_BLENDMODE_BLEND;
}

// An opaque picture drawn at full opacity covers what is below whatever the mode says, so it
// is copied without blending: the same pixels, and SDL's software copy then moves whole rows.
SDL_BlendMode textureBlend(const DrawCommand& command, const Texture2D& texture) {
    if (command.blend == BlendMode::Alpha && command.color.a == 255 &&
        texture.getPixelFormat() == Texture2D::PixelFormat::RGB888) {
        return SDL_BLENDMODE_NONE;
    }
    return sdlBlend(command.blend);
}

bool usableCoordinate(float v) {
    return std::isfinite(v) && std::fabs(v) <= SdlRenderer::kMaxCoordinate;
}

const char* nodeNameOf(const DrawCommand& command) {
    if (command.node == nullptr || command.node->getName().empty()) {
        return "(unnamed)";
    }
    return command.node->getName().c_str();
}

// The box of four corners that go round a rectangle with sides along the axes (either way
// round, possibly empty); false for any other shape.
bool axisAlignedBox(const Vec2 (&p)[4], float tolerance, Vec2& min, Vec2& max) {
    auto same = [tolerance](float a, float b) { return std::fabs(a - b) <= tolerance; };
    const bool acrossFirst = same(p[0].y, p[1].y) && same(p[1].x, p[2].x) && same(p[2].y, p[3].y) &&
                             same(p[3].x, p[0].x);
    const bool upFirst = same(p[0].x, p[1].x) && same(p[1].y, p[2].y) && same(p[2].x, p[3].x) &&
                         same(p[3].y, p[0].y);
    if (!acrossFirst && !upFirst) {
        return false;
    }
    min = max = p[0];
    for (const Vec2& corner : p) {
        min = Vec2(std::min(min.x, corner.x), std::min(min.y, corner.y));
        max = Vec2(std::max(max.x, corner.x), std::max(max.y, corner.y));
    }
    return true;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : sdl_(renderer) {
    if (sdl_ == nullptr) {
        log("SdlRenderer: no SDL renderer; nothing will be drawn");
        return;
    }
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    // Textures usually outlive us (the caches hold them); their SDL copies must go while the
    // SDL renderer that made them still exists.
    releaseAllTextures();
    if (sdl_ != nullptr) {
        SDL_DestroyRenderer(sdl_);
    }
}

Size SdlRenderer::getOutputSize() const {
    int w = 0;
    int h = 0;
    if (sdl_ == nullptr) {
        return Size();
    }
    SDL_RenderGetLogicalSize(sdl_, &w, &h);
    if ((w <= 0 || h <= 0) && SDL_GetRendererOutputSize(sdl_, &w, &h) != 0) {
        return Size();
    }
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void SdlRenderer::beginFrame() {
    if (sdl_ == nullptr) {
        return;
    }
    const Size output = getOutputSize();
    const Size frame = frameView_.frameSize;
    if (frame.width > 0 && frame.height > 0) {
        view_ = View{frameView_.viewport, frameView_.scaleX, frameView_.scaleY, frame.height};
        // The host should hand the director our drawable size; if it did not, touches and
        // pictures disagree, which is worth one line per distinct mistake.
        const auto sizes = std::make_pair(frame, output);
        if (!(frame == output) && !(loggedMismatch_ == sizes)) {
            loggedMismatch_ = sizes;
            log("SdlRenderer: the director's frame is %gx%g but the target is %gx%g pixels",
                static_cast<double>(frame.width), static_cast<double>(frame.height),
                static_cast<double>(output.width), static_cast<double>(output.height));
        }
    } else {
        // No frame size yet: draw in plain target pixels, as the director then measures too.
        view_ = View{Rect(0, 0, output.width, output.height), 1, 1, output.height};
    }

    // Clear everything first (the bars included), then keep drawing inside the viewport.
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    applyClip();
}

void SdlRenderer::setClipToViewport(bool clip) {
    if (sdl_ == nullptr) {
        return;
    }
    if (clip) {
        applyClip();
    } else {
        SDL_RenderSetClipRect(sdl_, nullptr);
    }
}

void SdlRenderer::applyClip() const {
    const Size output = getOutputSize();
    const Rect& vp = view_.viewport;
    // The viewport can have fractional edges (95.55 px); a pixel belongs to it when its centre
    // does, which rounding the edges gives.
    const float left = std::max(0.0f, std::round(vp.minX()));
    const float right = std::min(output.width, std::round(vp.maxX()));
    const float top = std::max(0.0f, std::round(view_.frameHeight - vp.maxY()));
    const float bottom = std::min(output.height, std::round(view_.frameHeight - vp.minY()));
    SDL_Rect clip{static_cast<int>(left), static_cast<int>(top),
                  static_cast<int>(std::max(0.0f, right - left)),
                  static_cast<int>(std::max(0.0f, bottom - top))};
    if (clip.w == 0 || clip.h == 0) {
        // SDL reads an empty clip rect as "no clipping"; a one-pixel clip off the target keeps
        // an empty viewport empty.
        clip = SDL_Rect{-1, -1, 1, 1};
    }
    SDL_RenderSetClipRect(sdl_, &clip);
}

Vec2 SdlRenderer::worldToPixel(Vec2 world) const {
    const float x = view_.viewport.origin.x + world.x * view_.scaleX;
    const float yUp = view_.viewport.origin.y + world.y * view_.scaleY;
    return Vec2(x, view_.frameHeight - yUp);
}

void SdlRenderer::submit(const DrawCommand& command) {
    if (sdl_ == nullptr) {
        return;
    }
    // Blending with zero alpha changes nothing; an opaque copy still writes its colour.
    if (command.color.a == 0 && command.blend != BlendMode::Opaque) {
        return;
    }
    SDL_Texture* texture = nullptr;
    if (command.texture) {
        // An empty texture stands for a failed load that has been logged already.
        if (!command.texture->isValid()) {
            return;
        }
        texture = textureFor(command.texture);
        if (texture == nullptr) {
            return;
        }
    }

    Vec2 pixel[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = worldToPixel(command.quad[i]);
        pixel[i] = p;
        if (!usableCoordinate(p.x) || !usableCoordinate(p.y)) {
            if (!loggedBadQuad_) {
                loggedBadQuad_ = true;
                log("SdlRenderer: skipped a quad of node %s with a corner at (%g, %g) px; its "
                    "transform is broken (logged once)",
                    nodeNameOf(command), static_cast<double>(p.x), static_cast<double>(p.y));
            }
            return;
        }
    }
    if (texture == nullptr ? fillAxisAlignedQuad(pixel, command)
                           : copyTexturedQuad(texture, *command.texture, pixel, command)) {
        return;
    }

    SDL_Vertex vertices[4];
    const SDL_Color color{command.color.r, command.color.g, command.color.b, command.color.a};
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = SDL_FPoint{pixel[i].x, pixel[i].y};
        vertices[i].color = color;
        vertices[i].tex_coord = SDL_FPoint{command.uv[i].x, command.uv[i].y};
    }

    // SDL takes the blend mode of the texture for textured geometry, the draw mode otherwise.
    // The colour is in the vertices; a tint left on the texture by a copy must not add to it.
    const SDL_BlendMode blend =
        texture != nullptr ? textureBlend(command, *command.texture) : sdlBlend(command.blend);
    if (texture != nullptr) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, blend);
    }
    checkDrawResult(SDL_RenderGeometry(sdl_, texture, vertices, 4, kQuadIndices, 6));
}

void SdlRenderer::checkDrawResult(int sdlResult) {
    if (sdlResult != 0 && !loggedDrawError_) {
        loggedDrawError_ = true;
        log("SdlRenderer: drawing failed: %s (logged once)", SDL_GetError());
    }
}

bool SdlRenderer::fillAxisAlignedQuad(const Vec2 (&pixel)[4], const DrawCommand& command) {
    // SDL's software triangles cut every corner to whole pixels (towards zero) before filling;
    // its rectangle fill would cut the width separately from the left edge. Cutting the corners
    // first, the same way, covers exactly the pixels the triangles did. A GPU takes the corners
    // as they are either way.
    Vec2 corner[4];
    for (int i = 0; i < 4; ++i) {
        corner[i] = software_ ? Vec2(std::trunc(pixel[i].x), std::trunc(pixel[i].y)) : pixel[i];
    }
    Vec2 min;
    Vec2 max;
    if (!axisAlignedBox(corner, software_ ? 0.0f : 1e-3f, min, max)) {
        return false;
    }
    // An empty box shows nothing (SDL's software fill would widen it to one pixel).
    if (max.x - min.x <= 0 || max.y - min.y <= 0) {
        return true;
    }
    const SDL_FRect rect{min.x, min.y, max.x - min.x, max.y - min.y};
    SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(command.blend));
    SDL_SetRenderDrawColor(sdl_, command.color.r, command.color.g, command.color.b,
                           command.color.a);
    checkDrawResult(SDL_RenderFillRectF(sdl_, &rect));
    return true;
}

bool SdlRenderer::copyTexturedQuad(SDL_Texture* texture, const Texture2D& source,
                                   const Vec2 (&pixel)[4], const DrawCommand& command) {
    const float texW = static_cast<float>(source.getPixelsWide());
    const float texH = static_cast<float>(source.getPixelsHigh());
    Vec2 texel[4];
    for (int i = 0; i < 4; ++i) {
        texel[i] = Vec2(command.uv[i].x * texW, command.uv[i].y * texH);
    }
    // Only a parallelogram on screen showing an axis-aligned rectangle of texels (upright, or
    // turned a quarter by the packer) is a copy.
    const float tolerance = 1e-3f;
    auto near = [tolerance](Vec2 a, Vec2 b) {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    };
    if (!near(pixel[2], pixel[1] + pixel[3] - pixel[0]) ||
        !near(texel[2], texel[1] + texel[3] - texel[0])) {
        return false;
    }
    const Vec2 tx = texel[1] - texel[0];
    const Vec2 ty = texel[3] - texel[0];
    const bool upright = std::fabs(tx.y) <= tolerance && std::fabs(ty.x) <= tolerance;
    const bool turned = std::fabs(tx.x) <= tolerance && std::fabs(ty.y) <= tolerance;
    const float det = tx.x * ty.y - ty.x * tx.y;
    if (!(upright || turned) || std::fabs(det) <= tolerance * tolerance) {
        return false;
    }

    // The linear map from texels to screen pixels, by where it sends the texture's axes. A
    // copy can only rotate, flip and scale along those axes, so they must stay perpendicular.
    const Vec2 ex = pixel[1] - pixel[0];
    const Vec2 ey = pixel[3] - pixel[0];
    const Vec2 axisX = (ex * ty.y - ey * tx.y) * (1.0f / det);
    const Vec2 axisY = (ey * tx.x - ex * ty.x) * (1.0f / det);
    const float scaleX = std::hypot(axisX.x, axisX.y);
    const float scaleY = std::hypot(axisY.x, axisY.y);
    if (scaleX <= 0 || scaleY <= 0) {
        return false;
    }
    if (std::fabs(axisX.x * axisY.x + axisX.y * axisY.y) > tolerance * scaleX * scaleY) {
        return false;
    }
    // Clockwise on screen (y down), the way SDL measures it. Right angles are snapped so SDL
    // takes its exact quarter-turn path instead of resampling.
    double angle = std::atan2(axisX.y, axisX.x) * 180.0 / M_PI;
    const double quarter = std::round(angle / 90.0) * 90.0;
    if (std::fabs(angle - quarter) < 1e-3) {
        angle = quarter;
    }
    const double radians = angle * M_PI / 180.0;
    const double unturnedY = -axisY.x * std::sin(radians) + axisY.y * std::cos(radians);
    const SDL_RendererFlip flip = unturnedY < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;

    const bool plain = angle == 0 && flip == SDL_FLIP_NONE;
    if (!plain && !software_) {
        return false;
    }

    Vec2 texelMin = texel[0];
    Vec2 texelMax = texel[0];
    Vec2 screenMin = pixel[0];
    Vec2 screenMax = pixel[0];
    for (int i = 0; i < 4; ++i) {
        texelMin = Vec2(std::min(texelMin.x, texel[i].x), std::min(texelMin.y, texel[i].y));
        texelMax = Vec2(std::max(texelMax.x, texel[i].x), std::max(texelMax.y, texel[i].y));
        screenMin = Vec2(std::min(screenMin.x, pixel[i].x), std::min(screenMin.y, pixel[i].y));
        screenMax = Vec2(std::max(screenMax.x, pixel[i].x), std::max(screenMax.y, pixel[i].y));
    }
    // A copy reads whole texels. A GPU samples the uv of the triangles exactly, so there a cut
    // through a texel (a progress bar) stays triangles; the software copy rounds it to the
    // nearest texel, which is still better than its triangles.
    auto whole = [tolerance](float v) { return std::fabs(v - std::round(v)) <= tolerance; };
    if (!software_ &&
        !(whole(texelMin.x) && whole(texelMin.y) && whole(texelMax.x) && whole(texelMax.y))) {
        return false;
    }
    const int left =
        std::clamp(static_cast<int>(std::lround(texelMin.x)), 0, source.getPixelsWide());
    const int right =
        std::clamp(static_cast<int>(std::lround(texelMax.x)), 0, source.getPixelsWide());
    const int top =
        std::clamp(static_cast<int>(std::lround(texelMin.y)), 0, source.getPixelsHigh());
    const int bottom =
        std::clamp(static_cast<int>(std::lround(texelMax.y)), 0, source.getPixelsHigh());
    if (right <= left || bottom <= top) {
        return true;  // less than a texel wide: nothing to show
    }
    const SDL_Rect src{left, top, right - left, bottom - top};

    // SDL's software copies cut the destination's position and size to whole pixels separately,
    // so an edge at 10.999999 would cost a letter its last column and resample the rest. The
    // screen's corners rounded say where the copy belongs; a GPU takes them as they are, as it
    // would from the triangles.
    if (software_) {
        screenMin = Vec2(std::round(screenMin.x), std::round(screenMin.y));
        screenMax = Vec2(std::round(screenMax.x), std::round(screenMax.y));
    }
    SDL_FRect dst{screenMin.x, screenMin.y, screenMax.x - screenMin.x, screenMax.y - screenMin.y};
    if (!plain) {
        // Software only: SDL sizes the copy upright, then turns it about its centre. A quarter
        // turn swaps the box's sides. Turned by any other angle, the box of the corners is not
        // the copy's: its sides are the texel spans scaled, made whole as the copy takes them.
        Vec2 centre = (screenMin + screenMax) * 0.5f;
        if (std::fmod(angle, 90.0) != 0) {
            centre = (pixel[0] + pixel[1] + pixel[2] + pixel[3]) * 0.25f;
            dst.w = std::round((texelMax.x - texelMin.x) * scaleX);
            dst.h = std::round((texelMax.y - texelMin.y) * scaleY);
        } else if (std::fmod(angle, 180.0) != 0) {
            std::swap(dst.w, dst.h);
        }
        dst.x = centre.x - dst.w / 2;
        dst.y = centre.y - dst.h / 2;
    }
    if (dst.w <= 0 || dst.h <= 0) {
        return true;
    }

    SDL_SetTextureColorMod(texture, command.color.r, command.color.g, command.color.b);
    SDL_SetTextureAlphaMod(texture, command.color.a);
    SDL_SetTextureBlendMode(texture, textureBlend(command, source));
    checkDrawResult(plain ? SDL_RenderCopyF(sdl_, texture, &src, &dst)
                          : SDL_RenderCopyExF(sdl_, texture, &src, &dst, angle, nullptr, flip));
    return true;
}

void SdlRenderer::endFrame() {
    ++framesEnded_;
}

SDL_Texture* SdlRenderer::textureFor(const std::shared_ptr<Texture2D>& texture) {
    Texture2D* key = texture.get();
    if (uploads_.count(key) != 0) {
        return static_cast<SDL_Texture*>(key->getBackendHandle());
    }
    if (auto failed = failedUploads_.find(key); failed != failedUploads_.end()) {
        if (failed->second.lock() == texture) {
            return nullptr;
        }
        failedUploads_.erase(failed);
    }

    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    // Decodes here, on the main thread, when a preload has not brought the pixels yet; a file
    // that no longer decodes has logged and turned the texture invalid.
    const uint8_t* pixels = texture->loadPixels();
    if (pixels == nullptr) {
        return nullptr;
    }
    const bool rgb = texture->getPixelFormat() == Texture2D::PixelFormat::RGB888;
    const int pitch = w * texture->getBytesPerPixel();
    std::string error;
    SDL_Texture* uploaded = SDL_CreateTexture(
        sdl_, rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (uploaded == nullptr) {
        error = SDL_GetError();
    }
    // A format the renderer does not hold natively (RGB24 everywhere) is converted by SDL
    // through a buffer the size of the update: in bands, that buffer stays small.
    for (int y = 0; error.empty() && y < h; y += kUploadBandRows) {
        const SDL_Rect band{0, y, w, std::min(kUploadBandRows, h - y)};
        if (SDL_UpdateTexture(uploaded, &band, pixels + static_cast<size_t>(y) * pitch, pitch) !=
            0) {
            error = SDL_GetError();
        }
    }
    if (!error.empty()) {
        if (uploaded != nullptr) {
            SDL_DestroyTexture(uploaded);
        }
        log("SdlRenderer: cannot upload texture %s (%dx%d): %s", texture->getPath().c_str(), w, h,
            error.c_str());
        std::erase_if(failedUploads_, [](const auto& entry) { return entry.second.expired(); });
        failedUploads_[key] = texture;
        return nullptr;
    }
    // Photos are drawn scaled; nearest sampling would make them blocky.
    SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);

    // Replacing the slot releases whatever another renderer kept there; its hook drops the
    // texture from that renderer's set.
    key->setBackendHandle(uploaded, [this](Texture2D& released) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(released.getBackendHandle()));
        uploads_.erase(&released);
    });
    uploads_.insert(key);
    // SDL holds the picture now; one copy is enough. A file texture decodes again if it is
    // ever uploaded again (a lost device, another renderer).
    key->discardPixels();
    return uploaded;
}

void SdlRenderer::releaseAllTextures() {
    // Each release runs our hook, which erases from the set: walk a copy.
    const std::vector<Texture2D*> textures(uploads_.begin(), uploads_.end());
    for (Texture2D* texture : textures) {
        texture->releaseBackend();
    }
    uploads_.clear();
}

bool SdlRenderer::readPixels(Image& out) const {
    int w = 0;
    int h = 0;
    if (sdl_ == nullptr || SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) {
        log("SdlRenderer: nothing to read back (no target)");
        return false;
    }
    // With a logical size SDL reads only the scaled picture, in its units: read every pixel
    // of the target instead, bars included, as the screen shows them.
    int logicalW = 0;
    int logicalH = 0;
    SDL_RenderGetLogicalSize(sdl_, &logicalW, &logicalH);
    if (logicalW > 0 && logicalH > 0) {
        SDL_RenderSetLogicalSize(sdl_, 0, 0);
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const bool read =
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
    if (logicalW > 0 && logicalH > 0) {
        SDL_RenderSetLogicalSize(sdl_, logicalW, logicalH);
    }
    if (!read) {
        log("SdlRenderer: reading the frame back failed: %s", SDL_GetError());
        return false;
    }
    return out.initWithRgba(w, h, std::move(rgba));
}

bool SdlRenderer::saveScreenshot(const std::string& pngPath) const {
    Image frame;
    if (!readPixels(frame)) {
        return false;
    }
    const int w = frame.getWidth();
    const int h = frame.getHeight();
    std::vector<uint8_t> rgba = frame.takeRgba();
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    Image opaque;
    opaque.initWithRgba(w, h, std::move(rgba));
    return opaque.saveToPng(pngPath);
}

}  // namespace eng
