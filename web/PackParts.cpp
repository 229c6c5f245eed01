/*
 * Fetches the parts of the game's pack while the game runs and hands their pictures to the
 * textures. install() maps each listed picture to its part and sets the gate on scene changes.
 * afterFrame() then works by polling: it asks for the parts that are open, looks for those that
 * have come, and last asks for what a waiting scene lacks. Both ways of asking share the requested
 * flag, so a part is asked for once.
 */
#include "web/PackParts.h"

#include <emscripten.h>

#include <filesystem>
#include <fstream>

#include "desktop/EventLog.h"
#include "engine/base/Log.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/SheetResidency.h"
#include "engine/store/Store.h"
#include "game/state/StoreKeys.h"

// The page adds the part's loader script (web/pre.js).
EM_JS(void, aha_web_fetch_part, (const char* name), { Module.ahaFetchPart(UTF8ToString(name)); });

namespace aha {

namespace {
constexpr int kLines = 5;
}  // namespace

PackParts::PackParts(EventLog& events) : events_(events) {
    parts_.push_back({"more", -1});
    for (int line = 0; line < kLines; ++line) {
        parts_.push_back({"line" + std::to_string(line), line});
    }
}

void PackParts::install() {
    std::ifstream index("/parts/index.txt");
    std::string name;
    std::string file;
    while (index >> name >> file) {
        for (size_t i = 0; i < parts_.size(); ++i) {
            if (parts_[i].name == name) {
                // The value is an index into parts_, which keeps its size after the constructor.
                // The entry "line1 twitter/07.jpg" stores 2 under "/assets/twitter/07.jpg", since
                // "more" has index 0. A name that matches no part is left out.
                partOfFile_["/assets/" + file] = i;
            }
        }
    }
    eng::Director::getInstance()->setSceneGate(eng::SheetResidency::picturesPresent);
}

void PackParts::request(Part& part, const char* why) {
    part.requested = true;
    aha_web_fetch_part(part.name.c_str());
    eng::log("PackParts: fetching the pack's part %s (%s)", part.name.c_str(), why);
    events_.add("pack_part", {{"part", part.name}, {"result", "requested"}, {"why", why}});
}

void PackParts::requestWhatTheWaitingSceneNeeds() {
    const eng::Scene* waiting = eng::Director::getInstance()->getWaitingScene();
    if (waiting == nullptr) {
        return;
    }
    for (const eng::Texture2DPtr& texture : eng::SheetResidency::texturesOf(*waiting)) {
        // The lookup compares text, so "/assets/./a.jpg" has to become "/assets/a.jpg" to be
        // found.
        const std::string path =
            std::filesystem::path(texture->getPath()).lexically_normal().string();
        const auto it = partOfFile_.find(path);
        if (!texture->isValid() && it != partOfFile_.end() && !parts_[it->second].requested) {
            request(parts_[it->second], "needed");
        }
    }
}

void PackParts::afterFrame() {
    eng::Store* store = eng::Store::getInstance();
    for (Part& part : parts_) {
        const bool open =
            part.line <= 0 ||
            (store != nullptr && store->getBoolForKey(StoreKeys::stageReleaseLine(part.line)));
        if (!part.requested && open) {
            request(part, part.line < 0 ? "start" : "open");
        }
        // With an error code, exists() returns false on failure instead of throwing, and the part
        // is looked for again next frame.
        std::error_code error;
        if (part.requested && !part.arrived &&
            std::filesystem::exists("/parts/" + part.name, error)) {
            part.arrived = true;
            const size_t textures = eng::TextureCache::getInstance()->attachArrivedFiles();
            events_.add("pack_part", {{"part", part.name}, {"result", "arrived"}});
            eng::log("PackParts: the pack's part %s is here (%zu pictures)", part.name.c_str(),
                     textures);
        }
    }
    // A screen of a line not open yet (a tester's start on a later stage) brings its part too.
    requestWhatTheWaitingSceneNeeds();
}

}  // namespace aha
