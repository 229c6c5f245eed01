// The sound interface the game talks to: one music track and any number of short effects. The
// desktop and phone backends implement it; tests and headless runs use RecordingAudioEngine.
#pragma once

#include <string>

namespace eng {

class AudioEngine {
public:
    // An engine still installed as shared() uninstalls itself, so shared() never dangles.
    virtual ~AudioEngine();

    // Starting a track replaces the one playing. An empty path is refused with a log line.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // False while paused: the game asks this to decide whether to resume after a phone call.
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Returns a handle for stopEffect: unique and increasing for the engine's life, never 0.
    // 0 means nothing was played (an empty path); stopping 0 or a finished effect does nothing.
    virtual unsigned playEffect(const std::string& path, bool loop = false) = 0;
    virtual void stopEffect(unsigned handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;

    // For going to the background; a backend without the notion may leave them as they are.
    virtual void pauseAll() {}
    virtual void resumeAll() {}

    // 0..1; values outside are clamped and a NaN is ignored, both with a log line.
    virtual void setMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getMusicVolume() const = 0;
    virtual float getEffectsVolume() const = 0;

    // The engine the game uses. Never null: until a backend is installed it is a process-wide
    // RecordingAudioEngine. Not owned; setShared(nullptr) goes back to that fallback. Main thread.
    static AudioEngine* shared();
    static void setShared(AudioEngine* engine);

protected:
    // The volume rule every backend shares: NaN keeps `current`, anything outside 0..1 is
    // clamped, both with a log line that starts with `who`.
    static float clampVolume(float volume, float current, const char* which, const char* who);
};

}  // namespace eng
