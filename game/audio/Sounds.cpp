#include "game/audio/Sounds.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/AudioEngine.h"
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
    store()->setIntegerForKey(StoreKeys::effectHandle(id), static_cast<int>(handle));
    store()->flush();
}

void Sounds::stopSe(int id) {
    const int handle = progress().number(StoreKeys::effectHandle(id));
    eng::AudioEngine::shared()->stopEffect(static_cast<unsigned>(handle));
}

void Sounds::stopAllSe() {
    eng::AudioEngine::shared()->stopAllEffects();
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
        stopAllSe();
        wanted = playing;
    }
    eng::NotificationCenter::getInstance()->postNotification(kSettingChanged);
}

void Sounds::toggleSound() {
    setSoundOn(!isSoundOn());
}
