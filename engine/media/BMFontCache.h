// The process-wide table of loaded bitmap fonts, so each .fnt is read and parsed once however
// many labels use it. Main thread only.
#pragma once

#include "engine/media/BMFont.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace eng {

class BMFontCache {
public:
    static BMFontCache* getInstance();
    static void destroyInstance();

    // The font for a .fnt, loading it on first use. Keyed by the full path, so two names for
    // the same file share one font. A failed load is not remembered: the next call tries
    // again (and logs again), which lets a font downloaded later still load.
    std::shared_ptr<BMFont> getFont(const std::string& fntPath);
    bool isLoaded(const std::string& fntPath) const;

    // Labels keep their own shared_ptr, so removing only stops later lookups from sharing it.
    void removeFont(const std::string& fntPath);
    void removeAllFonts();
    size_t fontCount() const { return fonts_.size(); }

private:
    std::string keyFor(const std::string& fntPath) const;
    std::unordered_map<std::string, std::shared_ptr<BMFont>> fonts_;
};

}  // namespace eng
