// Score parsing: chord symbols, chord-tone lines, melodies and drum steps, all expanded to
// notes here so the renderer knows nothing about notation. Errors are strict on purpose: a
// typo in a score should stop the bake, not quietly drop a part.
#include "tools/bake/lib/SoundScore.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace eng::sound {

namespace {

using nlohmann::json;

// Splits on runs of whitespace, so a bar line counts as its own token only when spaces surround
// it. Blank text gives an empty list, which the callers reject through their own checks.
std::vector<std::string> splitTokens(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        out.push_back(token);
    }
    return out;
}

// The whole text must be a number, so "1.5x" fails because parsing stops at the x. Zero, negative
// and infinite lengths fail the range test, and so does NaN, since its comparisons are false.
bool parseBeats(const std::string& text, double& beats) {
    char* end = nullptr;
    beats = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && beats > 0.0 && beats <= 64.0;
}

// "E5:1.5" -> ("E5", 1.5)
bool splitToken(const std::string& token, std::string& head, double& beats) {
    // Splits at the first colon, so "E5:1:2" hands "1:2" to parseBeats and is refused. The head is
    // only checked for being non-empty; its meaning is left to the caller.
    const size_t colon = token.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    head = token.substr(0, colon);
    return !head.empty() && parseBeats(token.substr(colon + 1), beats);
}

// Stream formatting keeps messages short: 1.5 rather than the 1.500000 of std::to_string.
std::string fmt(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Absorbs rounding in summed beats but not sloppy fractions: twelve notes of 0.333333 add up to
// 3.999996 and do not fill a bar of 4, while 0.33333333 does.
bool nearly(double a, double b) {
    return std::fabs(a - b) < 1e-6;
}

// Semitone offsets of one chord. The root is 0 to 11 counted up from C, and intervals are measured
// from the root. The list must not be empty, because tone() divides by its size.
struct Chord {
    int root = 0;
    std::vector<int> intervals;
    // The tone at a chord-tone index: 0 root, 1 the next tone up, ...; past the last tone the
    // list repeats an octave higher, negative indices go below.
    int tone(int index, int octave) const {
        const int n = int(intervals.size());
        // Division rounded down, written out because C++ rounds towards zero. In a triad, index 4
        // gives wrap 1 and within 1, the third an octave up; index -1 gives wrap -1 and within 2,
        // the fifth below the root. For C major in octave 3 those are MIDI 64 and 43.
        const int wrap = index >= 0 ? index / n : -((-index + n - 1) / n);
        const int within = index - wrap * n;
        return (octave + 1) * 12 + root + intervals[size_t(within)] + 12 * wrap;
    }
};

bool readNumber(const json& obj, const char* key, double lo, double hi, double& out,
                const std::string& where, std::string& error) {
    // A missing field is not an error: out keeps the default the caller put there.
    if (!obj.contains(key)) {
        return true;
    }
    const json& v = obj[key];
    if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
        error = where + key + ": expected a number from " + fmt(lo) + " to " + fmt(hi);
        return false;
    }
    out = v.get<double>();
    return true;
}

// Goes through a double preloaded with the current value, so a missing field writes the same
// default back.
bool readFloat(const json& obj, const char* key, double lo, double hi, float& out,
               const std::string& where, std::string& error) {
    double d = out;
    if (!readNumber(obj, key, lo, hi, d, where, error)) {
        return false;
    }
    out = float(d);
    return true;
}

// Refuses misspelt fields, which would otherwise silently leave a default in place. The value must
// already be known to be an object, because key() throws for other JSON types.
bool checkKeys(const json& obj, const std::set<std::string>& known, const std::string& where,
               std::string& error) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (!known.count(it.key())) {
            error = where + it.key() + ": unknown field";
            return false;
        }
    }
    return true;
}

// Reads one part and expands its notation into notes. read() checks the common fields, fixes the
// octave and the bar window, then hands the text to melody, chordLine or steps, and these place
// their notes through add(). It needs the score's bars and beatsPerBar already set and a non-empty
// chord list. One reader serves one part, because read() extends where_ as it goes.
class PartReader {
public:
    PartReader(const SoundScore& score, const std::vector<Chord>& chords, std::string where,
               std::string& error)
        : score_(score), chords_(chords), where_(std::move(where)), error_(error) {}

    bool read(const json& p, ScorePart& part) {
        if (!p.is_object()) {
            return fail(": expected an object");
        }
        if (!checkKeys(p,
                       {"instrument", "gain", "pan", "reverb", "delay", "bars", "octave", "notes",
                        "chord", "steps", "comment"},
                       where_ + ".", error_)) {
            return false;
        }
        // The type is tested before get, which throws on a mismatch; the short-circuit keeps that
        // order.
        if (!p.contains("instrument") || !p["instrument"].is_string() ||
            !instrumentFromName(p["instrument"].get<std::string>(), part.instrument)) {
            return fail(
                ".instrument: expected one of pluck, keys, bell, pad, bass, flute, kick, "
                "hat, shaker, rim");
        }
        const std::string w = where_ + ".";
        if (!readFloat(p, "gain", -48, 6, part.gainDb, w, error_) ||
            !readFloat(p, "pan", -1, 1, part.pan, w, error_) ||
            !readFloat(p, "reverb", 0, 1, part.reverb, w, error_) ||
            !readFloat(p, "delay", 0, 1, part.delay, w, error_)) {
            return false;
        }
        double octave = 3;
        if (!readNumber(p, "octave", 0, 7, octave, w, error_)) {
            return false;
        }
        // A fractional octave is accepted and cut down, so 3.7 reads as 3.
        octave_ = int(octave);
        firstBar_ = 1;
        lastBar_ = score_.bars;
        // Bars count from 1 and both ends are included: [5, 8] keeps four bars. Without the field
        // the part plays through the whole loop.
        if (p.contains("bars")) {
            const json& b = p["bars"];
            if (!b.is_array() || b.size() != 2 || !b[0].is_number_integer() ||
                !b[1].is_number_integer() || b[0].get<int>() < 1 || b[1].get<int>() > score_.bars ||
                b[0].get<int>() > b[1].get<int>()) {
                return fail(".bars: expected [first, last] within 1.." +
                            std::to_string(score_.bars));
            }
            firstBar_ = b[0].get<int>();
            lastBar_ = b[1].get<int>();
        }
        const int kinds =
            int(p.contains("notes")) + int(p.contains("chord")) + int(p.contains("steps"));
        if (kinds != 1) {
            return fail(": needs exactly one of notes, chord, steps");
        }
        const char* kind = p.contains("notes") ? "notes" : p.contains("chord") ? "chord" : "steps";
        if (!p[kind].is_string()) {
            return fail(std::string(".") + kind + ": expected text");
        }
        const std::string text = p[kind].get<std::string>();
        // From here on errors name the text field too, as in "parts[2].notes: bar 3 holds ...".
        // That is why the messages below begin with a colon.
        where_ += std::string(".") + kind;
        if (kind == std::string("notes")) {
            return melody(text, part);
        }
        // True when exactly one side holds: a drum given a chord, or a pitched instrument given
        // steps. Notes have already gone to melody, which makes its own check.
        if (isPercussion(part.instrument) != (kind == std::string("steps"))) {
            return fail(": drums take steps, pitched instruments take notes or chord");
        }
        return kind == std::string("chord") ? chordLine(text, part) : steps(text, part);
    }

private:
    // Returns false in each case, so a caller can report and leave in one statement.
    bool fail(const std::string& what) {
        error_ = where_ + what;
        return false;
    }

    // The small nudge puts a beat that rounding left just short of a bar line into the bar it
    // belongs to: in 4/4, beat 7.9999999999 counts as bar 3, not bar 2.
    bool inBars(double beat) const {
        const int bar = int(std::floor(beat / score_.beatsPerBar + 1e-9)) + 1;
        return bar >= firstBar_ && bar <= lastBar_;
    }

    // Only the start of a note is tested, so one that begins in the last allowed bar may ring on
    // past it.
    void add(ScorePart& part, double beat, double length, int midi, float velocity) {
        if (inBars(beat)) {
            part.notes.push_back({beat, length, midi, velocity});
        }
    }

    // Lays the tokens end to end, checks them against any bar lines, then repeats the phrase until
    // it fills the loop.
    bool melody(const std::string& text, ScorePart& part) {
        if (isPercussion(part.instrument)) {
            return fail(": drums take steps, pitched instruments take notes or chord");
        }
        struct Item {
            double beat, length;
            int midi;  // -1 for a rest
        };
        std::vector<Item> items;
        double at = 0.0, barStart = 0.0;
        int bar = 1;
        // Checks the bar that ends at the current position and opens the next. A leading "|"
        // therefore fails, as bar 1 would hold 0 beats.
        auto closeBar = [&]() {
            if (!nearly(at - barStart, score_.beatsPerBar)) {
                return fail(": bar " + std::to_string(bar) + " holds " + fmt(at - barStart) +
                            " beats, not " + std::to_string(score_.beatsPerBar));
            }
            barStart = at;
            ++bar;
            return true;
        };
        // Bar lines are optional. Without them no bar is checked on its own, and only the total
        // length has to fit the loop.
        bool marked = false;
        for (const std::string& token : splitTokens(text)) {
            if (token == "|") {
                marked = true;
                if (!closeBar()) {
                    return false;
                }
                continue;
            }
            std::string head;
            double beats = 0;
            int midi = -1;
            // For a rest, midi stays at -1, which the expansion below skips; its beats still move
            // the position on.
            if (!splitToken(token, head, beats) || (head != "r" && !parseNoteName(head, midi))) {
                return fail(": bad token '" + token + "' (want NOTE:BEATS like E5:1 or r:0.5)");
            }
            items.push_back({at, beats, midi});
            at += beats;
        }
        // The final bar line may be left out: the open bar is closed here. After a trailing "|"
        // the position equals barStart and there is nothing to close.
        if (marked && !nearly(at, barStart) && !closeBar()) {
            return false;
        }
        if (at <= 0.0) {
            return fail(": empty");
        }
        const double loop = score_.loopBeats();
        const double repeats = loop / at;
        // The phrase must fit a whole number of times: 8 beats in a loop of 32 play four times,
        // while 12 beats would need 2.67 and are refused.
        if (!nearly(repeats, std::round(repeats)) || std::round(repeats) < 1) {
            return fail(": lasts " + fmt(at) + " beats, which does not divide the loop of " +
                        fmt(loop));
        }
        // Repeats are counted from the start of the loop, not from the part's first bar, so the
        // bar window mutes the phrase without shifting it.
        for (int r = 0; r < int(std::round(repeats)); ++r) {
            for (const Item& it : items) {
                if (it.midi >= 0) {
                    add(part, r * at + it.beat, it.length, it.midi, 0.9f);
                }
            }
        }
        return true;
    }

    // The text describes one bar, which is replayed in each bar of the loop with that bar's chord
    // supplying the pitches.
    bool chordLine(const std::string& text, ScorePart& part) {
        struct Item {
            double beat, length;
            bool whole, rest;
            int index;
        };
        std::vector<Item> items;
        double at = 0.0;
        for (const std::string& token : splitTokens(text)) {
            std::string head;
            double beats = 0;
            Item it{at, 0, false, false, 0};
            bool ok = splitToken(token, head, beats);
            if (ok) {
                it.length = beats;
                it.whole = head == "c";
                it.rest = head == "r";
                if (!it.whole && !it.rest) {
                    char* end = nullptr;
                    it.index = int(std::strtol(head.c_str(), &end, 10));
                    // The whole head must be consumed as a number, so "2x" is refused instead of
                    // being read as 2.
                    ok = end == head.c_str() + head.size() && std::abs(it.index) <= 12;
                }
            }
            if (!ok) {
                return fail(": bad token '" + token +
                            "' (want TONE:BEATS: a chord-tone index, c for the whole chord, r)");
            }
            items.push_back(it);
            at += beats;
        }
        if (!nearly(at, score_.beatsPerBar)) {
            return fail(": holds " + fmt(at) + " beats; a chord line is one bar of " +
                        std::to_string(score_.beatsPerBar));
        }
        for (int bar = 0; bar < score_.bars; ++bar) {
            // Chords cycle, one to a bar: with 4 chords in 8 bars, the fifth bar returns to the
            // first chord.
            const Chord& chord = chords_[size_t(bar) % chords_.size()];
            const double base = double(bar) * score_.beatsPerBar;
            for (const Item& it : items) {
                if (it.rest) {
                    continue;
                }
                // Downbeats a little stronger, so arpeggios have a pulse.
                const float velocity = nearly(it.beat, 0.0) ? 1.0f : 0.85f;
                if (it.whole) {
                    // Tones of a full chord are each played at 0.8 of the usual velocity: 0.8 on
                    // the downbeat, 0.68 elsewhere.
                    for (size_t i = 0; i < chord.intervals.size(); ++i) {
                        add(part, base + it.beat, it.length, chord.tone(int(i), octave_),
                            velocity * 0.8f);
                    }
                } else {
                    add(part, base + it.beat, it.length, chord.tone(it.index, octave_), velocity);
                }
            }
        }
        return true;
    }

    // One bar of drum cells, repeated through the loop. Spaces and "|" are only for reading and
    // take no time.
    bool steps(const std::string& text, ScorePart& part) {
        std::string cells;
        for (char c : text) {
            if (c == 'x' || c == 'o' || c == '.') {
                cells.push_back(c);
            } else if (c != ' ' && c != '|') {
                return fail(std::string(": bad step '") + c + "' (want x, o or .)");
            }
        }
        if (cells.empty()) {
            return fail(": empty");
        }
        // The number of cells sets the grid: in a bar of 4 beats, 8 cells are half a beat each and
        // 12 are triplets of a third.
        const double step = double(score_.beatsPerBar) / double(cells.size());
        for (int bar = 0; bar < score_.bars; ++bar) {
            for (size_t i = 0; i < cells.size(); ++i) {
                if (cells[i] != '.') {
                    // Pitch 0 is a filler, since percussion ignores both pitch and length.
                    add(part, bar * score_.beatsPerBar + double(i) * step, step, 0,
                        cells[i] == 'x' ? 1.0f : 0.55f);
                }
            }
        }
        return true;
    }

    // Held by reference, like the chords and the error text, so these must outlive the reader.
    const SoundScore& score_;
    const std::vector<Chord>& chords_;
    std::string where_;
    std::string& error_;
    int octave_ = 3;
    int firstBar_ = 1, lastBar_ = 1;
};

}  // namespace

// Splits a symbol into root and quality: "F#m7" gives F# and "m7", a bare "C" has the empty
// quality and is major. The outputs are written only on success.
bool parseChord(const std::string& symbol, int& root, std::vector<int>& intervals) {
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}},   {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},     {"add9", {0, 4, 7, 14}}, {"madd9", {0, 3, 7, 14}},
        {"6", {0, 4, 7, 9}},     {"m6", {0, 3, 7, 9}},    {"dim", {0, 3, 6}},
    };
    int midi = 0;
    size_t len = symbol.size() >= 2 && (symbol[1] == '#' || symbol[1] == 'b') ? 2 : 1;
    // The empty test must come first, as substr(len) below would throw on an empty symbol. The "4"
    // is there because parseNoteName expects an octave; the % 12 drops it again.
    if (symbol.empty() || !parseNoteName(symbol.substr(0, len) + "4", midi)) {
        return false;
    }
    auto it = kQualities.find(symbol.substr(len));
    if (it == kQualities.end()) {
        return false;
    }
    root = midi % 12;
    intervals = it->second;
    return true;
}

// Builds the score in dependency order: bar count and metre first, then the chords that must
// divide the bars, then the parts that are expanded against both. The score is reset on entry and
// may be half filled after a failure, so use it only when this returns true.
bool parseScore(const std::string& jsonText, SoundScore& score, std::string& error) {
    score = SoundScore{};
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    const json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    if (!checkKeys(doc,
                   {"title", "key", "mood", "tempo", "beatsPerBar", "bars", "chords", "lowpass",
                    "reverb", "delay", "parts", "comment"},
                   "", error)) {
        return false;
    }
    // Presence is settled here because indexing a const JSON object with a missing key is
    // undefined, and the code below indexes chords and parts directly.
    if (!doc.contains("tempo") || !doc.contains("bars") || !doc.contains("chords") ||
        !doc.contains("parts")) {
        error = "needs tempo, bars, chords and parts";
        return false;
    }
    // Whole-number fields are read as doubles and cut down, so 4.5 beats per bar becomes 4.
    double beatsPerBar = score.beatsPerBar, bars = 0;
    if (!readNumber(doc, "tempo", 30, 240, score.tempo, "", error) ||
        !readNumber(doc, "beatsPerBar", 2, 8, beatsPerBar, "", error) ||
        !readNumber(doc, "bars", 1, 64, bars, "", error) ||
        !readNumber(doc, "lowpass", 500, 20000, score.lowpassHz, "", error)) {
        return false;
    }
    score.beatsPerBar = int(beatsPerBar);
    score.bars = int(bars);
    if (doc.contains("reverb")) {
        const json& r = doc["reverb"];
        if (!r.is_object() || !checkKeys(r, {"size", "damp"}, "reverb.", error) ||
            !readFloat(r, "size", 0, 1, score.reverbSize, "reverb.", error) ||
            !readFloat(r, "damp", 0, 1, score.reverbDamp, "reverb.", error)) {
            // The helpers write their own message, so an empty one means the value was not an
            // object. This relies on error being empty when parseScore is called.
            if (error.empty()) {
                error = "reverb: expected an object";
            }
            return false;
        }
    }
    if (doc.contains("delay")) {
        const json& d = doc["delay"];
        if (!d.is_object() || !checkKeys(d, {"beats", "feedback"}, "delay.", error) ||
            !readNumber(d, "beats", 0.125, 4, score.delayBeats, "delay.", error) ||
            !readFloat(d, "feedback", 0, 0.8, score.delayFeedback, "delay.", error)) {
            if (error.empty()) {
                error = "delay: expected an object";
            }
            return false;
        }
    }
    if (!doc["chords"].is_string()) {
        error = "chords: expected text like \"Am F C G\"";
        return false;
    }
    std::vector<Chord> chords;
    for (const std::string& symbol : splitTokens(doc["chords"].get<std::string>())) {
        // Bar lines between chords are decoration; each symbol is one bar with or without them.
        if (symbol == "|") {
            continue;
        }
        Chord c;
        if (!parseChord(symbol, c.root, c.intervals)) {
            error = "chords: unknown chord '" + symbol + "'";
            return false;
        }
        chords.push_back(c);
    }
    // The empty test also guards the modulo against zero. Eight bars accept 1, 2, 4 or 8 chords.
    if (chords.empty() || score.bars % int(chords.size()) != 0) {
        error = "chords: " + std::to_string(chords.size()) + " chords do not divide " +
                std::to_string(score.bars) + " bars";
        return false;
    }
    if (!doc["parts"].is_array() || doc["parts"].empty()) {
        error = "parts: expected a list of parts";
        return false;
    }
    for (size_t i = 0; i < doc["parts"].size(); ++i) {
        ScorePart part;
        // A fresh reader for each entry, so the octave, bar window and error prefix of one part
        // cannot leak into the next.
        PartReader reader(score, chords, "parts[" + std::to_string(i) + "]", error);
        if (!reader.read(doc["parts"][i], part)) {
            return false;
        }
        score.parts.push_back(std::move(part));
    }
    return true;
}

}  // namespace eng::sound
