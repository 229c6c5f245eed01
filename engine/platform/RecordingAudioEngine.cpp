// The headless audio engine: state changes as a real one's would, minus the sound.
#include "engine/platform/RecordingAudioEngine.h"

#include <cmath>

#include "engine/base/Log.h"

namespace eng {

// Keeps a list of calls and a small model of playback in place of real sound. The play, stop,
// pause, resume, preload and volume methods append to calls_ even when the request is refused or
// changes nothing, so the list tells what was asked, while musicState_, effects_ and the volumes
// tell what came of it. musicPausedByAll_ remembers that pauseAll did the pausing, so that
// resumeAll restarts only that music. Effects do not end by themselves: they stay in effects_
// until stopped or swept out by finishOneShots.
void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record(Kind::PlayMusic, path, loop);
    if (path.empty()) {
        log("AudioEngine: playBackgroundMusic with an empty path; ignored");
        return;
    }
    music_ = path;
    musicState_ = MusicState::Playing;
    musicPausedByAll_ = false;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    record(Kind::StopMusic);
    music_.clear();
    musicState_ = MusicState::Stopped;
    musicPausedByAll_ = false;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record(Kind::PauseMusic);
    if (musicState_ == MusicState::Playing) {
        musicState_ = MusicState::Paused;
    }
    musicPausedByAll_ = false;  // the game paused it itself; resumeAll leaves it be
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record(Kind::ResumeMusic);
    // Stopped music stays stopped: there is no track to go on with until playBackgroundMusic sets
    // one.
    if (musicState_ == MusicState::Paused) {
        musicState_ = MusicState::Playing;
    }
    musicPausedByAll_ = false;
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() const {
    return musicState_ == MusicState::Playing;
}

unsigned RecordingAudioEngine::playEffect(const std::string& path, bool loop) {
    unsigned handle = 0;
    if (path.empty()) {
        log("AudioEngine: playEffect with an empty path; nothing played");
    } else {
        // Skipping 0 on wrap-around keeps "0 means nothing played" true forever.
        handle = ++lastHandle_;
        if (handle == 0) {
            handle = ++lastHandle_;
        }
        effects_[handle] = Effect{path, loop};
    }
    // Recorded last, unlike in the other methods, because the record includes the handle; a
    // refused path is recorded with handle 0.
    record(Kind::PlayEffect, path, loop, handle);
    return handle;
}

void RecordingAudioEngine::stopEffect(unsigned handle) {
    record(Kind::StopEffect, {}, false, handle);
    // playEffect never stores an effect under 0, so erasing 0 or a handle already gone changes
    // nothing.
    effects_.erase(handle);
}

void RecordingAudioEngine::stopAllEffects() {
    record(Kind::StopAllEffects);
    effects_.clear();
}

void RecordingAudioEngine::preloadEffect(const std::string& path) {
    record(Kind::PreloadEffect, path);
    if (path.empty()) {
        log("AudioEngine: preloadEffect with an empty path; ignored");
        return;
    }
    preloaded_.insert(path);
}

void RecordingAudioEngine::pauseAll() {
    record(Kind::PauseAll);
    allPaused_ = true;
    // Music the game paused earlier is not Playing here, so the flag stays unset and resumeAll
    // leaves it paused. A second pauseAll in a row finds the music Paused and keeps the flag set
    // by the first.
    if (musicState_ == MusicState::Playing) {
        musicState_ = MusicState::Paused;
        musicPausedByAll_ = true;
    }
}

void RecordingAudioEngine::resumeAll() {
    record(Kind::ResumeAll);
    allPaused_ = false;
    if (musicPausedByAll_ && musicState_ == MusicState::Paused) {
        musicState_ = MusicState::Playing;
    }
    musicPausedByAll_ = false;
}

void RecordingAudioEngine::setMusicVolume(float volume) {
    // Records the volume as requested, before the clamp: for 1.5 the call holds 1.5 while
    // musicVolume_ becomes 1.
    record(Kind::SetMusicVolume, {}, false, 0, volume);
    musicVolume_ = clampVolume(volume, musicVolume_, "music", "AudioEngine");
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    record(Kind::SetEffectsVolume, {}, false, 0, volume);
    effectsVolume_ = clampVolume(volume, effectsVolume_, "effects", "AudioEngine");
}

void RecordingAudioEngine::record(Kind kind, const std::string& path, bool loop, unsigned handle,
                                  float volume) {
    calls_.push_back(Call{kind, path, loop, handle, volume});
}

// Plays the part of time passing: effects started without loop are taken as ended, while looping
// ones remain until they are stopped. It adds nothing to calls_.
void RecordingAudioEngine::finishOneShots() {
    std::erase_if(effects_, [](const auto& entry) { return !entry.second.loop; });
}

}  // namespace eng
