// 16-bit PCM WAV files: what the synthesiser writes for the mixer, and a strict reader so the
// tests (and anyone checking a bake) can look inside again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng::sound {

struct SoundPcm {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved: L R L R ... for stereo

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// The canonical 44-byte RIFF header (fmt chunk of 16 bytes, then data); nothing else, so the
// same samples always give the same bytes.
std::string encodeWav(const SoundPcm& pcm);

// Reads back what encodeWav writes (and other plain PCM16 files: unknown chunks are skipped).
// False with a one-line reason in `error` for anything else: wrong magic, not PCM, not 16-bit,
// a data chunk longer than the file.
bool decodeWav(const std::string& bytes, SoundPcm& pcm, std::string& error);

}  // namespace eng::sound
