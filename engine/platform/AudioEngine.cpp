// The process-wide audio engine and its always-there fallback.
#include "engine/platform/AudioEngine.h"

#include <atomic>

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

}  // namespace eng
