// The SDL_mixer engine on SDL's dummy driver, which consumes audio in real time without a sound
// card: effect handles against channel reuse, music state, bad files, caching and volumes.
#include "engine/backends/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;
using eng::SdlAudioEngine;

// 16-bit mono PCM at 44.1 kHz, the plainest file SDL_mixer reads.
void writeSineWav(const fs::path& path, double seconds) {
    const uint32_t rate = 44100;
    const auto samples = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i) {
        pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate));
    }
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // bytes per frame
    u16(16);        // bits per sample
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

void writeNoise(const fs::path& path, size_t bytes) {
    std::mt19937 random(7);
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < bytes; ++i) {
        out.put(static_cast<char>(random() & 0xff));
    }
}

// Playback advances in real time, so waits poll with a generous timeout instead of sleeping a
// guessed length.
bool waitUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SdlAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // main() sets nothing, so the desktop picks its real device; tests need no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = fs::temp_directory_path() /
               ("aha-sdlaudio-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        writeSineWav(dir_ / "short.wav", 0.05);
        writeSineWav(dir_ / "long.wav", 3.0);
        writeNoise(dir_ / "corrupt.wav", 4096);
        eng::FileUtils::getInstance()->setSearchPaths({dir_.string()});

        eng::LogCapture quiet;
        audio_ = std::make_unique<SdlAudioEngine>();
        ASSERT_FALSE(audio_->isSilent()) << "the dummy driver should open";
    }

    void TearDown() override {
        audio_.reset();
        eng::FileUtils::destroyInstance();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Fills every channel the pool has to start with, so the next effect must reuse one.
    std::vector<unsigned> fillInitialChannels() {
        std::vector<unsigned> loops;
        for (int i = 0; i < SdlAudioEngine::kInitialChannels; ++i) {
            loops.push_back(audio_->playEffect("long.wav", true));
        }
        return loops;
    }

    fs::path dir_;
    std::unique_ptr<SdlAudioEngine> audio_;
};

TEST_F(SdlAudioEngineTest, EffectHandlesAreUniqueIncreasingAndNeverZero) {
    unsigned previous = 0;
    for (int i = 0; i < 8; ++i) {
        unsigned handle = audio_->playEffect("short.wav", i % 2 == 0);
        EXPECT_GT(handle, previous);
        previous = handle;
        audio_->stopEffect(handle);  // a freed channel never brings back an old handle
    }

    eng::LogCapture log;
    EXPECT_EQ(audio_->playEffect(""), 0u);
    EXPECT_EQ(log.count("empty path"), 1u);
}

TEST_F(SdlAudioEngineTest, StoppingOneEffectLeavesTheOthers) {
    unsigned loop = audio_->playEffect("short.wav", true);
    unsigned shot = audio_->playEffect("short.wav");
    ASSERT_TRUE(waitUntil([&] { return !audio_->isEffectPlaying(shot); }));
    EXPECT_TRUE(audio_->isEffectPlaying(loop)) << "a loop outlives its sound's length";

    unsigned other = audio_->playEffect("long.wav", true);
    audio_->stopEffect(0);
    audio_->stopEffect(other + 1000);  // never handed out
    audio_->stopEffect(loop);
    EXPECT_FALSE(audio_->isEffectPlaying(loop));
    EXPECT_TRUE(audio_->isEffectPlaying(other));

    audio_->stopAllEffects();
    EXPECT_FALSE(audio_->isEffectPlaying(other));
}

TEST_F(SdlAudioEngineTest, StoppingAFinishedEffectSparesTheOneNowOnItsChannel) {
    unsigned shot = audio_->playEffect("short.wav");
    ASSERT_NE(shot, 0u);
    ASSERT_TRUE(waitUntil([&] { return !audio_->isEffectPlaying(shot); }));

    // With every channel taken afterwards, one of them is the channel the shot used.
    std::vector<unsigned> loops = fillInitialChannels();
    audio_->stopEffect(shot);
    for (unsigned loop : loops) {
        EXPECT_TRUE(audio_->isEffectPlaying(loop)) << "handle " << loop;
    }
}

TEST_F(SdlAudioEngineTest, BusyChannelsGrowThePoolUpToItsCap) {
    audio_->setEffectsVolume(0.5f);
    std::vector<unsigned> handles;
    for (int i = 0; i < 40; ++i) {
        handles.push_back(audio_->playEffect("long.wav", true));
    }
    for (size_t i = 0; i < handles.size(); ++i) {
        ASSERT_NE(handles[i], 0u);
        if (i > 0) {
            EXPECT_GT(handles[i], handles[i - 1]);
        }
        EXPECT_TRUE(audio_->isEffectPlaying(handles[i])) << "effect " << i;
    }
    // Channels added for the burst play at the game's volume, not the mixer's default.
    EXPECT_EQ(Mix_Volume(39, -1), MIX_MAX_VOLUME / 2);

    while (handles.size() < SdlAudioEngine::kMaxChannels) {
        handles.push_back(audio_->playEffect("long.wav", true));
    }
    eng::LogCapture log;
    EXPECT_EQ(audio_->playEffect("short.wav"), 0u);
    EXPECT_EQ(audio_->playEffect("short.wav"), 0u);
    EXPECT_EQ(log.count("effect not played"), 1u) << "one line per burst, not per tap";

    audio_->stopEffect(handles.front());
    EXPECT_NE(audio_->playEffect("short.wav"), 0u);
}

TEST_F(SdlAudioEngineTest, MusicPlaysPausesResumesAndStops) {
    audio_->playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->pauseBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->resumeBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->stopBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->resumeBackgroundMusic();  // nothing was paused
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());

    // A new track replaces a paused one and is not itself paused.
    audio_->playBackgroundMusic("long.wav", true);
    audio_->pauseBackgroundMusic();
    audio_->playBackgroundMusic("short.wav", false);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_PausedMusic(), 0);
    ASSERT_TRUE(waitUntil([&] { return !audio_->isBackgroundMusicPlaying(); }))
        << "a track played once ends by itself";

    eng::LogCapture log;
    audio_->playBackgroundMusic("long.wav", true);
    audio_->playBackgroundMusic("", true);
    EXPECT_EQ(log.count("empty path"), 1u);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying()) << "an empty path changes nothing";
}

TEST_F(SdlAudioEngineTest, PauseAllHoldsEverythingUntilResumeAll) {
    audio_->playBackgroundMusic("long.wav", true);
    unsigned loop = audio_->playEffect("long.wav", true);
    audio_->pauseAll();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    unsigned late = audio_->playEffect("long.wav", true);
    EXPECT_EQ(Mix_Paused(-1), 2) << "an effect started in the background waits too";
    EXPECT_TRUE(audio_->isEffectPlaying(late));
    audio_->playBackgroundMusic("long.wav", false);  // the next level's track, say
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_PausedMusic(), 1);

    audio_->resumeAll();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(audio_->isEffectPlaying(loop));

    // Music the game paused itself stays paused through a trip to the background.
    audio_->pauseBackgroundMusic();
    audio_->pauseAll();
    audio_->resumeAll();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
}

// SDL_mixer keeps the tick count at a pause as the channel's paused flag, and the count reads 0 in
// the first millisecond after SDL starts: audio that opens and pauses at once must hold all the
// same. Each round restarts SDL, which restarts the count, and pauses straight away; the rounds go
// on until a few have paused inside that first millisecond (how many do depends on the machine).
TEST_F(SdlAudioEngineTest, APauseInTheFirstMillisecondAfterOpeningHolds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int pausedAtTickZero = 0;
    for (int round = 0; pausedAtTickZero < 3 && std::chrono::steady_clock::now() < deadline;
         ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        audio_.reset();
        SDL_Quit();
        {
            eng::LogCapture quiet;
            audio_ = std::make_unique<SdlAudioEngine>();
        }
        ASSERT_FALSE(audio_->isSilent());
        unsigned shot = audio_->playEffect("short.wav");
        const bool atTickZero = SDL_GetTicks() == 0;
        audio_->pauseAll();
        ASSERT_EQ(Mix_Paused(-1), 1) << (atTickZero ? "paused at tick 0" : "paused later");
        unsigned late = audio_->playEffect("short.wav");
        ASSERT_EQ(Mix_Paused(-1), 2) << "an effect started in the background waits too";
        if (!atTickZero) {
            continue;
        }
        ++pausedAtTickZero;
        // The same sound on a channel of its own, unpaused, plays to its end meanwhile; the
        // paused shot is still there. Once resumed, it ends too.
        Mix_Chunk* witness = Mix_LoadWAV((dir_ / "short.wav").c_str());
        ASSERT_NE(witness, nullptr);
        const int witnessChannel = Mix_PlayChannel(-1, witness, 0);
        ASSERT_GE(witnessChannel, 0);
        EXPECT_TRUE(waitUntil([&] { return Mix_Playing(witnessChannel) == 0; }));
        Mix_FreeChunk(witness);
        EXPECT_TRUE(audio_->isEffectPlaying(shot)) << "the paused shot played on";
        audio_->resumeAll();
        EXPECT_TRUE(waitUntil([&] { return !audio_->isEffectPlaying(shot); }));
        EXPECT_TRUE(waitUntil([&] { return !audio_->isEffectPlaying(late); }));
    }
    if (pausedAtTickZero == 0) {
        GTEST_SKIP() << "this machine never opened the audio inside SDL's first millisecond";
    }
}

TEST_F(SdlAudioEngineTest, BadFilesLogOncePlayNothingAndStopTheOldTrack) {
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {{"missing.wav", "not found"}, {"corrupt.wav", "cannot load"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        eng::LogCapture log;
        audio_->preloadEffect(c.file);
        EXPECT_EQ(audio_->playEffect(c.file), 0u);
        EXPECT_EQ(audio_->playEffect(c.file, true), 0u);
        EXPECT_EQ(Mix_Playing(-1), 0);
        EXPECT_EQ(log.count(c.file), 1u);
        EXPECT_EQ(log.count(c.reason), 1u);

        log.clear();
        audio_->playBackgroundMusic("long.wav", true);
        audio_->playBackgroundMusic(c.file, true);
        EXPECT_FALSE(audio_->isBackgroundMusicPlaying()) << "the game asked for other music";
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        audio_->playBackgroundMusic(c.file, false);
        EXPECT_EQ(log.count(c.file), 1u);
        EXPECT_EQ(log.count(c.reason), 1u);
    }
}

TEST_F(SdlAudioEngineTest, SoundsAreLoadedOnce) {
    audio_->preloadEffect("short.wav");
    audio_->playBackgroundMusic("long.wav", true);
    audio_->stopBackgroundMusic();
    fs::remove(dir_ / "short.wav");
    fs::remove(dir_ / "long.wav");

    eng::LogCapture log;
    EXPECT_NE(audio_->playEffect("short.wav"), 0u);
    audio_->playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(SdlAudioEngineTest, VolumesAreClampedAndReachTheMixer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        float asked;
        float kept;
        bool logged;
    };
    // In order: each step starts from the one before, which is what NaN falls back to.
    const Step steps[] = {{0.5f, 0.5f, false},
                          {-1.0f, 0.0f, true},
                          {2.0f, 1.0f, true},
                          {nan, 1.0f, true},
                          {0.25f, 0.25f, false}};
    struct Channel {
        const char* name;
        void (SdlAudioEngine::*set)(float);
        float (SdlAudioEngine::*get)() const;
        std::function<int()> mixer;
    };
    audio_->playEffect("long.wav", true);  // the mixer averages over channels; give it one
    const Channel channels[] = {
        {"music", &SdlAudioEngine::setMusicVolume, &SdlAudioEngine::getMusicVolume,
         [] { return Mix_VolumeMusic(-1); }},
        {"effects", &SdlAudioEngine::setEffectsVolume, &SdlAudioEngine::getEffectsVolume,
         [] { return Mix_Volume(-1, -1); }},
    };
    for (const Channel& channel : channels) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(channel.name) + " " + std::to_string(step.asked));
            eng::LogCapture log;
            (audio_.get()->*channel.set)(step.asked);
            EXPECT_EQ((audio_.get()->*channel.get)(), step.kept);
            EXPECT_EQ(channel.mixer(), std::lround(step.kept * MIX_MAX_VOLUME));
            EXPECT_EQ(log.count(channel.name), step.logged ? 1u : 0u);
        }
    }
}

TEST_F(SdlAudioEngineTest, OneEngineAtATimeAndAnotherAfterwards) {
    {
        eng::LogCapture log;
        SdlAudioEngine second;
        EXPECT_TRUE(second.isSilent()) << "the device belongs to the first";
        EXPECT_EQ(log.count("another engine"), 1u);
    }
    EXPECT_NE(audio_->playEffect("short.wav"), 0u) << "the second's end leaves the first alone";

    audio_->playBackgroundMusic("long.wav", true);
    audio_->setMusicVolume(0.5f);
    audio_.reset();
    {
        eng::LogCapture quiet;
        audio_ = std::make_unique<SdlAudioEngine>();
    }
    ASSERT_FALSE(audio_->isSilent());
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME) << "nothing of the last engine lingers";
    unsigned handle = audio_->playEffect("long.wav", true);
    EXPECT_TRUE(audio_->isEffectPlaying(handle));
    audio_->playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioEngineTest, WithoutADeviceItRunsSilentAndTheGameCannotTell) {
    audio_.reset();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    eng::LogCapture log;
    SdlAudioEngine silent;
    ASSERT_TRUE(silent.isSilent());
    EXPECT_EQ(log.count("running silent"), 1u);

    unsigned first = silent.playEffect("short.wav");
    unsigned second = silent.playEffect("missing.wav", true);
    EXPECT_NE(first, 0u);
    EXPECT_GT(second, first);
    silent.stopEffect(first);
    silent.stopAllEffects();

    silent.playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(silent.isBackgroundMusicPlaying());
    silent.pauseAll();
    EXPECT_FALSE(silent.isBackgroundMusicPlaying());
    silent.resumeAll();
    EXPECT_TRUE(silent.isBackgroundMusicPlaying());
    silent.setMusicVolume(0.5f);
    EXPECT_EQ(silent.getMusicVolume(), 0.5f);
    silent.stopBackgroundMusic();
    EXPECT_FALSE(silent.isBackgroundMusicPlaying());
    EXPECT_EQ(log.lines().size(), 1u) << "no file is touched, so none is reported";
}

}  // namespace
