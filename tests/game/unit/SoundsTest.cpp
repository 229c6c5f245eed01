// Music and effects by id: what reaches the audio engine and what the store remembers.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "game/audio/Sounds.h"

namespace {

using Kind = eng::RecordingAudioEngine::Kind;

// Checks each call of Sounds from both ends: the calls the recording audio engine received, and
// the music id and effect handles kept in the store.
class SoundsTest : public GameFixture {
protected:
    // Counts what was recorded since the last audio.clear(), so a test clears first when only its
    // later steps matter.
    int countOf(Kind kind) {
        int n = 0;
        for (const auto& c : audio.calls()) {
            n += c.kind == kind ? 1 : 0;
        }
        return n;
    }
    // Moves the director on by one frame, which is what makes an effect "old" for stopAllSe.
    static void nextFrame() { eng::Director::getInstance()->mainLoop(1.0f / 60); }
};

TEST_F(SoundsTest, TheSameMusicTwiceStartsItOnce) {
    Sounds::playBgm(2, true);
    Sounds::playBgm(2, true);
    EXPECT_EQ(countOf(Kind::PlayMusic), 1);
    EXPECT_EQ(store()->getIntegerForKey("play_bgm_id"), 2);
    EXPECT_NE(audio.currentMusic().find("sounds/bgm_menu.wav"), std::string::npos);
}

TEST_F(SoundsTest, OtherMusicStopsTheFirstAndIsRecorded) {
    Sounds::playBgm(2, true);
    Sounds::playBgm(1, true);
    // Only the change from 2 to 1 stops anything; the first start finds no music to stop.
    EXPECT_EQ(countOf(Kind::StopMusic), 1);
    EXPECT_EQ(countOf(Kind::PlayMusic), 2);
    EXPECT_EQ(store()->getIntegerForKey("play_bgm_id"), 1);
    Sounds::stopBgm();
    EXPECT_EQ(store()->getIntegerForKey("play_bgm_id"), 0);
    EXPECT_FALSE(Sounds::isPlayBgm());
}

TEST_F(SoundsTest, RecordedMusicThatWasStoppedElsewhereStaysSilent) {
    Sounds::playBgm(2, true);
    audio.stopBackgroundMusic();
    // The engine was stopped behind the back of Sounds, so the store still holds id 2 and the
    // request counts as music already running. stopBgm would have set the record back to 0.
    Sounds::playBgm(2, true);
    EXPECT_EQ(countOf(Kind::PlayMusic), 1);
}

TEST_F(SoundsTest, EachEffectKeepsTheHandleOfItsLastPlay) {
    Sounds::playSE(20);
    // The handle is stored under the effect's id as the key, here "20", and the next play of the
    // same id overwrites it.
    const int first = store()->getIntegerForKey("20");
    Sounds::playSE(20);
    const int second = store()->getIntegerForKey("20");
    EXPECT_NE(first, 0);
    EXPECT_GT(second, first);
    Sounds::stopSe(20);
    EXPECT_FALSE(audio.isEffectPlaying(static_cast<unsigned>(second)));
    // Only the last handle is known to the store, so the earlier play of the same effect sounds
    // on.
    EXPECT_TRUE(audio.isEffectPlaying(static_cast<unsigned>(first)));
}

TEST_F(SoundsTest, ALoopedEffectStopsByIdAndAllStopTogether) {
    Sounds::playSE(31, true);
    const auto handle = static_cast<unsigned>(store()->getIntegerForKey("31"));
    EXPECT_TRUE(audio.isEffectPlaying(handle));
    Sounds::stopSe(31);
    EXPECT_FALSE(audio.isEffectPlaying(handle));
    Sounds::playSE(20);
    Sounds::playSE(31, true);
    // Without this frame the one-shot 20 would be spared by stopAllSe and the count would be 1.
    nextFrame();
    Sounds::stopAllSe();
    EXPECT_EQ(audio.playingEffectCount(), 0u);
}

// A button that changes the scene taps and builds the next scene in one frame; the new scene's
// stop of all effects must leave that tap sounding.
TEST_F(SoundsTest, StoppingAllSparesTheOneShotsOfThisFrameOnly) {
    Sounds::playSE(21);
    const auto older = static_cast<unsigned>(store()->getIntegerForKey("21"));
    nextFrame();
    // The loop starts in the same frame as the tap but is stopped all the same: only one-shots are
    // spared.
    Sounds::playSE(31, true);
    const auto loop = static_cast<unsigned>(store()->getIntegerForKey("31"));
    Sounds::playSE(20);
    const auto tap = static_cast<unsigned>(store()->getIntegerForKey("20"));
    Sounds::stopAllSe();
    EXPECT_TRUE(audio.isEffectPlaying(tap));
    EXPECT_FALSE(audio.isEffectPlaying(loop));
    EXPECT_FALSE(audio.isEffectPlaying(older));
    // A frame later the tap is old like any other.
    nextFrame();
    Sounds::stopAllSe();
    EXPECT_EQ(audio.playingEffectCount(), 0u);
}

TEST_F(SoundsTest, StoppingAnEffectNeverPlayedStopsHandleZero) {
    // No handle is stored for 24, so the lookup gives 0, and that 0 is still passed on to the
    // engine.
    Sounds::stopSe(24);
    ASSERT_FALSE(audio.calls().empty());
    EXPECT_EQ(audio.calls().back().kind, Kind::StopEffect);
    EXPECT_EQ(audio.calls().back().handle, 0u);
}

TEST_F(SoundsTest, AnIdMissingFromTheCatalogueIsLoggedAndPlaysNothing) {
    eng::LogCapture log;
    Sounds::playSE(99);
    Sounds::playBgm(98, true);
    EXPECT_TRUE(audio.calls().empty());
    EXPECT_TRUE(log.contains("no sound 99"));
    EXPECT_TRUE(log.contains("no sound 98"));
    // A failed play leaves no trace in the store: no handle under its id, and no music recorded as
    // running.
    EXPECT_FALSE(store()->hasKey("99"));
    EXPECT_EQ(store()->getIntegerForKey("play_bgm_id"), 0);
}

TEST_F(SoundsTest, EveryPlayLogsTheFullPath) {
    eng::LogCapture log;
    Sounds::playSE(20);
    // The slash right after "play:" shows that the logged path is absolute, not the catalogue's
    // relative one.
    EXPECT_TRUE(log.contains("play:/"));
    EXPECT_TRUE(log.contains("sounds/se_tap.wav"));
}

// The sound setting: off silences at once and every later play, on brings back the music the
// scene asked for meanwhile; the store keeps it, flushed.
TEST_F(SoundsTest, SoundOffSilencesEveryPlayUntilItIsOnAgain) {
    int posted = 0;
    // The observer refers to the local counter and is registered under this test, so it is removed
    // at the end before the counter goes.
    eng::NotificationCenter::getInstance()->addObserver(this, Sounds::kSettingChanged,
                                                        [&posted] { ++posted; });
    EXPECT_TRUE(Sounds::isSoundOn());
    Sounds::playBgm(2, true);
    Sounds::playSE(31, true);
    audio.clear();

    eng::LogCapture log;
    Sounds::setSoundOn(false);
    EXPECT_TRUE(log.contains("Sounds: sound off"));
    EXPECT_FALSE(Sounds::isPlayBgm());
    EXPECT_EQ(audio.playingEffectCount(), 0u);
    EXPECT_FALSE(store()->getBoolForKey("sound_on", true));
    // A second store opened on the same file sees only what was written to it. The default is
    // true, so a missing key would fail the check as well.
    EXPECT_FALSE(
        eng::Store::open(eng::FileUtils::getInstance()->getWritablePath() + "progress.sqlite")
            ->getBoolForKey("sound_on", true))
        << "the setting reaches the file at once";
    EXPECT_EQ(posted, 1);

    audio.clear();
    Sounds::playSE(20);
    Sounds::playBgm(1, true);  // the next scene's music, asked for while off
    EXPECT_EQ(countOf(Kind::PlayEffect), 0);
    EXPECT_EQ(countOf(Kind::PlayMusic), 0);
    // A play refused while the sound is off stores no handle either.
    EXPECT_FALSE(store()->hasKey("20"));
    Sounds::setSoundOn(false);  // no change: nothing written, nothing posted
    EXPECT_EQ(posted, 1);

    Sounds::setSoundOn(true);
    EXPECT_TRUE(store()->getBoolForKey("sound_on", false));
    // Music 2 was playing when the sound went off, but 1 was asked for since, so 1 is what starts.
    EXPECT_NE(audio.currentMusic().find("sounds/bgm_stage.wav"), std::string::npos)
        << audio.currentMusic();
    EXPECT_EQ(store()->getIntegerForKey("play_bgm_id"), 1);
    Sounds::playSE(20);
    EXPECT_EQ(countOf(Kind::PlayEffect), 1);
    EXPECT_EQ(posted, 2);
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(SoundsTest, MusicStoppedWhileSoundIsOffStaysStoppedWhenItComesBack) {
    Sounds::setSoundOn(false);
    Sounds::playBgm(2, true);
    // Stopping while silent withdraws the request for music 2, so turning the sound on finds
    // nothing to start.
    Sounds::stopBgm();
    audio.clear();
    Sounds::toggleSound();
    EXPECT_TRUE(Sounds::isSoundOn());
    EXPECT_EQ(countOf(Kind::PlayMusic), 0);
}

}  // namespace
