// The process-wide table of named sprite frames, filled from texture-packer property lists.
// Main thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/media/SpriteFrame.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads every frame of a sheet; its texture is resolved relative to the plist's own
    // directory and added through the TextureCache lazily (its header now, its pixels when
    // first drawn or preloaded). Adding a sheet that is already loaded is
    // a lookup only (the file is not read again). A frame with malformed data is skipped with
    // a log line and the rest loads. False (with a log line) when nothing could be loaded.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    bool isSpriteFramesWithFileLoaded(const std::string& plistPath) const;
    // The texture a loaded sheet draws from (asked by the name it was added with, or its full
    // path); nullptr when the sheet is not loaded.
    Texture2DPtr getSheetTexture(const std::string& plistPath) const;
    // The textures of every loaded sheet.
    std::vector<Texture2DPtr> getSheetTextures() const;
    // A frame made in code; it replaces one of the same name and belongs to no sheet.
    void addSpriteFrame(const SpriteFramePtr& frame, const std::string& name);

    // nullptr when unknown, with one log line per missing name (not one per call, so a screen
    // asking every frame does not flood the log).
    SpriteFramePtr getSpriteFrameByName(const std::string& name);
    bool hasSpriteFrame(const std::string& name) const;
    size_t getSpriteFrameCount() const { return frames_.size(); }

    void removeSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames the sheet added (unless a later sheet replaced them). Their textures
    // stay in the TextureCache until TextureCache::removeUnusedTextures().
    void removeSpriteFramesFromFile(const std::string& plistPath);

    // The packer's geometry strings: "{{x,y},{w,h}}", "{x,y}", "{w,h}". Spaces are allowed
    // between tokens; anything else (missing numbers, trailing junk, negative sizes) is false.
    static bool parseRect(std::string_view text, Rect& out);
    static bool parseVec2(std::string_view text, Vec2& out);
    static bool parseSize(std::string_view text, Size& out);

private:
    struct Entry {
        SpriteFramePtr frame;
        std::string sheet;  // full path of the plist it came from; empty when added in code
    };

    void put(const std::string& name, const SpriteFramePtr& frame, const std::string& sheet);
    std::string sheetKey(const std::string& plistPath) const;

    std::unordered_map<std::string, Entry> frames_;
    // full plist path -> frame names it added (aliases included)
    std::unordered_map<std::string, std::vector<std::string>> sheets_;
    // full plist path -> the texture its frames draw from
    std::unordered_map<std::string, Texture2DPtr> sheetTextures_;
    // the name a sheet was asked for -> its full path, so a repeat add skips the file system
    std::unordered_map<std::string, std::string> sheetNames_;
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace eng
