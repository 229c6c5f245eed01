/*
 * Wraps another audio engine: a call first goes to the inner engine, and the plays, stops,
 * pause-all and resume-all handled here are then written to the event log. Sounds are logged by
 * catalogue id, which works once setCatalogue has filled the path table; until then idOf gives
 * back the path. The last music track and the effects by handle are remembered, because a stop
 * call carries no path to log.
 */
#include "desktop/LoggingAudioEngine.h"

#include <charconv>

#include "engine/base/FileUtils.h"

namespace aha {

LoggingAudioEngine::LoggingAudioEngine(eng::AudioEngine& inner, EventLog& events)
    : inner_(inner), events_(events) {}

void LoggingAudioEngine::setCatalogue(const eng::ValueMap& idToPath) {
    // A new catalogue replaces the old one; ids from an earlier call do not linger.
    ids_.clear();
    for (const auto& [key, path] : idToPath) {
        int id = 0;
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
        // The whole key must be a number: "12" is taken, while "12a" stops early and is skipped.
        // If two ids share a path, the one visited later wins.
        if (ec == std::errc() && end == key.data() + key.size()) {
            // The game may play the name as the catalogue has it or resolved to the file.
            const std::string name = path.asString();
            ids_[name] = id;
            const std::string full = eng::FileUtils::getInstance()->fullPathForFilename(name);
            if (!full.empty()) {
                ids_[full] = id;
            }
        }
    }
}

nlohmann::json LoggingAudioEngine::idOf(const std::string& path) const {
    auto it = ids_.find(path);
    if (it == ids_.end()) {
        // The JSON value is a string here but an integer for a known sound, so a reader of the log
        // must accept both.
        return path;
    }
    return it->second;
}

void LoggingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    inner_.playBackgroundMusic(path, loop);
    music_ = Sound{path, loop};
    events_.add("bgm", {{"action", "play"}, {"id", idOf(path)}, {"loop", loop}});
}

void LoggingAudioEngine::stopBackgroundMusic() {
    inner_.stopBackgroundMusic();
    // The track that was asked for last: that is what the game means to stop.
    nlohmann::json id = music_.path.empty() ? nlohmann::json(nullptr) : idOf(music_.path);
    events_.add("bgm", {{"action", "stop"}, {"id", id}, {"loop", music_.loop}});
}

unsigned LoggingAudioEngine::playEffect(const std::string& path, bool loop) {
    const unsigned handle = inner_.playEffect(path, loop);
    // A zero handle is logged below but not remembered, so it cannot take up a place in the map.
    if (handle != 0) {
        effects_[handle] = Sound{path, loop};
        // One-shots end on their own without telling anyone; forget the oldest of them so a
        // long run does not keep every effect it ever played.
        if (effects_.size() > kRemembered) {
            // The map is ordered by handle, so the lowest-numbered one-shot goes. Loops are kept
            // because they still need a stop; if all entries loop, the map grows past the limit.
            for (auto it = effects_.begin(); it != effects_.end(); ++it) {
                if (!it->second.loop) {
                    effects_.erase(it);
                    break;
                }
            }
        }
    }
    events_.add("se", {{"action", "play"}, {"id", idOf(path)}, {"loop", loop}, {"handle", handle}});
    return handle;
}

void LoggingAudioEngine::stopEffect(unsigned handle) {
    inner_.stopEffect(handle);
    auto it = effects_.find(handle);
    nlohmann::ordered_json fields = {{"action", "stop"}};
    fields["id"] = it == effects_.end() ? nlohmann::json(nullptr) : idOf(it->second.path);
    fields["loop"] = it != effects_.end() && it->second.loop;
    fields["handle"] = handle;
    // Erased only after the fields are filled, since they read the path and loop flag through this
    // iterator. An unknown handle is logged with a null id.
    if (it != effects_.end()) {
        effects_.erase(it);
    }
    events_.add("se", std::move(fields));
}

void LoggingAudioEngine::stopAllEffects() {
    inner_.stopAllEffects();
    effects_.clear();
    events_.add("se", {{"action", "stop_all"}});
}

void LoggingAudioEngine::pauseAll() {
    inner_.pauseAll();
    events_.add("audio", {{"action", "pause_all"}});
}

void LoggingAudioEngine::resumeAll() {
    inner_.resumeAll();
    events_.add("audio", {{"action", "resume_all"}});
}

}  // namespace aha
