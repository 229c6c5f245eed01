// Little-endian RIFF/WAVE writing and reading by hand: the format is tiny and a library would
// add a dependency the baker does not otherwise need.
#include "tools/bake/lib/SoundWav.h"

namespace eng::sound {

namespace {

void put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 44100 is 0xAC44 and goes out as 44 AC 00 00.
        out.push_back(char((v >> (8 * i)) & 0xff));
    }
}

uint32_t get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one. The caller must
    // have checked that four bytes exist at `at`.
    for (int i = 3; i >= 0; --i) {
        // Going through uint8_t matters where char is signed: a byte such as 0xAC would otherwise
        // turn negative and set all the higher bits.
        v = (v << 8) | uint8_t(b[at + size_t(i)]);
    }
    return v;
}

uint16_t get16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

}  // namespace

std::string encodeWav(const SoundPcm& pcm) {
    const uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
    const uint16_t channels = uint16_t(pcm.channels);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own id and size field, 8 of the 44 header bytes. Two stereo
    // frames are 8 data bytes, so 44 is written here, with a block align of 4 below.
    put32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, uint32_t(pcm.sampleRate));
    put32(out, uint32_t(pcm.sampleRate) * channels * 2);  // byte rate
    put16(out, uint16_t(channels * 2));                   // block align
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (int16_t s : pcm.samples) {
        // The cast keeps the two's complement bits, so -1 is stored as FF FF and decodeWav's cast
        // back to int16_t restores it.
        put16(out, uint16_t(s));
    }
    return out;
}

bool decodeWav(const std::string& bytes, SoundPcm& pcm, std::string& error) {
    // Clears results from an earlier call. A later failure can still leave the channel count and
    // rate filled in.
    pcm = SoundPcm{};
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t at = 12;
    // Needs a whole 8-byte chunk header; fewer bytes left at the end are ignored.
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = get32(bytes, at + 4);
        const size_t body = at + 8;
        // Compared with the room left instead of adding size to body. The loop condition has
        // already ensured that body is within the file, so the subtraction cannot wrap.
        if (size > bytes.size() - body) {
            error = "chunk '" + id + "' runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            // Longer fmt chunks are accepted and their extra bytes ignored; the fields read below
            // end at byte 16.
            if (size < 16) {
                error = "fmt chunk too short";
                return false;
            }
            const uint16_t format = get16(bytes, body);
            pcm.channels = get16(bytes, body + 2);
            pcm.sampleRate = int(get32(bytes, body + 4));
            const uint16_t blockAlign = get16(bytes, body + 12);
            const uint16_t bits = get16(bytes, body + 14);
            if (format != 1) {
                error = "not PCM (format " + std::to_string(format) + ")";
                return false;
            }
            if (bits != 16) {
                error = "not 16-bit (" + std::to_string(bits) + " bits)";
                return false;
            }
            // Ruling out 0 channels here also protects the remainder taken in the data branch from
            // dividing by zero.
            if (pcm.channels < 1 || blockAlign != pcm.channels * 2) {
                error = "bad channel count or block align";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "data chunk before fmt chunk";
                return false;
            }
            // A stereo frame is 4 bytes, so 8 bytes pass and 10 are refused.
            if (size % (2u * uint32_t(pcm.channels)) != 0) {
                error = "data size is not a whole number of frames";
                return false;
            }
            pcm.samples.resize(size / 2);
            for (size_t i = 0; i < pcm.samples.size(); ++i) {
                pcm.samples[i] = int16_t(get16(bytes, body + 2 * i));
            }
            // The first data chunk ends the reading; anything after it is not looked at.
            return true;
        }
        // A 5-byte chunk whose body starts at 20 puts the next header at 26.
        at = body + size + (size & 1);  // chunks are padded to even length
    }
    error = haveFormat ? "no data chunk" : "no fmt chunk";
    return false;
}

}  // namespace eng::sound
