#include "desktop/FrameNames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"

namespace aha {

void FrameNames::scan(const std::string& packDir) {
    names_.clear();
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> sheets;
    // The sheets are looked up by the absolute paths they were loaded at; a relative pack folder
    // (`--assets build/assets`) would find none of them.
    fs::path root = fs::absolute(packDir, ec);
    if (ec) {
        root = packDir;
    }
    for (fs::recursive_directory_iterator it(root.lexically_normal(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".plist") {
            sheets.push_back(it->path().string());
        }
    }
    // Sorted, so a frame two sheets share gets the same name in every dump.
    std::sort(sheets.begin(), sheets.end());
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (const auto& sheet : sheets) {
        if (!cache->isSpriteFramesWithFileLoaded(sheet)) {
            continue;
        }
        const eng::ValueMap plist = eng::FileUtils::getInstance()->getValueMapFromFile(sheet);
        auto frames = plist.find("frames");
        if (frames == plist.end()) {
            continue;
        }
        std::vector<std::string> keys;
        for (const auto& [name, value] : frames->second.asValueMap()) {
            keys.push_back(name);
        }
        std::sort(keys.begin(), keys.end());
        for (const auto& name : keys) {
            if (cache->hasSpriteFrame(name)) {
                names_.emplace(cache->getSpriteFrameByName(name).get(), name);
            }
        }
    }
}

std::string FrameNames::nameOf(const eng::SpriteFrame* frame) const {
    auto it = names_.find(frame);
    return it == names_.end() ? "" : it->second;
}

}  // namespace aha
