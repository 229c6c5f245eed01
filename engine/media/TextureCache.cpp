// TextureCache: keyed by the resolved full path so "a.png" and "/data/a.png" share one texture.
#include "engine/media/TextureCache.h"

#include "engine/base/Diagnostics.h"
#include "engine/base/FileUtils.h"
#include "engine/base/SharedInstance.h"
#include "engine/events/MainThreadQueue.h"

#include <utility>

namespace eng {

namespace {
// Maps image names to shared textures and schedules their decoding. Lookups try the name as given,
// then the full path FileUtils resolves it to. The eager route decodes at once, while the lazy one
// also notes the texture in a list of weak pointers that preloadAsync later feeds to the
// preloader. Finished pixels come back as tasks on the main-thread queue, so that queue must be
// drained for textures to receive them.
SharedInstance<TextureCache> gInstance;
}

TextureCache* TextureCache::getInstance() {
    return gInstance.get();
}

void TextureCache::destroyInstance() {
    gInstance.destroy();
}

std::unordered_map<std::string, Texture2DPtr>::const_iterator TextureCache::find(
    const std::string& key) const {
    // A full path (or a cached failure, kept under the name as asked) hits without touching
    // the file system.
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        return it;
    }
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(key);
    if (fullPath.empty()) {
        return textures_.end();
    }
    return textures_.find(fullPath);
}

Texture2DPtr TextureCache::addImage(const std::string& path) {
    return add(path, true);
}

Texture2DPtr TextureCache::addImageLazy(const std::string& path) {
    return add(path, false);
}

Texture2DPtr TextureCache::add(const std::string& path, bool decodeNow) {
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        return it->second;
    }
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        diagnose(DiagnosticKind::MissingFile, path, "texture: %s: file not found", path.c_str());
        auto empty = Texture2D::createEmpty(path);
        // With no full path to use, the failure is stored under the name as asked. Later calls
        // stop at the first lookup, even once the file exists, until attachArrivedFiles fills it
        // or it is removed.
        textures_.emplace(path, empty);
        return empty;
    }
    // The second lookup catches another spelling: with "/data/a.png" cached, "a.png" misses above,
    // resolves to it and hits here.
    it = textures_.find(fullPath);
    if (it != textures_.end()) {
        return it->second;
    }
    Texture2DPtr texture;
    if (decodeNow) {
        Texture2D::countDecode();
        Image image;
        // Logs its own fault; an empty image makes an empty texture.
        image.initWithFile(fullPath, Image::Channels::RgbWhenOpaque);
        texture = Texture2D::createWithFileImage(std::move(image), fullPath);
    } else {
        texture = Texture2D::createFromFile(fullPath);
        lazy_.push_back(texture);
    }
    textures_.emplace(fullPath, texture);
    return texture;
}

size_t TextureCache::attachArrivedFiles() {
    FileUtils* files = FileUtils::getInstance();
    // New keys are collected first because inserting into textures_ during the loop could rehash
    // it and invalidate the iterator.
    std::vector<std::pair<std::string, Texture2DPtr>> arrived;
    for (const auto& [key, texture] : textures_) {
        if (texture->isValid() || texture->isFileBacked()) {
            continue;
        }
        std::string fullPath = files->fullPathForFilename(key);
        if (!fullPath.empty() && texture->attachFile(fullPath)) {
            arrived.emplace_back(std::move(fullPath), texture);
        }
    }
    for (auto& [fullPath, texture] : arrived) {
        // The old key stays, so both names now lead to the same texture.
        textures_.emplace(std::move(fullPath), texture);
        lazy_.push_back(texture);
    }
    return arrived.size();
}

size_t TextureCache::preloadAsync(MainThreadQueue& queue) {
    std::erase_if(lazy_, [](const std::weak_ptr<Texture2D>& t) { return t.expired(); });
    size_t queued = 0;
    for (const auto& weak : lazy_) {
        queued += queuePreload(queue, weak.lock()) ? 1 : 0;
    }
    // Asked only after queuing, since the preloader learns that threads cannot start when add()
    // tries to start one.
    if (queued > 0) {
        startPumpWithoutThreads(queue);
    }
    return queued;
}

size_t TextureCache::preloadAsync(MainThreadQueue& queue,
                                  const std::vector<Texture2DPtr>& textures) {
    size_t queued = 0;
    for (const Texture2DPtr& texture : textures) {
        queued += queuePreload(queue, texture) ? 1 : 0;
    }
    if (queued > 0) {
        startPumpWithoutThreads(queue);
    }
    return queued;
}

// Returns false for a texture that has nothing to decode ahead: null, invalid, not from a file,
// already decoded or pending, or already with the renderer.
bool TextureCache::queuePreload(MainThreadQueue& queue, const Texture2DPtr& texture) {
    if (!decodeAhead_ || !texture || !texture->isFileBacked() || !texture->isValid() ||
        texture->hasPixels() || texture->hasPendingDecode() ||
        texture->getBackendHandle() != nullptr) {
        return false;
    }
    auto decode =
        std::make_shared<TextureDecode>(texture->getPath(), Image::Channels::RgbWhenOpaque);
    texture->setPendingDecode(decode);
    // Weak, so a queued result does not keep a dropped texture alive.
    std::weak_ptr<Texture2D> target = texture;
    preloader_.add(decode, [&queue, target] {
        queue.post([target] {
            if (Texture2DPtr t = target.lock()) {
                t->adoptPendingDecode();
            }
        });
    });
    return true;
}

void TextureCache::startPumpWithoutThreads(MainThreadQueue& queue) {
    // A second chain of pumps would decode two files a drain, so a running one just picks up the
    // new jobs.
    if (!preloader_.hasNoThreads() || pumping_) {
        return;
    }
    pumping_ = true;
    // Not at the very next drain: the frame that asked (the splash's first) shows first.
    std::weak_ptr<int> alive = alive_;
    queue.post([this, &queue, alive] {
        if (!alive.expired()) {
            pumpPreloads(queue);
        }
    });
}

void TextureCache::pumpPreloads(MainThreadQueue& queue) {
    // One decode a drain (a drain a frame), so the frames keep coming while the sheets decode.
    std::weak_ptr<int> alive = alive_;
    // Each run posts the next. With three jobs, the first drain only posts the pump, drains two to
    // four take one job each, and the fifth finds none and clears pumping_.
    queue.post([this, &queue, alive] {
        if (alive.expired()) {
            return;
        }
        if (preloader_.runOne()) {
            pumpPreloads(queue);
        } else {
            pumping_ = false;
        }
    });
}

void TextureCache::finishPreloads() {
    preloader_.finish();
}

size_t TextureCache::decodeAllNow() {
    size_t failed = 0;
    for (const auto& [key, texture] : textures_) {
        if (texture->isFileBacked() && !texture->hasPixels() && texture->loadPixels() == nullptr) {
            ++failed;
        }
    }
    return failed;
}

Texture2DPtr TextureCache::addImage(Image&& image, const std::string& key) {
    auto texture = Texture2D::createWithImage(std::move(image), key);
    // Assignment replaces an existing entry, where emplace would keep it. The key is used as
    // given, without FileUtils.
    textures_[key] = texture;
    return texture;
}

Texture2DPtr TextureCache::getTextureForKey(const std::string& key) const {
    auto it = find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(const Texture2DPtr& texture) {
    // Walks the whole map because one texture can sit under several keys.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = find(key);
    if (it != textures_.end()) {
        textures_.erase(it);
    }
}

void TextureCache::removeAllTextures() {
    // lazy_ is left alone: its entries expire with their textures, and those still held elsewhere
    // can still be preloaded.
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one is the map's own reference; the weak pointers in lazy_ do not add to it.
        if (it->second.use_count() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
