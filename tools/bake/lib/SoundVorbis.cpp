// libvorbisenc for writing (pages flushed as they fill, the last with the end-of-stream mark, so
// the stream holds exactly the samples given) and libvorbisfile over the bytes in memory for
// reading them back.
#include "tools/bake/lib/SoundVorbis.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace eng::sound {

namespace {

// Every page the stream has ready, appended to the file's bytes.
void drain(ogg_stream_state& stream, std::string& bytes, bool flush) {
    ogg_page page;
    // Flushing forces out a page that is only partly filled, while pageout waits until enough data
    // has gathered. The page points into memory the stream owns, so both halves are copied before
    // the next call can reuse it.
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        bytes.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }
}

// Reading from a string for vorbisfile.
struct Reader {
    // Borrowed, so the string must outlive the OggVorbis_File that reads through it.
    const std::string* bytes;
    // Stays between 0 and the string's size. readBytes relies on that, as its subtraction would
    // wrap otherwise.
    size_t at = 0;
};

size_t readBytes(void* into, size_t size, size_t count, void* source) {
    auto* r = static_cast<Reader*>(source);
    const size_t wanted = size * count;
    // At the end of the string n is 0, which vorbisfile takes as the end of the file.
    const size_t n = std::min(wanted, r->bytes->size() - r->at);
    std::memcpy(into, r->bytes->data() + r->at, n);
    r->at += n;
    // Counts whole items, as fread does, not bytes. The test keeps an item size of 0 from dividing
    // by zero.
    return size ? n / size : 0;
}

int seekBytes(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<Reader*>(source);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? ogg_int64_t(r->at)
                                                  : ogg_int64_t(r->bytes->size());
    const ogg_int64_t to = base + offset;
    // A target equal to the size is allowed, because vorbisfile seeks to the end to learn the
    // length. With 100 bytes, SEEK_END with offset 0 lands on 100, while 101 is refused and leaves
    // the cursor where it was.
    if (to < 0 || to > ogg_int64_t(r->bytes->size())) {
        return -1;
    }
    r->at = size_t(to);
    return 0;
}

long tellBytes(void* source) {
    return long(static_cast<Reader*>(source)->at);
}

}  // namespace

bool encodeVorbis(const std::vector<const Mono*>& channels, float quality, int serial,
                  std::string& bytes, std::string& error) {
    bytes.clear();
    if (channels.empty() || channels.size() > 2) {
        error = "Ogg Vorbis files here are mono or stereo";
        return false;
    }
    // The first channel sets the length for both. The copy loop below indexes the second one
    // without a check, so it must be at least as long.
    const size_t frames = channels.front()->size();
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, long(channels.size()), kSampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        error = "the Vorbis encoder refuses quality " + std::to_string(quality);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    // Vorbis fixes this order: identification, comment, then codebooks. A decoder cannot start on
    // audio without all three.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // The headers on pages of their own, as players expect.
    drain(stream, bytes, true);

    constexpr size_t kChunk = 4096;
    size_t done = 0;
    bool end = false;
    while (!end) {
        // 10000 frames go in as 4096, 4096 and 1808. The fourth pass finds a count of 0 and takes
        // the branch that announces the end.
        const size_t count = std::min(kChunk, frames - done);
        if (count > 0) {
            // The encoder lends one float array per channel, so samples are stored channel by
            // channel and not interleaved.
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t c = 0; c < channels.size(); ++c) {
                for (size_t i = 0; i < count; ++i) {
                    buffer[c][i] = std::clamp((*channels[c])[done + i], -1.0f, 1.0f);
                }
            }
            vorbis_analysis_wrote(&dsp, int(count));
            done += count;
        } else {
            // Without this call the encoder would go on waiting for more input, and no packet
            // would carry the end-of-stream mark.
            vorbis_analysis_wrote(&dsp, 0);  // the end of the samples
        }
        // Blocks overlap and vary in size, so one chunk of samples may yield several blocks or
        // none; hence the loop.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is asked for here, because the bitrate stage takes the block and hands out
            // the finished packets below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                drain(stream, bytes, false);
                // Once set, the flag stays set, so a later packet cannot restart the outer loop.
                end = end || packet.e_o_s;
            }
        }
        if (count == 0 && !end) {
            // Nothing more came out after the last samples: the stream is complete.
            end = true;
        }
    }
    // Pushes out whatever is still waiting on a page that never filled.
    drain(stream, bytes, true);

    // Torn down in the reverse order of setup: the block and the encoder state refer to what was
    // made before them, so the info goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool decodeVorbis(const std::string& bytes, std::vector<Mono>& channels, int& sampleRate,
                  std::string& error) {
    Reader reader{&bytes};
    OggVorbis_File file;
    // There is no close callback, since the bytes belong to the caller and nothing needs closing.
    const ov_callbacks callbacks = {readBytes, seekBytes, nullptr, tellBytes};
    // A failed open releases the handle itself, so ov_clear is needed only on the paths after this
    // one.
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    // The info belongs to the open file, so the rate and channel count are copied out before
    // ov_clear.
    const vorbis_info* info = ov_info(&file, -1);
    sampleRate = int(info->rate);
    channels.assign(size_t(info->channels), Mono());
    int section = 0;
    while (true) {
        float** pcm = nullptr;
        // Gives frames per channel, often fewer than the 4096 asked for; 0 is the end and a
        // negative value an error, including a gap in the data. The pcm arrays belong to the
        // library and last only until the next read, so they are copied at once.
        const long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got == 0) {
            break;
        }
        // On this path `channels` keeps whatever was decoded before the fault.
        if (got < 0) {
            ov_clear(&file);
            error = "the Ogg Vorbis stream is damaged";
            return false;
        }
        for (size_t c = 0; c < channels.size(); ++c) {
            channels[c].insert(channels[c].end(), pcm[c], pcm[c] + got);
        }
    }
    ov_clear(&file);
    return true;
}

}  // namespace eng::sound
