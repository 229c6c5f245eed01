// The process-wide audio engine and its always-there fallback.
#include "engine/platform/AudioEngine.h"

#include <atomic>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/RecordingAudioEngine.h"

namespace eng {

namespace {
std::atomic<AudioEngine*> g_shared{nullptr};

AudioEngine* fallback() {
    // Never destroyed: code running during static destruction may still ask for sound.
    static AudioEngine* engine = new RecordingAudioEngine();
    return engine;
}
}  // namespace

AudioEngine::~AudioEngine() {
    AudioEngine* self = this;
    g_shared.compare_exchange_strong(self, nullptr);
}

AudioEngine* AudioEngine::shared() {
    AudioEngine* engine = g_shared.load();
    return engine ? engine : fallback();
}

void AudioEngine::setShared(AudioEngine* engine) {
    g_shared.store(engine);
}

float AudioEngine::clampVolume(float volume, float current, const char* which, const char* who) {
    if (std::isnan(volume)) {
        log("%s: %s volume NaN ignored", who, which);
        return current;
    }
    if (volume < 0.0f || volume > 1.0f) {
        float clamped = volume < 0.0f ? 0.0f : 1.0f;
        log("%s: %s volume %g clamped to %g", who, which, volume, clamped);
        return clamped;
    }
    return volume;
}

}  // namespace eng
