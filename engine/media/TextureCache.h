// The process-wide texture cache: each image file is decoded once and shared by every sprite
// that shows it. Main thread only.
#pragma once

#include "engine/media/Texture2D.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

namespace eng {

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
    size_t getDecodeCount() const { return decodeCount_; }

private:
    std::unordered_map<std::string, Texture2DPtr>::const_iterator find(
        const std::string& key) const;

    std::unordered_map<std::string, Texture2DPtr> textures_;
    size_t decodeCount_ = 0;
};

}  // namespace eng
