// Load-once table of bitmap fonts keyed by full path.
#include "engine/media/BMFontCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/SharedInstance.h"

namespace eng {

namespace {
SharedInstance<BMFontCache> gInstance;
}

BMFontCache* BMFontCache::getInstance() {
    return gInstance.get();
}

void BMFontCache::destroyInstance() {
    gInstance.destroy();
}

// A file that vanished after loading still finds its font when named by full path.
std::string BMFontCache::keyFor(const std::string& fntPath) const {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntPath);
    return fullPath.empty() ? fntPath : fullPath;
}

std::shared_ptr<BMFont> BMFontCache::getFont(const std::string& fntPath) {
    std::string key = keyFor(fntPath);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        return it->second;
    }
    // loadFile logs a missing or broken file itself.
    std::shared_ptr<BMFont> font = BMFont::loadFile(key);
    if (font) {
        fonts_[key] = font;
    }
    return font;
}

bool BMFontCache::isLoaded(const std::string& fntPath) const {
    return fonts_.count(keyFor(fntPath)) > 0;
}

void BMFontCache::removeFont(const std::string& fntPath) {
    fonts_.erase(keyFor(fntPath));
}

void BMFontCache::removeAllFonts() {
    fonts_.clear();
}

}  // namespace eng
