// The bake steps that make every sound of the game from assets/sounds/: one step per sound
// ("sound:<name>") and one for the catalogue "sounds.plist" that maps ids to files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/bake/lib/BakeStep.h"
#include "tools/bake/lib/SoundDsp.h"
#include "tools/bake/lib/SoundWav.h"

namespace eng::bake {

// One line of assets/sounds/catalog.json: an id, the output path the game loads, and where the
// sound comes from: a music score (a path under src) or an effect recipe (a name). The file's
// extension picks its format: .ogg (Ogg Vorbis, what the game ships) or .wav (16-bit PCM).
struct SoundEntry {
    int id = 0;
    std::string file;    // "sounds/se_tap.ogg", relative to out
    std::string music;   // "sounds/stage.json", relative to src; empty for effects
    std::string effect;  // "tap"; empty for music
    bool loops = false;  // music, and the looping effects: they must join without a seam
};

constexpr const char* kSoundCatalog = "sounds/catalog.json";

// Checks the whole catalogue (unique ids and files, .ogg or .wav under sounds/, exactly one
// source, known recipes). On a fault: false and a message naming the entry.
bool parseSoundCatalog(const std::string& jsonText, std::vector<SoundEntry>& entries,
                       std::string& error);

// The engine's id -> file catalogue, keys in decimal.
std::string soundCatalogPlist(const std::vector<SoundEntry>& entries);

// Renders one entry: music in stereo, effects in mono, 44100 Hz. `scoreJson` is the score's text
// for music entries and ignored for effects.
bool renderSound(const SoundEntry& entry, const std::string& scoreJson,
                 std::vector<eng::sound::Mono>& channels, std::string& error);

// The file's bytes in the format its name asks for.
bool encodeSound(const SoundEntry& entry, const std::vector<eng::sound::Mono>& channels,
                 std::string& bytes, std::string& error);

// What the player will hear, read back from the encoded bytes and checked: an effect at the
// effects' loudness (within its tolerance) and unclipped, a loop without a seam. "" when good.
std::string checkSoundFile(const SoundEntry& entry, const std::string& bytes);

BakeStepList makeSoundSteps(const std::filesystem::path& srcDir);

}  // namespace eng::bake
