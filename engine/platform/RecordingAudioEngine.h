// The headless audio engine: plays nothing, remembers every call and what would be sounding, so
// tests can check the game's sound logic and headless runs stay quiet.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"

namespace eng {

class RecordingAudioEngine : public AudioEngine {
public:
    enum class Kind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PreloadEffect,
        PauseAll,
        ResumeAll,
        SetMusicVolume,
        SetEffectsVolume,
    };
    struct Call {
        Kind kind;
        std::string path;     // music and effect calls
        bool loop = false;    // play calls
        unsigned handle = 0;  // PlayEffect: the handle returned (0 if refused); StopEffect: asked
        float volume = 0;     // volume calls: the value asked for, before clamping
    };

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

    // Every call in order. clear() forgets the calls, not the state.
    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

    // State as a real engine would have it.
    const std::string& currentMusic() const { return music_; }  // empty when stopped
    bool isMusicPaused() const { return musicState_ == MusicState::Paused; }
    bool isEffectPlaying(unsigned handle) const { return effects_.count(handle) > 0; }
    size_t playingEffectCount() const { return effects_.size(); }
    bool isPaused() const { return allPaused_; }  // between pauseAll() and resumeAll()
    const std::set<std::string>& preloaded() const { return preloaded_; }

    // One-shot effects have no length here; they sound until stopped or until this is called,
    // which ends them all and leaves looping ones playing.
    void finishOneShots();

private:
    enum class MusicState { Stopped, Playing, Paused };
    struct Effect {
        std::string path;
        bool loop;
    };
    void record(Kind kind, const std::string& path = {}, bool loop = false, unsigned handle = 0,
                float volume = 0);

    std::vector<Call> calls_;
    std::string music_;
    MusicState musicState_ = MusicState::Stopped;
    bool musicPausedByAll_ = false;  // resumeAll() must not start music the game paused itself
    bool allPaused_ = false;
    std::map<unsigned, Effect> effects_;
    std::set<std::string> preloaded_;
    unsigned lastHandle_ = 0;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace eng
