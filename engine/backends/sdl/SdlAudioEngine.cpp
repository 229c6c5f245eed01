// The desktop sound on SDL_mixer: device lifetime, the sound caches, and effect handles mapped to
// mixer channels.
#include "engine/backends/sdl/SdlAudioEngine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

constexpr int kFrequency = 44100;
constexpr int kStereo = 2;
// About 23 ms at 44.1 kHz: short enough that a tap's sound feels immediate, long enough not to
// underrun on a busy desktop.
constexpr int kChunkSamples = 1024;

// SDL_mixer has one device and one set of channels per process.
bool g_deviceTaken = false;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// SDL_mixer keeps a channel's paused flag as the tick count at the pause (to shift the channel's
// expiry on resume), so a pause made while SDL_GetTicks() reads 0 (the first millisecond after SDL
// starts, or the moment the 32-bit count wraps) is stored as "not paused" and the channel plays on.
// Waiting for the count to move costs at most a millisecond, and only then. Mix_Pause reads the
// count again, so the last millisecond before a wrap is waited out as well.
void pauseChannel(int channel) {
    for (Uint32 now = SDL_GetTicks(); now == 0 || now == UINT32_MAX; now = SDL_GetTicks()) {
        SDL_Delay(1);
    }
    Mix_Pause(channel);
}

}  // namespace

SdlAudioEngine::SdlAudioEngine() {
    if (g_deviceTaken) {
        log("SdlAudioEngine: another engine holds the audio device; this one stays silent");
        return;
    }
    silent_ = !openDevice();
    g_deviceTaken = !silent_;
}

bool SdlAudioEngine::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("SdlAudioEngine: no audio (%s); running silent", SDL_GetError());
        return false;
    }
    sdlAudioStarted_ = true;

    // The game's sounds are mostly OGG. Without the decoder each such file fails on its own
    // (one line each) while WAV, which needs none, still plays.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        log("SdlAudioEngine: no OGG support (%s); WAV still plays", Mix_GetError());
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kStereo, kChunkSamples) != 0) {
        log("SdlAudioEngine: cannot open the audio device (%s); running silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioStarted_ = false;
        return false;
    }
    mixerOpen_ = true;
    int channels = Mix_AllocateChannels(kInitialChannels);
    channelOwner_.assign(static_cast<size_t>(channels), 0);
    log("SdlAudioEngine: audio on '%s', %d channels", SDL_GetCurrentAudioDriver(), channels);
    return true;
}

SdlAudioEngine::~SdlAudioEngine() {
    if (mixerOpen_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : chunks_) {
            Mix_FreeChunk(chunk);
        }
        for (auto& [path, music] : music_) {
            Mix_FreeMusic(music);
        }
        Mix_CloseAudio();
        Mix_Quit();
        g_deviceTaken = false;
    }
    if (sdlAudioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// --- Music ------------------------------------------------------------------------------------

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (path.empty()) {
        log("SdlAudioEngine: playBackgroundMusic with an empty path; ignored");
        return;
    }
    if (silent_) {
        musicState_ = allPaused_ ? MusicState::Paused : MusicState::Playing;
        musicPausedByAll_ = allPaused_;
        return;
    }
    Mix_Music* music = musicFor(path);
    // The game asked for other music; carrying on with the old track would be the wrong mood.
    if (music == nullptr || Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        if (music != nullptr) {
            log("SdlAudioEngine: cannot play music '%s': %s", path.c_str(), Mix_GetError());
        }
        Mix_HaltMusic();
        musicState_ = MusicState::Stopped;
        musicPausedByAll_ = false;
        return;
    }
    // A track started in the background waits for resumeAll() like the one it replaced.
    if (allPaused_) {
        Mix_PauseMusic();
        musicState_ = MusicState::Paused;
        musicPausedByAll_ = true;
    } else {
        musicState_ = MusicState::Playing;
        musicPausedByAll_ = false;
    }
}

void SdlAudioEngine::stopBackgroundMusic() {
    if (!silent_) {
        Mix_HaltMusic();
    }
    musicState_ = MusicState::Stopped;
    musicPausedByAll_ = false;
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (musicState_ == MusicState::Playing) {
        if (!silent_) {
            Mix_PauseMusic();
        }
        musicState_ = MusicState::Paused;
    }
    musicPausedByAll_ = false;  // the game paused it itself; resumeAll leaves it be
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (musicState_ == MusicState::Paused) {
        if (!silent_) {
            Mix_ResumeMusic();
        }
        musicState_ = MusicState::Playing;
    }
    musicPausedByAll_ = false;
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    // A track played once ends by itself; the mixer knows, our state does not.
    return musicState_ == MusicState::Playing && (silent_ || Mix_PlayingMusic() != 0);
}

Mix_Music* SdlAudioEngine::musicFor(const std::string& path) {
    if (auto it = music_.find(path); it != music_.end()) {
        return it->second;
    }
    if (failedMusic_.count(path) > 0) {
        return nullptr;
    }
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("SdlAudioEngine: music '%s' not found", path.c_str());
        failedMusic_.insert(path);
        return nullptr;
    }
    Mix_Music* music = Mix_LoadMUS(fullPath.c_str());
    if (music == nullptr) {
        log("SdlAudioEngine: cannot load music '%s': %s", fullPath.c_str(), Mix_GetError());
        failedMusic_.insert(path);
        return nullptr;
    }
    music_.emplace(path, music);
    return music;
}

// --- Effects ----------------------------------------------------------------------------------

unsigned SdlAudioEngine::playEffect(const std::string& path, bool loop) {
    if (path.empty()) {
        log("SdlAudioEngine: playEffect with an empty path; nothing played");
        return 0;
    }
    if (silent_) {
        return nextHandle();
    }
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr) {
        return 0;
    }
    int channel = startOnFreeChannel(chunk, loop);
    if (channel < 0) {
        return 0;
    }
    if (allPaused_) {
        pauseChannel(channel);  // stays quiet in the background; resumeAll() lets it sound
    }
    unsigned handle = nextHandle();
    channelOwner_[static_cast<size_t>(channel)] = handle;
    return handle;
}

int SdlAudioEngine::startOnFreeChannel(Mix_Chunk* chunk, bool loop) {
    int loops = loop ? -1 : 0;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    int count = static_cast<int>(channelOwner_.size());
    // A burst of effects (a combo, a cascade) should not cut each other off; a bigger pool costs
    // little, up to a point.
    if (channel < 0 && count < kMaxChannels && Mix_Playing(-1) >= count) {
        int grown = Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
        channelOwner_.resize(static_cast<size_t>(grown), 0);
        Mix_Volume(-1, mixerVolume(effectsVolume_));  // the new channels start at full volume
        channel = Mix_PlayChannel(-1, chunk, loops);
    }
    if (channel < 0) {
        if (!loggedNoChannel_) {
            log("SdlAudioEngine: effect not played: %s (%d channels)", Mix_GetError(),
                static_cast<int>(channelOwner_.size()));
            loggedNoChannel_ = true;
        }
        return -1;
    }
    loggedNoChannel_ = false;
    return channel;
}

void SdlAudioEngine::stopEffect(unsigned handle) {
    int channel = channelOf(handle);
    // Mix_ChannelFinished would tell us of the end, but on the audio thread. Asking here is
    // enough: only this thread starts effects, so a channel that is still owned by this handle
    // and still playing is still playing this effect.
    if (channel >= 0 && Mix_Playing(channel) != 0) {
        Mix_HaltChannel(channel);
    }
    if (channel >= 0) {
        channelOwner_[static_cast<size_t>(channel)] = 0;
    }
}

void SdlAudioEngine::stopAllEffects() {
    if (!silent_) {
        Mix_HaltChannel(-1);
    }
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
}

void SdlAudioEngine::preloadEffect(const std::string& path) {
    if (path.empty()) {
        log("SdlAudioEngine: preloadEffect with an empty path; ignored");
        return;
    }
    if (!silent_) {
        chunkFor(path);
    }
}

bool SdlAudioEngine::isEffectPlaying(unsigned handle) const {
    int channel = channelOf(handle);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

unsigned SdlAudioEngine::nextHandle() {
    // Skipping 0 on wrap-around keeps "0 means nothing played" true forever.
    unsigned handle = ++lastHandle_;
    if (handle == 0) {
        handle = ++lastHandle_;
    }
    return handle;
}

int SdlAudioEngine::channelOf(unsigned handle) const {
    if (handle == 0) {
        return -1;
    }
    // At most kMaxChannels entries: a scan is cheaper than keeping a second map in step.
    auto it = std::find(channelOwner_.begin(), channelOwner_.end(), handle);
    return it == channelOwner_.end() ? -1 : static_cast<int>(it - channelOwner_.begin());
}

Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) {
        return it->second;
    }
    if (failedEffects_.count(path) > 0) {
        return nullptr;
    }
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("SdlAudioEngine: effect '%s' not found", path.c_str());
        failedEffects_.insert(path);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (chunk == nullptr) {
        log("SdlAudioEngine: cannot load effect '%s': %s", fullPath.c_str(), Mix_GetError());
        failedEffects_.insert(path);
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

// --- Whole engine -----------------------------------------------------------------------------

void SdlAudioEngine::pauseAll() {
    allPaused_ = true;
    if (!silent_) {
        pauseChannel(-1);
    }
    if (musicState_ == MusicState::Playing) {
        if (!silent_) {
            Mix_PauseMusic();
        }
        musicState_ = MusicState::Paused;
        musicPausedByAll_ = true;
    }
}

void SdlAudioEngine::resumeAll() {
    allPaused_ = false;
    if (!silent_) {
        Mix_Resume(-1);
    }
    if (musicPausedByAll_ && musicState_ == MusicState::Paused) {
        if (!silent_) {
            Mix_ResumeMusic();
        }
        musicState_ = MusicState::Playing;
    }
    musicPausedByAll_ = false;
}

void SdlAudioEngine::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume, musicVolume_, "music", "SdlAudioEngine");
    if (!silent_) {
        Mix_VolumeMusic(mixerVolume(musicVolume_));
    }
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume, effectsVolume_, "effects", "SdlAudioEngine");
    if (!silent_) {
        Mix_Volume(-1, mixerVolume(effectsVolume_));
    }
}

}  // namespace eng
