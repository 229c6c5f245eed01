#include "game/audio/Sounds.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/store/Store.h"
#include "game/state/Progress.h"
#include "game/state/StoreKeys.h"

namespace {

const char* const kCatalogue = "sounds.plist";

eng::Store* store() {
    return eng::Store::getInstance();
}

// Reads with the schema's defaults.
Progress progress() {
    return Progress(*store());
}

// The effects started and not stopped since, with the frame each started in.
struct Started {
    unsigned handle;
    bool loop;
    uint64_t frame;
};
std::vector<Started>& started() {
    static std::vector<Started> effects;
    return effects;
}

uint64_t thisFrame() {
    return eng::Director::getInstance()->getTotalFrames();
}

// The music last asked for, so that sound switched back on can start it (0: none).
struct WantedMusic {
    int id = 0;
    bool loop = true;
};
WantedMusic wanted;

}  // namespace

std::string Sounds::getFullPath(const std::string& path) {
    std::string full = eng::FileUtils::getInstance()->fullPathForFilename(path);
    eng::log("play:%s", full.c_str());
    return full;
}

std::string Sounds::lookUp(int id) {
    // Read afresh on every call: the catalogue is small and a download may replace it.
    const eng::ValueMap catalogue = eng::FileUtils::getInstance()->getValueMapFromFile(kCatalogue);
    auto it = catalogue.find(std::to_string(id));
    // An entry with an empty file name counts as missing, so callers have one case to test for.
    if (it == catalogue.end() || it->second.asString().empty()) {
        eng::log("Sounds: no sound %d in %s; nothing played", id, kCatalogue);
        return "";
    }
    return getFullPath(it->second.asString());
}

void Sounds::playBgm(int id, bool loop) {
    wanted = {id, loop};
    if (!isSoundOn()) {
        return;  // remembered for when the player switches sound on
    }
    if (isPlayBgm() && progress().number(StoreKeys::PlayBgmId) != id) {
        stopBgm();
    }
    if (progress().number(StoreKeys::PlayBgmId) == id) {
        return;  // the music recorded as `id` carries on
    }
    const std::string path = lookUp(id);
    if (path.empty()) {
        return;
    }
    eng::AudioEngine::shared()->playBackgroundMusic(path, loop);
    store()->setIntegerForKey(StoreKeys::PlayBgmId, id);
    store()->flush();
}

void Sounds::stopBgm() {
    wanted = {};
    eng::AudioEngine::shared()->stopBackgroundMusic();
    store()->setIntegerForKey(StoreKeys::PlayBgmId, 0);
    store()->flush();
}

bool Sounds::isPlayBgm() {
    return eng::AudioEngine::shared()->isBackgroundMusicPlaying();
}

void Sounds::playSE(int id) {
    playSE(id, false);
}

void Sounds::playSE(int id, bool loop) {
    if (!isSoundOn()) {
        return;
    }
    const std::string path = lookUp(id);
    if (path.empty()) {
        return;
    }
    const unsigned handle = eng::AudioEngine::shared()->playEffect(path, loop);
    if (handle != 0) {
        auto& effects = started();
        if (!effects.empty() && effects.back().handle >= handle) {
            effects.clear();  // handles only rise in one engine's life: this is a new engine
        }
        effects.push_back({handle, loop, thisFrame()});
    }
    store()->setIntegerForKey(StoreKeys::effectHandle(id), static_cast<int>(handle));
    store()->flush();
}

void Sounds::stopSe(int id) {
    const int handle = progress().number(StoreKeys::effectHandle(id));
    eng::AudioEngine::shared()->stopEffect(static_cast<unsigned>(handle));
    auto& effects = started();
    effects.erase(std::remove_if(effects.begin(), effects.end(),
                                 [handle](const Started& e) {
                                     return e.handle == static_cast<unsigned>(handle);
                                 }),
                  effects.end());
}

void Sounds::stopAllSe() {
    // A button that changes the scene plays its tap and builds the next scene in the same
    // frame: the tap is spared, so it is heard. Loops and everything older stop.
    const uint64_t now = thisFrame();
    auto& effects = started();
    auto isTap = [now](const Started& e) { return !e.loop && e.frame == now; };
    if (std::none_of(effects.begin(), effects.end(), isTap)) {
        eng::AudioEngine::shared()->stopAllEffects();
        effects.clear();
        return;
    }
    std::vector<Started> spared;
    for (const Started& e : effects) {
        if (isTap(e)) {
            spared.push_back(e);
        } else {
            eng::AudioEngine::shared()->stopEffect(e.handle);
        }
    }
    effects = std::move(spared);
}

bool Sounds::isSoundOn() {
    return progress().flag(StoreKeys::SoundOn);
}

void Sounds::setSoundOn(bool on) {
    if (on == isSoundOn()) {
        return;
    }
    store()->setBoolForKey(StoreKeys::SoundOn, on);
    store()->flush();
    eng::log("Sounds: sound %s", on ? "on" : "off");
    if (on) {
        if (wanted.id != 0) {
            playBgm(wanted.id, wanted.loop);
        }
    } else {
        // stopBgm forgets the music; the scene still wants it once sound is back.
        const WantedMusic playing = wanted;
        stopBgm();
        // Off is off: not even the tap of this frame sounds on.
        eng::AudioEngine::shared()->stopAllEffects();
        started().clear();
        wanted = playing;
    }
    eng::NotificationCenter::getInstance()->postNotification(kSettingChanged);
}

void Sounds::toggleSound() {
    setSoundOn(!isSoundOn());
}
