// The headless audio engine: effect handles, music state across pauses, volumes, and the
// process-wide engine.
#include "engine/platform/RecordingAudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/base/Log.h"

namespace {

using eng::RecordingAudioEngine;
using Kind = RecordingAudioEngine::Kind;

TEST(RecordingAudioEngine, EffectHandlesAreUniqueIncreasingAndNeverZero) {
    RecordingAudioEngine audio;
    unsigned previous = 0;
    for (int i = 0; i < 10; ++i) {
        unsigned handle = audio.playEffect("tap.wav");
        EXPECT_GT(handle, previous);
        previous = handle;
        audio.stopEffect(handle);  // a stopped handle is never handed out again
    }
    eng::LogCapture log;
    EXPECT_EQ(audio.playEffect(""), 0u);
    EXPECT_TRUE(log.contains("empty path"));
    EXPECT_EQ(audio.playingEffectCount(), 0u);
}

TEST(RecordingAudioEngine, StoppingEffects) {
    RecordingAudioEngine audio;
    unsigned shot = audio.playEffect("tap.wav");
    unsigned loop = audio.playEffect("rain.wav", true);
    unsigned other = audio.playEffect("tap.wav");

    audio.stopEffect(shot);
    audio.stopEffect(0);           // "nothing played"
    audio.stopEffect(other + 10);  // never played
    EXPECT_FALSE(audio.isEffectPlaying(shot));
    EXPECT_TRUE(audio.isEffectPlaying(loop));
    EXPECT_TRUE(audio.isEffectPlaying(other));

    audio.finishOneShots();
    EXPECT_TRUE(audio.isEffectPlaying(loop)) << "a loop plays until stopped";
    EXPECT_FALSE(audio.isEffectPlaying(other));

    audio.playEffect("tap.wav");
    audio.stopAllEffects();
    EXPECT_EQ(audio.playingEffectCount(), 0u);
}

TEST(RecordingAudioEngine, MusicStateThroughPauses) {
    using Step = std::function<void(RecordingAudioEngine&)>;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool playing;
        bool paused;
    };
    const Step play = [](auto& a) { a.playBackgroundMusic("theme.mp3", true); };
    const Step pause = [](auto& a) { a.pauseBackgroundMusic(); };
    const Step resume = [](auto& a) { a.resumeBackgroundMusic(); };
    const Step stop = [](auto& a) { a.stopBackgroundMusic(); };
    const Step pauseAll = [](auto& a) { a.pauseAll(); };
    const Step resumeAll = [](auto& a) { a.resumeAll(); };
    const std::vector<Case> cases = {
        {"play", {play}, true, false},
        {"pause", {play, pause}, false, true},
        {"pause, resume", {play, pause, resume}, true, false},
        {"resume without music", {resume}, false, false},
        {"stop while paused", {play, pause, stop}, false, false},
        {"to the background and back", {play, pauseAll, resumeAll}, true, false},
        // The game paused the music itself: coming back from the background must not start it.
        {"paused by the game, then background", {play, pause, pauseAll, resumeAll}, false, true},
        {"resumed by the game while in background", {play, pauseAll, resume}, true, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        RecordingAudioEngine audio;
        for (const Step& step : tc.steps) {
            step(audio);
        }
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), tc.playing);
        EXPECT_EQ(audio.isMusicPaused(), tc.paused);
    }
}

TEST(RecordingAudioEngine, RecordsEveryCallInOrder) {
    RecordingAudioEngine audio;
    audio.preloadEffect("tap.wav");
    audio.playBackgroundMusic("theme.mp3", false);
    unsigned handle = audio.playEffect("tap.wav", true);
    audio.stopEffect(handle);
    audio.setMusicVolume(0.25f);

    const auto& calls = audio.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, Kind::PreloadEffect);
    EXPECT_EQ(calls[0].path, "tap.wav");
    EXPECT_EQ(calls[1].kind, Kind::PlayMusic);
    EXPECT_FALSE(calls[1].loop);
    EXPECT_EQ(calls[2].kind, Kind::PlayEffect);
    EXPECT_TRUE(calls[2].loop);
    EXPECT_EQ(calls[2].handle, handle);
    EXPECT_EQ(calls[3].kind, Kind::StopEffect);
    EXPECT_EQ(calls[3].handle, handle);
    EXPECT_EQ(calls[4].kind, Kind::SetMusicVolume);
    EXPECT_FLOAT_EQ(calls[4].volume, 0.25f);
    EXPECT_TRUE(audio.preloaded().count("tap.wav"));
    EXPECT_EQ(audio.currentMusic(), "theme.mp3");

    audio.clear();
    EXPECT_TRUE(audio.calls().empty());
    EXPECT_EQ(audio.currentMusic(), "theme.mp3") << "clear() forgets calls, not state";
}

TEST(RecordingAudioEngine, VolumesOutsideTheRangeAreClampedOrIgnored) {
    struct Case {
        float asked;
        float kept;
        bool logged;
    };
    const Case cases[] = {
        {0.5f, 0.5f, false},
        {0.0f, 0.0f, false},
        {-0.5f, 0.0f, true},
        {3.0f, 1.0f, true},
        {std::numeric_limits<float>::quiet_NaN(), 0.75f, true},  // keeps the previous value
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.asked);
        RecordingAudioEngine audio;
        audio.setMusicVolume(0.75f);
        audio.setEffectsVolume(0.75f);
        eng::LogCapture log;
        audio.setMusicVolume(tc.asked);
        audio.setEffectsVolume(tc.asked);
        EXPECT_FLOAT_EQ(audio.getMusicVolume(), tc.kept);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), tc.kept);
        EXPECT_EQ(log.count("volume"), tc.logged ? 2u : 0u);
    }
}

TEST(AudioEngineShared, NeverNullAndNeverDangling) {
    eng::AudioEngine* fallback = eng::AudioEngine::shared();
    ASSERT_NE(fallback, nullptr);
    {
        RecordingAudioEngine mine;
        eng::AudioEngine::setShared(&mine);
        EXPECT_EQ(eng::AudioEngine::shared(), &mine);
    }
    EXPECT_EQ(eng::AudioEngine::shared(), fallback) << "a destroyed engine uninstalls itself";

    RecordingAudioEngine other;
    eng::AudioEngine::setShared(&other);
    eng::AudioEngine::setShared(nullptr);
    EXPECT_EQ(eng::AudioEngine::shared(), fallback);
}

}  // namespace
