// The process-wide texture cache: each image file is decoded once and shared by every sprite
// that shows it. Main thread only, apart from its preloader's worker, which decodes files ahead
// of time and hands the pixels back through the main-thread queue.
#pragma once

#include "engine/media/Texture2D.h"
#include "engine/media/TexturePreloader.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class MainThreadQueue;

class TextureCache {
public:
    static TextureCache* getInstance();
    // Drops every cached texture (sprites still holding one keep it alive); tests start clean.
    static void destroyInstance();

    // The texture of an image file, resolved through FileUtils and keyed by the full path.
    // Never null: a missing or broken file gives an empty texture (isValid() false) and one
    // log line. The failure is cached like a success, so asking again every frame stays
    // quiet; removeTexture/removeAllTextures forget it, e.g. after a download fixes the file.
    Texture2DPtr addImage(const std::string& path);
    // As addImage, but only the file's header is read now (the size is known at once); the
    // pixels are decoded when first needed (drawn, read) or ahead of time by preloadAsync. A
    // missing or broken header gives an empty texture and one log line now; a body that does
    // not decode logs when it is decoded and the texture turns invalid.
    Texture2DPtr addImageLazy(const std::string& path);
    // For a host whose files arrive while the game runs (the web page fetches the photographs
    // after the start): every texture whose file was missing when it was asked for and is there
    // now reads the file's header in place and decodes when first drawn, like addImageLazy's.
    // The texture object stays the same, so the frames and sprites already made over it show
    // the picture from then on. Returns how many textures found their file.
    size_t attachArrivedFiles();
    // Decodes, on a worker thread and in the order they were added, every texture from
    // addImageLazy whose pixels are not decoded and not with a renderer. Each result is posted
    // to `queue` and taken by its texture when the queue is drained (pixels reach the textures
    // and the renderer only on the main thread); a texture needed before its result came decodes
    // at that moment on the main thread, or waits for the decode under way. Returns how many
    // were queued. Where no thread can start (the browser build), the decodes run on the main
    // thread instead, one at each drain of `queue`. The queue must outlive the cache.
    size_t preloadAsync(MainThreadQueue& queue);
    // The same for just these textures (the next screen's), in the order given.
    size_t preloadAsync(MainThreadQueue& queue, const std::vector<Texture2DPtr>& textures);
    // Whether preloadAsync decodes at all (true unless turned off). A host whose renderer never
    // draws (the headless runner) turns it off: pictures then decode only when something draws
    // or reads them, a screenshot say, and their sizes are known from the headers meanwhile.
    void setDecodeAhead(bool on) { decodeAhead_ = on; }
    bool decodesAhead() const { return decodeAhead_; }
    // Blocks until the worker has decoded everything queued; the results still come through
    // the queue (tests, tools, a benchmark between runs).
    void finishPreloads();
    // Decodes now, on this thread, every cached file texture whose pixels are not in memory
    // (a tool that checks every file). Returns how many failed.
    size_t decodeAllNow();
    // Puts pixels made at run time (a photo, a screenshot) under a key of our choosing,
    // replacing what was there.
    Texture2DPtr addImage(Image&& image, const std::string& key);

    // The cached texture for a key (a full path or a name that resolves to one), or nullptr.
    // Never loads.
    Texture2DPtr getTextureForKey(const std::string& key) const;
    void removeTexture(const Texture2DPtr& texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops textures nobody but the cache holds (e.g. when a screen closes).
    void removeUnusedTextures();

    size_t getTextureCount() const { return textures_.size(); }
    // How many files were read and decoded so far: a debug overlay shows it, and it proves
    // that the cache does its job.
    // Decodes on the preloader's worker count as well.
    size_t getDecodeCount() const { return Texture2D::getDecodesSoFar() - decodesBefore_; }

private:
    std::unordered_map<std::string, Texture2DPtr>::const_iterator find(
        const std::string& key) const;

    Texture2DPtr add(const std::string& path, bool decodeNow);
    bool queuePreload(MainThreadQueue& queue, const Texture2DPtr& texture);
    // Without a worker thread: starts decoding the queued preloads on the main thread, one at
    // each drain of `queue`, from the drain after next (so the frame that asked shows first).
    void startPumpWithoutThreads(MainThreadQueue& queue);
    void pumpPreloads(MainThreadQueue& queue);

    std::unordered_map<std::string, Texture2DPtr> textures_;
    // The textures of addImageLazy in the order they came, for the preloader.
    std::vector<std::weak_ptr<Texture2D>> lazy_;
    size_t decodesBefore_ = Texture2D::getDecodesSoFar();
    bool decodeAhead_ = true;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // queued pumps check it
    bool pumping_ = false;                                   // a pump is queued or running
    // Last, so it stops (and its worker is joined) before anything else goes.
    TexturePreloader preloader_;
};

}  // namespace eng
