// The audio engine the game gets in aha: it passes every call on to the real engine (SDL_mixer
// in a window, the recording engine headless) and writes the plays and stops to the event
// log, naming each sound by its id in the pack's sound catalogue.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "desktop/EventLog.h"
#include "engine/base/Value.h"
#include "engine/platform/AudioEngine.h"

namespace aha {

class LoggingAudioEngine : public eng::AudioEngine {
public:
    // Not owned; both must outlive this engine.
    LoggingAudioEngine(eng::AudioEngine& inner, EventLog& events);

    // The catalogue maps id -> path ("sounds.plist"); the log names sounds by those ids, found
    // by the path as written there or resolved through the search paths. A path the catalogue
    // does not know is logged as the path itself.
    void setCatalogue(const eng::ValueMap& idToPath);
    nlohmann::json idOf(const std::string& path) const;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override { inner_.pauseBackgroundMusic(); }
    void resumeBackgroundMusic() override { inner_.resumeBackgroundMusic(); }
    bool isBackgroundMusicPlaying() const override { return inner_.isBackgroundMusicPlaying(); }
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override { inner_.preloadEffect(path); }
    void pauseAll() override;
    void resumeAll() override;
    void setMusicVolume(float volume) override { inner_.setMusicVolume(volume); }
    void setEffectsVolume(float volume) override { inner_.setEffectsVolume(volume); }
    float getMusicVolume() const override { return inner_.getMusicVolume(); }
    float getEffectsVolume() const override { return inner_.getEffectsVolume(); }

private:
    static constexpr size_t kRemembered = 256;

    struct Sound {
        std::string path;
        bool loop = false;
    };

    eng::AudioEngine& inner_;
    EventLog& events_;
    std::unordered_map<std::string, int> ids_;  // path -> catalogue id
    Sound music_;                               // the last track asked for
    std::map<unsigned, Sound> effects_;         // handle -> what it played
};

}  // namespace aha
