// Catalogue checking, the id -> file plist and the per-sound steps. Music scores are read by
// the step that renders them; effect recipes live in code (SoundEffects.cpp), so the step
// version below must change whenever the synthesiser's output does.
#include "tools/bake/lib/SoundBaker.h"

#include <cmath>
#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/base/FileBytes.h"
#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/PlistWriter.h"
#include "tools/bake/lib/SoundEffects.h"
#include "tools/bake/lib/SoundLevel.h"
#include "tools/bake/lib/SoundMusic.h"
#include "tools/bake/lib/SoundSeam.h"
#include "tools/bake/lib/SoundVorbis.h"

namespace eng::bake {

namespace {

using nlohmann::json;
namespace snd = eng::sound;

// Bump when the instruments, the mixer or a recipe change what is written.
constexpr const char* kSoundVersion = "sound-2";

// Every sound gets its own fixed noise seed, so editing one recipe leaves the others' bytes.
uint32_t seedFor(const SoundEntry& e) {
    // Ids are positive and unique in a parsed catalogue, so seeds differ: id 3 gives 0x50d0b003.
    // Changing a sound's id therefore changes the seed it is rendered with.
    return 0x50d0b000u + uint32_t(e.id);
}

// "sounds/se_tap.ogg" -> "se_tap": unique because files are.
std::string stemOf(const std::string& file) {
    // Seven characters are "sounds/" and four the ending, 11 together: "sounds/se_tap.ogg" has 17,
    // which leaves 6. parseSoundCatalog accepts only longer names with a four-character ending, so
    // the subtraction cannot wrap.
    return file.substr(7, file.size() - 11);
}

bool isOgg(const std::string& file) {
    // The catalogue admits only .ogg and .wav, so callers treat false as WAV.
    return file.ends_with(".ogg");
}

// Turns the catalogue into the plist that maps ids to files. It parses the text again for itself
// and is the step that reports a bad catalogue, since makeSoundSteps drops that error.
class SoundCatalogStep : public BakeStep {
public:
    std::string name() const override { return "sound:catalog"; }
    std::string version() const override { return kSoundVersion; }
    std::vector<std::string> inputs(const std::filesystem::path&) const override {
        return {kSoundCatalog};
    }
    void run(BakeContext& ctx) override {
        std::string text, error;
        std::vector<SoundEntry> entries;
        if (!ctx.readSource(kSoundCatalog, text)) {
            return;
        }
        if (!parseSoundCatalog(text, entries, error)) {
            ctx.fail(std::string(kSoundCatalog) + ": " + error);
            return;
        }
        ctx.writeOutput("sounds.plist", soundCatalogPlist(entries));
        ctx.note("sounds.plist: " + std::to_string(entries.size()) + " sounds");
    }
};

// Makes one sound file: render, encode, decode again to check, then write. A failure at any stage
// reports the source and returns before writeOutput.
class SoundStep : public BakeStep {
public:
    // The step keeps its own entry, because the list it came from is gone once makeSoundSteps
    // returns.
    explicit SoundStep(SoundEntry entry) : entry_(std::move(entry)) {}
    std::string name() const override { return "sound:" + stemOf(entry_.file); }
    std::string version() const override { return kSoundVersion; }
    std::vector<std::string> inputs(const std::filesystem::path&) const override {
        // The catalogue is an input even for music, because the entry's id feeds the noise seed
        // and the Vorbis serial.
        std::vector<std::string> in = {kSoundCatalog};
        if (!entry_.music.empty()) {
            in.push_back(entry_.music);
        }
        return in;
    }
    void run(BakeContext& ctx) override {
        std::string score, error;
        // For an effect no score is read; the text stays empty and renderSound does not look at
        // it.
        if (!entry_.music.empty() && !ctx.readSource(entry_.music, score)) {
            return;
        }
        // Messages point at what has to be edited: the score file for music, or the catalogue and
        // recipe name for an effect.
        const std::string source = entry_.music.empty()
                                       ? std::string(kSoundCatalog) + ": effect " + entry_.effect
                                       : entry_.music;
        std::vector<snd::Mono> channels;
        std::string bytes;
        // Encoding runs only if rendering succeeded, so error holds the text of whichever stage
        // failed.
        if (!renderSound(entry_, score, channels, error) ||
            !encodeSound(entry_, channels, bytes, error)) {
            ctx.fail(source + ": " + error);
            return;
        }
        // The check works on the encoded bytes, not on the rendered channels, so whatever the
        // encoding changed is judged too.
        const std::string fault = checkSoundFile(entry_, bytes);
        if (!fault.empty()) {
            ctx.fail(entry_.file + " (from " + source + "): " + fault);
            return;
        }
        ctx.writeOutput(entry_.file, bytes);
    }

private:
    SoundEntry entry_;
};

}  // namespace

// Entries are appended as they pass, so after a false return the list may hold those before the
// bad one; callers must go by the result. Checking stops at the first error.
bool parseSoundCatalog(const std::string& jsonText, std::vector<SoundEntry>& entries,
                       std::string& error) {
    entries.clear();
    // With exceptions off, broken JSON gives a discarded value and shares the message for a wrong
    // top level.
    const json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sounds") ||
        !doc["sounds"].is_array()) {
        error = "expected {\"sounds\": [...]}";
        return false;
    }
    std::set<int> ids;
    std::set<std::string> files;
    for (size_t i = 0; i < doc["sounds"].size(); ++i) {
        const json& s = doc["sounds"][i];
        const std::string where = "sounds[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("id") || !s["id"].is_number_integer() ||
            !s.contains("file") || !s["file"].is_string()) {
            error = where + ": needs an integer id and a file";
            return false;
        }
        SoundEntry e;
        e.id = s["id"].get<int>();
        e.file = s["file"].get<std::string>();
        const std::string named = where + " (id " + std::to_string(e.id) + ")";
        for (auto it = s.begin(); it != s.end(); ++it) {
            static const std::set<std::string> kKnown = {"id", "file", "music", "effect",
                                                         "comment"};
            // Unknown keys are refused, so a misspelt field is an error instead of being ignored.
            // "comment" is allowed and not used.
            if (!kKnown.count(it.key())) {
                error = named + ": unknown field " + it.key();
                return false;
            }
        }
        // The id serves as seed, plist key and stream serial, so two sounds must not share one.
        if (e.id <= 0 || !ids.insert(e.id).second) {
            error = named + ": id must be positive and unique";
            return false;
        }
        // "sounds/.ogg" is exactly 11 characters and fails, so at least one character of name is
        // needed. Refusing ".." keeps the path from climbing out of the folder, and also rules out
        // a name such as "a..b".
        const bool named4 = e.file.size() > 11 && e.file.rfind("sounds/", 0) == 0 &&
                            (e.file.ends_with(".ogg") || e.file.ends_with(".wav")) &&
                            e.file.find("..") == std::string::npos;
        if (!named4 || !files.insert(e.file).second) {
            error = named + ": file must be a unique sounds/<name>.ogg (or .wav)";
            return false;
        }
        // Equal flags mean neither or both were given. Later code relies on this, telling music
        // from effect by which string is empty.
        const bool music = s.contains("music"), effect = s.contains("effect");
        if (music == effect) {
            error = named + ": needs exactly one of music or effect";
            return false;
        }
        const json& source = music ? s["music"] : s["effect"];
        if (!source.is_string() || source.get<std::string>().empty()) {
            error = named + ": music/effect must be text";
            return false;
        }
        (music ? e.music : e.effect) = source.get<std::string>();
        // For music the lookup is skipped and info keeps its defaults; for an effect it both
        // proves that the recipe exists and says whether it loops.
        snd::EffectInfo info;
        if (effect && !snd::findEffect(e.effect, info)) {
            error = named + ": unknown effect recipe '" + e.effect + "'";
            return false;
        }
        // Music always counts as looping, an effect only when its recipe says so. checkSoundFile
        // uses this flag to decide whether to test the seam.
        e.loops = music || info.looping;
        entries.push_back(std::move(e));
    }
    return true;
}

std::string soundCatalogPlist(const std::vector<SoundEntry>& entries) {
    ValueMap map;
    for (const SoundEntry& e : entries) {
        // Keys are the ids as text, so id 12 is stored under "12". Unique ids mean no entry
        // overwrites another.
        map[std::to_string(e.id)] = Value(e.file);
    }
    return writePlist(map);
}

// Music gives two channels, left then right, and an effect gives one. The list is cleared first
// and filled only at the end of each branch, so a failure leaves it empty.
bool renderSound(const SoundEntry& entry, const std::string& scoreJson,
                 std::vector<snd::Mono>& channels, std::string& error) {
    channels.clear();
    if (!entry.music.empty()) {
        snd::SoundScore score;
        if (!snd::parseScore(scoreJson, score, error)) {
            return false;
        }
        // The same seed rule serves music and effects, so rendering depends on the entry's id as
        // well as on the score.
        snd::StereoLoop loop = snd::renderMusic(score, seedFor(entry));
        channels.push_back(std::move(loop.left));
        channels.push_back(std::move(loop.right));
        return true;
    }
    snd::Mono mono;
    if (!snd::renderEffect(entry.effect, seedFor(entry), mono, error)) {
        return false;
    }
    channels.push_back(std::move(mono));
    return true;
}

bool encodeSound(const SoundEntry& entry, const std::vector<snd::Mono>& channels,
                 std::string& bytes, std::string& error) {
    // These pointers only borrow the caller's channels and do not outlive the call, which spares
    // copying the samples.
    std::vector<const snd::Mono*> in;
    for (const snd::Mono& c : channels) {
        in.push_back(&c);
    }
    if (isOgg(entry.file)) {
        // The id is the stream's serial: fixed, so the bytes are too.
        return snd::encodeVorbis(in, snd::kVorbisQuality, entry.id, bytes, error);
    }
    // The WAV branch converts the samples to PCM and reports no failure of its own; only the
    // Vorbis branch can return false.
    bytes = snd::encodeWav(snd::toPcm(in));
    return true;
}

// An empty result means the file passed, otherwise it is the fault in words. Both formats are
// first decoded to float channels so that the same tests apply to either.
std::string checkSoundFile(const SoundEntry& entry, const std::string& bytes) {
    std::vector<snd::Mono> heard;
    std::string error;
    if (isOgg(entry.file)) {
        int rate = 0;
        if (!snd::decodeVorbis(bytes, heard, rate, error)) {
            return "does not decode: " + error;
        }
    } else {
        snd::SoundPcm pcm;
        if (!snd::decodeWav(bytes, pcm, error)) {
            return "does not decode: " + error;
        }
        // Every channel gets its full length up front, so the loop below can write by index.
        heard.assign(size_t(pcm.channels), snd::Mono(pcm.frames()));
        for (size_t f = 0; f < pcm.frames(); ++f) {
            for (int c = 0; c < pcm.channels; ++c) {
                // Samples are interleaved: in stereo, frame 3 of channel 1 is sample 3 * 2 + 1 =
                // 7. Dividing by 32768 maps -32768 to -1 and 32767 to just under 1.
                heard[size_t(c)][f] =
                    float(pcm.samples[f * size_t(pcm.channels) + size_t(c)]) / 32768.0f;
            }
        }
    }
    std::vector<const snd::Mono*> channels;
    for (const snd::Mono& c : heard) {
        channels.push_back(&c);
    }
    // Loudness and peaks are tested for effects only. An effect is rendered as a single channel,
    // so front() is the whole sound; music goes straight to the loop test.
    if (!entry.effect.empty()) {
        const double loudness = snd::momentaryLoudnessDb(heard.front());
        char text[160];
        // The difference is taken without its sign, so a sound that is too quiet fails just like
        // one that is too loud.
        if (std::fabs(loudness - snd::kEffectLoudnessDb) > snd::kEffectLoudnessToleranceDb) {
            std::snprintf(text, sizeof text,
                          "plays at %.1f dB loudness; every effect is %.0f +- %.0f dB, so it "
                          "sits level with the others",
                          loudness, snd::kEffectLoudnessDb, snd::kEffectLoudnessToleranceDb);
            return text;
        }
        if (snd::peakOf(heard.front()) >= 1.0f) {
            return "clips: its peaks reach full scale";
        }
    }
    if (entry.loops) {
        // The seam is tested over all decoded channels together, and it applies to looping effects
        // as well as to music.
        const std::string seam = snd::loopSeamFault(channels);
        if (!seam.empty()) {
            return "does not loop cleanly: " + seam;
        }
    }
    return "";
}

BakeStepList makeSoundSteps(const std::filesystem::path& srcDir) {
    BakeStepList steps;
    // A tree without a catalogue (a test fixture, a font-only bake) has no sounds to make, like
    // a tree without fonts.json has no fonts.
    if (!std::filesystem::exists(srcDir / kSoundCatalog)) {
        return steps;
    }
    // The catalogue step is added before the file is read, so it exists, and can report, even when
    // no sound steps follow.
    steps.push_back(std::make_unique<SoundCatalogStep>());
    // A catalogue that does not read gives no per-sound steps; the catalogue step reports why.
    const std::optional<std::string> text = readFileBytes(srcDir / kSoundCatalog);
    std::vector<SoundEntry> entries;
    std::string error;
    // The file can exist and still fail to read; the list then holds the catalogue step alone.
    if (text) {
        if (parseSoundCatalog(*text, entries, error)) {
            for (SoundEntry& e : entries) {
                // Steps follow catalogue order. Each entry is moved into its step, which is fine
                // because the local list is not read again.
                steps.push_back(std::make_unique<SoundStep>(std::move(e)));
            }
        }
    }
    return steps;
}

}  // namespace eng::bake
