// Ogg Vorbis files for the game's music and effects: a tenth the size of the 16-bit WAV files, and
// the mixer plays them. The encoder writes no time or host data, so the same samples give the
// same bytes; a reader decodes them back for the bake's own checks and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bake/lib/SoundDsp.h"

namespace eng::sound {

// Variable bit rate quality, -0.1 ... 1 (libvorbis's scale): 0.4 is about 110 kbit/s for
// stereo music, transparent for the game's synthesised sounds.
constexpr float kVorbisQuality = 0.4f;

// Encodes 44100 Hz channels (1 or 2, the same length; samples beyond +-1 are clipped) into one
// logical stream with the serial number `serial`. False with `error` set on an encoder fault.
bool encodeVorbis(const std::vector<const Mono*>& channels, float quality, int serial,
                  std::string& bytes, std::string& error);

// Decodes a whole Ogg Vorbis file. False with a one-line reason for anything that is not one.
bool decodeVorbis(const std::string& bytes, std::vector<Mono>& channels, int& sampleRate,
                  std::string& error);

}  // namespace eng::sound
