// The desktop sound: AudioEngine on SDL_mixer, one music stream plus a pool of effect channels.
// Without a usable audio device it runs silent, handing out handles as if it played.
#pragma once

#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/platform/AudioEngine.h"

namespace eng {

// Main thread only. One live at a time: SDL_mixer's device and channels are process-wide, so a
// second engine made while another lives runs silent (with a log line).
class SdlAudioEngine : public AudioEngine {
public:
    // Channels opened at start, and the most the pool grows to when every one is busy.
    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 64;

    SdlAudioEngine();
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;

    void pauseAll() override;
    void resumeAll() override;

    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }
    float getEffectsVolume() const override { return effectsVolume_; }

    // True when no device could be opened: nothing sounds, but the calls behave.
    bool isSilent() const { return silent_; }
    // Started and not yet finished or stopped; a paused effect counts as playing.
    bool isEffectPlaying(unsigned handle) const;

private:
    enum class MusicState { Stopped, Playing, Paused };

    bool openDevice();
    unsigned nextHandle();
    int channelOf(unsigned handle) const;
    int startOnFreeChannel(Mix_Chunk* chunk, bool loop);
    // Null on failure, after one log line per path for the engine's life.
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Music* musicFor(const std::string& path);

    bool sdlAudioStarted_ = false;
    bool mixerOpen_ = false;
    bool silent_ = true;

    // Keyed by the path the game passed. A failed path is remembered so a missing sound logs
    // once, not on every tap.
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_set<std::string> failedEffects_;
    std::unordered_map<std::string, Mix_Music*> music_;
    std::unordered_set<std::string> failedMusic_;

    // The handle last started on each channel (0: none). A handle whose channel now belongs to
    // a later handle has finished, so stopping it must leave the channel alone.
    std::vector<unsigned> channelOwner_;
    unsigned lastHandle_ = 0;
    bool loggedNoChannel_ = false;  // one line per run of "all channels busy", not per tap

    MusicState musicState_ = MusicState::Stopped;
    bool musicPausedByAll_ = false;  // resumeAll() must not start music the game paused itself
    bool allPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace eng
