// The sound bake: Ogg Vorbis (and WAV) files the mixer can play, a catalogue the engine reads,
// effects that start and end in silence at one loudness without DC, music loops without a seam,
// and the same bytes on every bake.
#include <gtest/gtest.h>
#include "tests/tools/bake/BakeTestFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "tools/bake/lib/Baker.h"
#include "tools/bake/lib/SoundBaker.h"
#include "tools/bake/lib/SoundEffects.h"
#include "tools/bake/lib/SoundLevel.h"
#include "tools/bake/lib/SoundMusic.h"
#include "tools/bake/lib/SoundScore.h"
#include "tools/bake/lib/SoundSeam.h"
#include "tools/bake/lib/SoundVorbis.h"
#include "tools/bake/lib/SoundWav.h"

namespace fs = std::filesystem;
using eng::sound::SoundPcm;

namespace {

// Checks the sound bake at three depths: single functions on made-up samples, small sources
// written by a test, and the real assets. The real assets are baked once into a directory the
// GameSounds tests share; those tests then read the result back through the engine's FileUtils and
// the Vorbis decoder, so they judge the finished files and not the bake's own buffers.
// SoundFixture writes new sources for each test and bakes them into directories it remembers in
// order and deletes afterwards. The fault tests look for a fragment of the error text, so
// rewording a message can break them. The assets are located from this source's own path, so the
// source tree must be present when the tests run.
const fs::path kAssets = fs::path(__FILE__).parent_path() / "../../../assets";

using eng::bake::testing::readFile;
using eng::bake::testing::writeFile;

// The process id keeps test processes running side by side out of each other's directories. Within
// one process the same name gives the same path and wipes what was there, so two directories
// needed at once must have different names.
fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("aha-sound-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// What the player hears: an Ogg Vorbis file decoded, as float channels.
struct Heard {
    int sampleRate = 0;
    std::vector<eng::sound::Mono> channels;
    size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
    // The pointers refer into this object's channels, so they hold only while it lives and its
    // channels are not resized.
    std::vector<const eng::sound::Mono*> pointers() const {
        std::vector<const eng::sound::Mono*> out;
        for (const auto& c : channels) {
            out.push_back(&c);
        }
        return out;
    }
};

// A failed decode is recorded with EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value. The caller therefore carries on with whatever the decoder left
// behind.
Heard loadOgg(const fs::path& p) {
    Heard heard;
    std::string error;
    EXPECT_TRUE(eng::sound::decodeVorbis(readFile(p), heard.channels, heard.sampleRate, error))
        << p << ": " << error;
    return heard;
}

// The loudest channel decides, with a sample of 1.0 as 0 dB. The floor of 1e-6 turns silence, or
// no channels at all, into -120 dB instead of the logarithm of zero.
double peakDbOf(const Heard& heard) {
    float p = 0.0f;
    for (const auto& c : heard.channels) {
        p = std::max(p, eng::sound::peakOf(c));
    }
    return 20.0 * std::log10(std::max(p, 1e-6f));
}

// Measures the DC offset. The sum is a double because a long track adds over a million floats,
// where a float total would lose small terms.
double meanOf(const eng::sound::Mono& x) {
    double sum = 0.0;
    for (float v : x) {
        sum += v;
    }
    return x.empty() ? 0.0 : sum / double(x.size());
}

// Samples are interleaved by frame: in stereo, frame 2 of channel 1 is at index 2 * 2 + 1 = 5.
int sampleAt(const SoundPcm& pcm, size_t frame, int ch) {
    return pcm.samples[frame * size_t(pcm.channels) + size_t(ch)];
}

// Covers frames from up to but not including to, over all channels; an empty range gives 0. The
// samples arrive widened to int, so the absolute value of -32768 is 32768 and does not overflow.
int peakIn(const SoundPcm& pcm, size_t from, size_t to) {
    int p = 0;
    for (size_t f = from; f < to; ++f) {
        for (int ch = 0; ch < pcm.channels; ++ch) {
            p = std::max(p, std::abs(sampleAt(pcm, f, ch)));
        }
    }
    return p;
}

// Full scale is 32767. The lowest peak used is 1, so silence reads about -90.3 dB rather than
// minus infinity.
double peakDb(const SoundPcm& pcm) {
    return 20.0 * std::log10(std::max(1, peakIn(pcm, 0, pcm.frames())) / 32767.0);
}

// The game's table of sounds: every id it plays, and whether it is music.
const std::map<int, bool> kGameIds = {
    {1, true},   {2, true},   {3, true},   {20, false}, {21, false}, {23, false},
    {24, false}, {25, false}, {26, false}, {27, false}, {28, false}, {29, false},
    {30, false}, {31, false}, {32, false}, {33, false}, {34, false}, {35, false},
    {36, false}, {37, false}, {38, false}, {39, false},
};
// This id counts as an effect in the table, so it must be mono and meet the effect loudness, but
// it is held to the seam check instead of the silent edges.
const int kLoopingEffect = 31;

}  // namespace

TEST(SoundWav, RoundTripsHeaderAndSamples) {
    struct Case {
        int channels;
        std::vector<int16_t> samples;
    };
    // The cases hold both ends of the 16-bit range, interleaved stereo, and a sound with no
    // samples, which must still give a readable file.
    const Case cases[] = {{1, {0, 1, -1, 32767, -32768}}, {2, {5, -5, 100, -100}}, {1, {}}};
    for (const Case& c : cases) {
        SoundPcm pcm;
        pcm.channels = c.channels;
        pcm.samples = c.samples;
        const std::string bytes = eng::sound::encodeWav(pcm);
        // The header takes 44 bytes and each 16-bit sample two, so the first case, with five
        // samples, must be 54 bytes long.
        ASSERT_EQ(bytes.size(), 44 + 2 * c.samples.size());
        SoundPcm back;
        std::string error;
        ASSERT_TRUE(eng::sound::decodeWav(bytes, back, error)) << error;
        // The test sets no rate, so this also pins the rate a default SoundPcm is written with.
        EXPECT_EQ(back.sampleRate, 44100);
        EXPECT_EQ(back.channels, c.channels);
        EXPECT_EQ(back.samples, c.samples);
    }
}

TEST(SoundWav, RejectsBrokenFilesWithAReason) {
    SoundPcm pcm;
    pcm.samples = {1, 2, 3, 4};
    const std::string good = eng::sound::encodeWav(pcm);
    std::string eightBit = good;
    // Offset 34 is the low byte of the bits-per-sample field in a 44-byte WAV header, so 16
    // becomes 8.
    eightBit[34] = 8;
    std::string longData = good;
    // Offset 40 is the low byte of the data chunk's size. Four samples take 8 bytes; the header
    // now claims 255, far more than follow.
    longData[40] = char(0xff);
    struct Case {
        std::string bytes, reason;
    };
    // The two cuts fail differently. At 30 bytes the format chunk, whose body spans bytes 20 to
    // 35, is itself broken off; at 36 it is complete but no data chunk follows.
    const Case cases[] = {
        {"", "RIFF"},
        {"RIFX" + good.substr(4), "RIFF"},
        {good.substr(0, 30), "past the end"},
        {eightBit, "16-bit"},
        {longData, "past the end"},
        {good.substr(0, 36), "no data"},
    };
    for (const Case& c : cases) {
        SoundPcm out;
        std::string error;
        EXPECT_FALSE(eng::sound::decodeWav(c.bytes, out, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(SoundScore, ExpandsChordLinesMelodiesAndSteps) {
    eng::sound::SoundScore score;
    std::string error;
    // Two chords over two bars give one chord a bar, and a bar is four beats. In the chord line,
    // the number before the colon picks a chord tone and the one after it gives the beats.
    ASSERT_TRUE(eng::sound::parseScore(R"({"tempo": 120, "bars": 2, "chords": "Am G7",
        "parts": [
          {"instrument": "pluck", "octave": 3, "chord": "0:1 1:1 2:1 3:1"},
          {"instrument": "keys", "notes": "E5:2 r:2"},
          {"instrument": "hat", "steps": "x.o.", "bars": [2, 2]}]})",
                                       score, error))
        << error;
    ASSERT_EQ(score.parts.size(), 3u);
    std::vector<int> arp;
    for (const auto& n : score.parts[0].notes) {
        arp.push_back(n.midi);
    }
    // A3 C4 E4 A4, then G3 B3 D4 F4: the fourth tone of a triad is the root an octave up.
    EXPECT_EQ(arp, (std::vector<int>{57, 60, 64, 69, 55, 59, 62, 65}));
    // The rest takes up two beats but makes no note, so each bar adds a single E5.
    ASSERT_EQ(score.parts[1].notes.size(), 2u);  // a one-bar phrase repeats over both bars
    EXPECT_DOUBLE_EQ(score.parts[1].notes[1].beat, 4.0);
    ASSERT_EQ(score.parts[2].notes.size(), 2u);  // only bar 2, one loud and one soft hit
    // The bars field counts from 1 while beats count from 0, so bar 2 starts at beat 4.
    EXPECT_DOUBLE_EQ(score.parts[2].notes[0].beat, 4.0);
    // The x comes first in the pattern and must be louder than the o.
    EXPECT_LT(score.parts[2].notes[1].velocity, score.parts[2].notes[0].velocity);
}

TEST(SoundScore, NamesTheFaultyField) {
    // The parts array is left open on purpose: each case that uses this adds one part and closes
    // both the array and the object.
    const std::string head = R"({"tempo": 90, "bars": 4, "chords": "C G", "parts": [)";
    struct Case {
        std::string json, fragment;
    };
    // The numbers behind some cases: three chords cannot share four bars evenly, C5:1 D5:2 fills
    // three beats of a four-beat bar, a phrase of three beats cannot repeat to fill the bars, and
    // bars 3 to 9 run beyond the fourth. Where the parts hold just an empty object, the expected
    // message is about a top-level field, so those fields must be judged before the parts.
    const Case cases[] = {
        {"{not json", "not a JSON object"},
        {R"({"tempo": 90, "bars": 4, "chords": "C", "parts": [], "tempp": 1})", "tempp"},
        {R"({"tempo": 900, "bars": 4, "chords": "C", "parts": [{}]})", "tempo"},
        {R"({"tempo": 90, "bars": 4, "chords": "C Hm", "parts": [{}]})", "unknown chord 'Hm'"},
        {R"({"tempo": 90, "bars": 4, "chords": "C G Am", "parts": [{}]})", "do not divide"},
        {head + R"({"instrument": "harp", "chord": "c:4"}]})", "parts[0].instrument"},
        {head + R"({"instrument": "keys", "notes": "C5:1 D5:2 | E5:4 |"}]})", "bar 1 holds 3"},
        {head + R"({"instrument": "keys", "notes": "C5:3"}]})", "does not divide"},
        {head + R"({"instrument": "keys", "notes": "H5:4"}]})", "bad token 'H5:4'"},
        {head + R"({"instrument": "pad", "chord": "c:3"}]})", "parts[0].chord: holds 3"},
        {head + R"({"instrument": "kick", "notes": "C5:4"}]})", "drums take steps"},
        {head + R"({"instrument": "hat", "steps": "x-x-"}]})", "bad step '-'"},
        {head + R"({"instrument": "pad", "chord": "c:4", "bars": [3, 9]}]})", "parts[0].bars"},
        {head + R"({"instrument": "pad"}]})", "exactly one of"},
    };
    for (const Case& c : cases) {
        eng::sound::SoundScore score;
        std::string error;
        EXPECT_FALSE(eng::sound::parseScore(c.json, score, error)) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "got: " << error;
    }
}

TEST(SoundMusic, FoldedTailMakesTheLoopSeamless) {
    eng::sound::SoundScore score;
    std::string error;
    // Reverb and delay ring on after the last note, which is what puts the join to the test: the
    // sound still ringing at the end has to continue at the start.
    ASSERT_TRUE(eng::sound::parseScore(R"({"tempo": 150, "bars": 2, "chords": "C F",
        "parts": [{"instrument": "pad", "chord": "c:4", "reverb": 0.6},
                  {"instrument": "pluck", "octave": 4, "chord": "0:1 1:1 2:1 3:1", "delay": 0.4}]})",
                                       score, error))
        << error;
    const auto loop = eng::sound::renderMusic(score, 7);
    const SoundPcm pcm = eng::sound::toPcm({&loop.left, &loop.right});
    // At 150 beats a minute a beat lasts 0.4 s, so two bars of four beats are 3.2 s or 141120
    // frames. The tail must not lengthen the loop, or the music would fall out of time at each
    // repeat.
    EXPECT_EQ(pcm.frames(), size_t(std::llround(8 * 0.4 * 44100)));
    EXPECT_EQ(eng::sound::loopSeamFault({&loop.left, &loop.right}), "");
    // A peak of -1 dB is about 0.891 of full scale, or a sample near 29204.
    EXPECT_NEAR(peakDb(pcm), -1.0, 0.1);

    // The same loop cut short mid-note has a seam.
    eng::sound::Mono cut(loop.left.begin(), loop.left.end() - 9001);
    EXPECT_NE(eng::sound::loopSeamFault({&cut}), "");
}

// One bake of the game's real sources, shared by the checks below.
class GameSounds : public ::testing::Test {
protected:
    // gtest runs this once before the first test of the class, so the tests share one bake and
    // must leave its output unchanged.
    static void SetUpTestSuite() {
        // The path is owned through this static pointer until TearDownTestSuite deletes it.
        out_ = new fs::path(freshDir("game"));
        eng::bake::BakeOptions options;
        options.srcDir = kAssets;
        options.outDir = *out_;
        eng::bake::Baker baker(options);
        baker.addSteps(eng::bake::makeSoundSteps(kAssets));
        // The capture has to exist before run() and last until it returns, so it is declared here
        // and not inside the call below.
        eng::LogCapture quiet;
        // The outcome is stored rather than asserted. Each test of the class asserts it first, so
        // a failed bake shows as that and not as a string of missing files.
        ok_ = baker.run().ok();
    }
    static void TearDownTestSuite() {
        // The directory goes first, since its path is lost once the pointer is deleted.
        fs::remove_all(*out_);
        delete out_;
    }

    // Reads the plist with the engine's own loader, so a catalogue that the engine cannot parse
    // fails here too. Keys are text in the file and become integer ids.
    static std::map<int, std::string> catalogue() {
        eng::FileUtils::getInstance()->setSearchPaths({out_->string()});
        std::map<int, std::string> ids;
        for (const auto& [key, value] :
             eng::FileUtils::getInstance()->getValueMapFromFile("sounds.plist")) {
            // A key that is not a number turns into 0, an id absent from the game's table, so the
            // comparison of sizes in the catalogue test can catch it.
            ids[std::atoi(key.c_str())] = value.asString();
        }
        // FileUtils is a singleton, so the search path set above would otherwise stay in force for
        // later tests. The names are already copied into the map.
        eng::FileUtils::destroyInstance();
        return ids;
    }

    static inline fs::path* out_ = nullptr;
    static inline bool ok_ = false;
};

TEST_F(GameSounds, CatalogueHasEveryIdAndItsFile) {
    ASSERT_TRUE(ok_);
    const auto ids = catalogue();
    for (const auto& [id, music] : kGameIds) {
        // This has to stop the test, because at() below throws for an id that is not there.
        ASSERT_TRUE(ids.count(id)) << "id " << id;
        EXPECT_TRUE(ids.at(id).ends_with(".ogg")) << ids.at(id);
        const Heard heard = loadOgg(*out_ / ids.at(id));
        EXPECT_EQ(heard.sampleRate, 44100) << id;
        EXPECT_EQ(heard.channels.size(), music ? 2u : 1u) << id;
        EXPECT_GT(heard.frames(), 0u) << id;
        // Vorbis is lossy and its decoded floats can overshoot the samples that went in, so
        // clipping is checked on the decoded sound.
        EXPECT_LT(peakDbOf(heard), 0.0) << id << " clips";
    }
    // Every id in the table was found above, so equal sizes mean the catalogue holds no extra
    // ones.
    EXPECT_EQ(ids.size(), kGameIds.size());
}

TEST_F(GameSounds, MusicLoopsAreSeamlessAndLevel) {
    ASSERT_TRUE(ok_);
    const auto ids = catalogue();
    for (int id : {1, 2, 3}) {
        const Heard heard = loadOgg(*out_ / ids.at(id));
        const double seconds = double(heard.frames()) / 44100.0;
        EXPECT_GE(seconds, 30.0) << id;
        EXPECT_LE(seconds, 45.0) << id;
        EXPECT_EQ(eng::sound::loopSeamFault(heard.pointers()), "") << id;
        // The tolerance is 0.5 dB, against 0.1 dB for a loop that has not been through the codec,
        // since encoding shifts peaks a little.
        EXPECT_NEAR(peakDbOf(heard), -1.0, 0.5) << id;
        // Channels are measured one by one because opposite offsets on left and right would cancel
        // in a joint mean.
        for (const auto& c : heard.channels) {
            EXPECT_NEAR(meanOf(c), 0.0, 1e-3) << id << " has DC";
        }
    }
}

TEST_F(GameSounds, EffectsAreShortCleanAndLevel) {
    ASSERT_TRUE(ok_);
    const auto ids = catalogue();
    const size_t edge = 88;    // 2 ms
    const float quiet = 0.1f;  // -20 dBFS
    for (const auto& [id, music] : kGameIds) {
        if (music) {
            continue;
        }
        const Heard heard = loadOgg(*out_ / ids.at(id));
        const eng::sound::Mono& x = heard.channels.front();
        const double seconds = double(heard.frames()) / 44100.0;
        EXPECT_NEAR(eng::sound::momentaryLoudnessDb(x), eng::sound::kEffectLoudnessDb,
                    eng::sound::kEffectLoudnessToleranceDb)
            << id;
        EXPECT_NEAR(meanOf(x), 0.0, 2e-3) << id << " has DC";
        // A loop with faded ends would dip at each repeat, so this sound skips the edge checks and
        // must join end to start instead. Its length may be 3.5 to 4.5 s.
        if (id == kLoopingEffect) {
            EXPECT_NEAR(seconds, 4.0, 0.5);
            EXPECT_EQ(eng::sound::loopSeamFault(heard.pointers()), "");
            continue;
        }
        EXPECT_LE(seconds, 3.0) << id;
        // The fade-in keeps the first half millisecond near silence, the fade-out the last 2.
        float start = 0.0f, end = 0.0f;
        // One pass measures both edges: the start over the first 88 / 4 = 22 samples, the end over
        // the last 88, counted backwards from the final sample.
        for (size_t i = 0; i < edge; ++i) {
            if (i < edge / 4) {
                start = std::max(start, std::fabs(x[i]));
            }
            end = std::max(end, std::fabs(x[x.size() - 1 - i]));
        }
        EXPECT_LT(start, quiet) << id << " starts loud";
        // The end must stay below 0.01, or -40 dBFS, ten times lower than the start's limit,
        // because a cut-off tail is heard as a click.
        EXPECT_LT(end, quiet / 10) << id << " ends loud";
    }
}

// The loudness rule on made-up sounds: a quiet and a loud tone come out at the same loudness,
// a click is held under the ceiling, and a spike far sharper than any effect is refused.
TEST(SoundLevel, EffectsCometoOneLoudnessUnderTheCeiling) {
    auto tone = [](float level, double seconds) {
        eng::sound::Mono x(size_t(seconds * 44100));
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] = level * float(std::sin(2 * M_PI * 440.0 * double(i) / 44100.0));
        }
        return x;
    };
    std::string error;
    // One level has to be raised a long way and the other lowered, so both directions of the gain
    // are tried. The call changes the samples in place.
    for (float level : {0.01f, 0.9f}) {
        eng::sound::Mono x = tone(level, 0.5);
        ASSERT_TRUE(eng::sound::normaliseLoudness(x, -13.0, -1.0, error)) << error;
        EXPECT_NEAR(eng::sound::momentaryLoudnessDb(x), -13.0, 0.05) << level;
    }
    // A soft tone with a click: the click is limited, the tone keeps the loudness.
    eng::sound::Mono clicked = tone(0.05f, 0.5);
    // The click is four times the tone's peak. By plain RMS the tone sits near -29 dB and needs
    // about 16 dB more, which would take the click to roughly 1.26, above full scale, so gain
    // alone cannot meet both limits.
    clicked[1000] = 0.2f;
    ASSERT_TRUE(eng::sound::normaliseLoudness(clicked, -13.0, -1.0, error)) << error;
    // The ceiling of -1 dB is a gain of about 0.891; the small allowance covers float rounding.
    EXPECT_LE(eng::sound::peakOf(clicked), eng::sound::dbToGain(-1.0) + 1e-4f);
    EXPECT_NEAR(eng::sound::momentaryLoudnessDb(clicked), -13.0, 0.1);
    // A lone spike in near silence would need it squashed by far more than the rule allows.
    eng::sound::Mono spike(22050, 0.0f);
    spike[100] = 0.5f;
    EXPECT_FALSE(eng::sound::normaliseLoudness(spike, -13.0, -1.0, error));
    EXPECT_NE(error.find("too sharp"), std::string::npos) << error;
    eng::sound::Mono silence(1000, 0.0f);
    // No gain can lift zeros to a target loudness, so silence must be reported as a failure.
    EXPECT_FALSE(eng::sound::normaliseLoudness(silence, -13.0, -1.0, error));
}

TEST(SoundLevel, DcIsTakenOut) {
    // One second holds 300 whole cycles, so the sine adds nothing to the mean and the offset is
    // exactly the 0.14.
    eng::sound::Mono x(44100);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = 0.14f + 0.3f * float(std::sin(2 * M_PI * 300.0 * double(i) / 44100.0));
    }
    // The copy must be taken before removeDc changes x, so that both methods start from the same
    // offset.
    eng::sound::Mono loop = x;
    eng::sound::removeDc(x);
    double tail = 0.0;  // past the blocker's settling
    // The half second measured holds 150 whole cycles, so what remains of the average is offset
    // and not a part of the sine.
    for (size_t i = 22050; i < x.size(); ++i) {
        tail += x[i];
    }
    EXPECT_NEAR(tail / 22050.0, 0.0, 1e-3);
    // Subtracting the mean needs no time to settle, so the whole loop is measured, and to a much
    // tighter limit.
    eng::sound::removeMean(loop);
    EXPECT_NEAR(meanOf(loop), 0.0, 1e-6);
}

// The seam check itself: a sine loop of whole cycles joins cleanly; cut short it jumps, and a
// loop whose last 20 ms fall silent drops in level.
TEST(SoundSeam, SeesJumpsAndLevelSteps) {
    eng::sound::Mono x(44100);  // 1 s of 441 Hz: 441 whole cycles
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = 0.5f * float(std::sin(2 * M_PI * 441.0 * double(i) / 44100.0));
    }
    EXPECT_EQ(eng::sound::loopSeamFault({&x}), "");
    // A cycle is 100 samples, so dropping 25 ends the loop a quarter cycle early: the last sample
    // is about -0.5 and the next, the first of the loop, is 0.
    eng::sound::Mono cut(x.begin(), x.begin() + 44100 - 25);
    EXPECT_NE(eng::sound::loopSeamFault({&cut}).find("jumps"), std::string::npos);
    // Notes let go early: the last 200 ms fade 30 dB, 3 dB a window, and the start comes back
    // at full level in one step.
    eng::sound::Mono dip = x;
    const size_t fade = 8820;
    for (size_t i = 0; i < fade; ++i) {
        // The factor starts at 1, so the fade itself begins without a step, and nears 10 to the
        // power -1.5, which is -30 dB. The cycles still meet near zero at the join, so what the
        // check must notice is the level and not a jump in the waveform.
        dip[dip.size() - fade + i] *= float(std::pow(10.0, -1.5 * double(i) / double(fade)));
    }
    EXPECT_NE(eng::sound::loopSeamFault({&dip}).find("dB"), std::string::npos);
}

TEST(SoundVorbis, KeepsEveryFrameAndTheSoundOfIt) {
    // 30000 is not a multiple of Vorbis's power-of-two block sizes, so padding left on by the
    // encoder or decoder would show in the length. The channels differ in level by 6 dB, so
    // swapping them would fail the loudness check below.
    eng::sound::Mono left(30000), right(30000);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.4f * float(std::sin(2 * M_PI * 440.0 * double(i) / 44100.0));
        right[i] = 0.2f * float(std::sin(2 * M_PI * 660.0 * double(i) / 44100.0));
    }
    std::string bytes, again, error;
    ASSERT_TRUE(eng::sound::encodeVorbis({&left, &right}, 0.4f, 7, bytes, error)) << error;
    ASSERT_TRUE(eng::sound::encodeVorbis({&left, &right}, 0.4f, 7, again, error)) << error;
    // Compared as a plain truth value so that a failure does not print two whole binary files.
    EXPECT_TRUE(bytes == again) << "the same samples must give the same bytes";
    // 30000 stereo frames of 16-bit PCM take 120000 bytes, so the limit is 40000.
    EXPECT_LT(bytes.size(), left.size() * 4 / 3) << "a third of 16-bit stereo PCM at most";
    std::vector<eng::sound::Mono> back;
    int rate = 0;
    ASSERT_TRUE(eng::sound::decodeVorbis(bytes, back, rate, error)) << error;
    EXPECT_EQ(rate, 44100);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].size(), left.size()) << "a loop must keep its exact length";
    // A lossy codec does not return the same samples, so the sound is compared by loudness.
    EXPECT_NEAR(eng::sound::momentaryLoudnessDb(back[0]), eng::sound::momentaryLoudnessDb(left),
                0.2);
    EXPECT_FALSE(eng::sound::decodeVorbis("not a sound", back, rate, error));
    EXPECT_FALSE(error.empty());
}

// Small sources written by the test: a short score, a few effects and, when asked, a fault.
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override { src_ = freshDir("src"); }
    void TearDown() override {
        fs::remove_all(src_);
        for (const auto& d : outs_) {
            fs::remove_all(d);
        }
    }

    // Only the score varies between tests. The two effects stay valid, one as WAV and one as Ogg
    // Vorbis, so both output formats are baked and a bad score has sound neighbours to leave
    // alone.
    void writeSources(const std::string& score) {
        writeFile(src_ / "sounds/catalog.json", R"({"sounds": [
            {"id": 1, "file": "sounds/bgm_short.ogg", "music": "sounds/short.json"},
            {"id": 20, "file": "sounds/se_tap.wav", "effect": "tap"},
            {"id": 31, "file": "sounds/se_loop.ogg", "effect": "ending_loop"}]})");
        writeFile(src_ / "sounds/short.json", score);
    }

    // Runs a complete bake of src_ into out. The log is not used inside; taking it as a parameter
    // obliges the caller to have a capture alive during the run, which it can then search.
    eng::bake::BakeReport bake(const fs::path& out, eng::LogCapture& log) {
        // Noted before the bake starts, so TearDown removes the directory even when the bake
        // fails. Tests also index this list, so its order is the order of the bakes.
        outs_.push_back(out);
        eng::bake::BakeOptions options;
        options.srcDir = src_;
        options.outDir = out;
        eng::bake::Baker baker(options);
        baker.addSteps(eng::bake::makeSoundSteps(src_));
        (void)log;
        return baker.run();
    }

    fs::path src_;
    std::vector<fs::path> outs_;
};

TEST_F(SoundFixture, TwoBakesAreByteIdentical) {
    writeSources(R"({"tempo": 160, "bars": 1, "chords": "C",
        "parts": [{"instrument": "pluck", "chord": "0:1 1:1 2:1 3:1"},
                  {"instrument": "hat", "steps": "x.x.x.x."}]})");
    eng::LogCapture log;
    // The two directories need different names, because freshDir would otherwise wipe the first
    // result before it is compared.
    ASSERT_TRUE(bake(freshDir("a"), log).ok()) << ::testing::PrintToString(log.lines());
    ASSERT_TRUE(bake(freshDir("b"), log).ok()) << ::testing::PrintToString(log.lines());
    for (const char* file :
         {"sounds.plist", "sounds/bgm_short.ogg", "sounds/se_tap.wav", "sounds/se_loop.ogg"}) {
        const std::string a = readFile(outs_[0] / file), b = readFile(outs_[1] / file);
        // Two empty files would compare as equal, so the first must be shown to hold something.
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == b) << file << " differs between bakes";
    }
}

TEST_F(SoundFixture, BadScoreFailsNamingItAndKeepsTheOtherSounds) {
    // The phrase holds three beats in a single bar of four, which the score parser refuses.
    writeSources(R"({"tempo": 160, "bars": 1, "chords": "C",
        "parts": [{"instrument": "keys", "notes": "C5:3"}]})");
    eng::LogCapture log;
    const auto report = bake(freshDir("bad"), log);
    EXPECT_FALSE(report.ok());
    // A step is named after its output file without folder or extension. The exact list also
    // proves that neither effect failed along with the music.
    EXPECT_EQ(report.failed, std::vector<std::string>{"sound:bgm_short"});
    EXPECT_TRUE(log.contains("sounds/short.json: parts[0].notes")) << "no line names the score";
    EXPECT_TRUE(fs::exists(outs_[0] / "sounds/se_tap.wav"));
    EXPECT_TRUE(fs::exists(outs_[0] / "sounds.plist"));
    // A failed sound must leave no output behind, not even a partial file.
    EXPECT_FALSE(fs::exists(outs_[0] / "sounds/bgm_short.ogg"));
}

TEST(SoundCatalog, RejectsBrokenEntries) {
    struct Case {
        std::string json, fragment;
    };
    // Entries are numbered from 0 in the messages, so the repeated id is blamed on sounds[1], the
    // second to use it. The path cases cover a file outside the sounds folder and an extension
    // that is not accepted; the last entry names neither music nor an effect.
    const Case cases[] = {
        {"[]", "expected"},
        {R"({"sounds": [{"id": 1}]})", "sounds[0]: needs an integer id and a file"},
        {R"({"sounds": [{"id": 1, "file": "sounds/a.wav", "effect": "tap"},
                        {"id": 1, "file": "sounds/b.wav", "effect": "tap"}]})",
         "sounds[1] (id 1): id must be positive and unique"},
        {R"({"sounds": [{"id": 2, "file": "../a.wav", "effect": "tap"}]})", "sounds/<name>.ogg"},
        {R"({"sounds": [{"id": 2, "file": "sounds/a.mp3", "effect": "tap"}]})",
         "sounds/<name>.ogg"},
        {R"({"sounds": [{"id": 2, "file": "sounds/a.wav", "effect": "kazoo"}]})", "'kazoo'"},
        {R"({"sounds": [{"id": 2, "file": "sounds/a.wav"}]})", "exactly one of"},
    };
    for (const Case& c : cases) {
        std::vector<eng::bake::SoundEntry> entries;
        std::string error;
        EXPECT_FALSE(eng::bake::parseSoundCatalog(c.json, entries, error)) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "got: " << error;
    }
}
