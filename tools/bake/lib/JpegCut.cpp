// The cut works on libjpeg's coefficient arrays: read the whole picture's, make a destination
// with the same quantisation tables and the cut's size, and copy the block rows across.
#include "tools/bake/lib/JpegCut.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace eng::bake {

namespace {

// With 1x1 sampling a block covers 8 x 8 pixels in each component, so one set of block indices
// serves them all.
constexpr int kBlock = DCTSIZE;  // 8

// `mgr` has to stay the first member: libjpeg hands back only a pointer to it, and onCutError
// casts that pointer to the whole struct.
struct CutError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return, so this saves the text and jumps back into
// cutBlocks.
void onCutError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<CutError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Kept free of C++ objects with destructors between setjmp and the last libjpeg call.
bool cutBlocks(const unsigned char* in, unsigned long inSize, int x, int y, int w, int h,
               unsigned char** out, unsigned long* outSize, int* cutX, int* cutY, int* cutW,
               int* cutH, char* message) {
    jpeg_decompress_struct src;
    jpeg_compress_struct dst;
    CutError srcErr;
    CutError dstErr;
    src.err = jpeg_std_error(&srcErr.mgr);
    srcErr.mgr.error_exit = onCutError;
    dst.err = jpeg_std_error(&dstErr.mgr);
    dstErr.mgr.error_exit = onCutError;
    bool haveDst = false;
    if (setjmp(srcErr.jump) || setjmp(dstErr.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s",
                      srcErr.message[0] ? srcErr.message : dstErr.message);
        if (haveDst) {
            jpeg_destroy_compress(&dst);
        }
        jpeg_destroy_decompress(&src);
        return false;
    }
    // The error branch above picks whichever message is not empty, so both start out empty.
    srcErr.message[0] = dstErr.message[0] = '\0';
    jpeg_create_decompress(&src);
    jpeg_mem_src(&src, in, inSize);
    jpeg_read_header(&src, TRUE);
    const int width = static_cast<int>(src.image_width);
    const int height = static_cast<int>(src.image_height);
    bool plain = src.progressive_mode == FALSE;
    for (int c = 0; c < src.num_components; ++c) {
        plain = plain && src.comp_info[c].h_samp_factor == 1 && src.comp_info[c].v_samp_factor == 1;
    }
    if (!plain || x < 0 || y < 0 || w < 1 || h < 1 || x + w > width || y + h > height) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s",
                      plain ? "the rectangle is not inside the picture"
                            : "not a baseline JPEG without colour subsampling");
        jpeg_destroy_decompress(&src);
        return false;
    }
    // The start rounds down and the end rounds up to whole blocks. For x = 13, w = 10: bx = 1 and
    // bw = (23 + 7) / 8 - 1 = 2, so the cut spans pixels 8 to 23. In a picture 20 wide, x = 13, w
    // = 7 also gives two blocks, but the width is clamped to 20 - 8 = 12.
    const int bx = x / kBlock, by = y / kBlock;
    const int bw = (x + w + kBlock - 1) / kBlock - bx;
    const int bh = (y + h + kBlock - 1) / kBlock - by;
    *cutX = bx * kBlock;
    *cutY = by * kBlock;
    *cutW = std::min(bw * kBlock, width - *cutX);
    *cutH = std::min(bh * kBlock, height - *cutY);

    // The destination's arrays come from the source's memory manager, requested before
    // jpeg_read_coefficients realises them.
    jvirt_barray_ptr cutArrays[MAX_COMPONENTS];
    for (int c = 0; c < src.num_components; ++c) {
        // FALSE skips zeroing, since the loop below writes each block row in full.
        cutArrays[c] = (*src.mem->request_virt_barray)(
            reinterpret_cast<j_common_ptr>(&src), JPOOL_IMAGE, FALSE, static_cast<JDIMENSION>(bw),
            static_cast<JDIMENSION>(bh), 1);
    }
    jvirt_barray_ptr* whole = jpeg_read_coefficients(&src);
    for (int c = 0; c < src.num_components; ++c) {
        for (int row = 0; row < bh; ++row) {
            JBLOCKARRAY from =
                (*src.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&src), whole[c],
                                               static_cast<JDIMENSION>(by + row), 1, FALSE);
            JBLOCKARRAY to =
                (*src.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&src), cutArrays[c],
                                               static_cast<JDIMENSION>(row), 1, TRUE);
            // Coefficient arrays hold absolute DC values, not differences between neighbours, so
            // blocks can be moved freely; the encoder works out new differences.
            std::memcpy(to[0], from[0] + bx, sizeof(JBLOCK) * static_cast<size_t>(bw));
        }
    }

    jpeg_create_compress(&dst);
    haveDst = true;
    jpeg_mem_dest(&dst, out, outSize);
    // This also copies the source's dimensions, so the cut's size must be set after it.
    jpeg_copy_critical_parameters(&src, &dst);
    dst.image_width = static_cast<JDIMENSION>(*cutW);
    dst.image_height = static_cast<JDIMENSION>(*cutH);
    // Builds Huffman tables for the cut's own coefficients; this is lossless and leaves the pixels
    // alone.
    dst.optimize_coding = TRUE;
    jpeg_write_coefficients(&dst, cutArrays);
    // The coefficients are encoded here, read from arrays that `src` owns, so `src` must be
    // finished only afterwards.
    jpeg_finish_compress(&dst);
    jpeg_destroy_compress(&dst);
    jpeg_finish_decompress(&src);
    jpeg_destroy_decompress(&src);
    return true;
}

}  // namespace

// On failure `cut.bytes` is left as it was, but the position and size may already have been
// overwritten.
bool cutJpegBlocks(const std::string& jpeg, int x, int y, int w, int h, JpegCut& cut,
                   std::string& error) {
    // A null buffer makes libjpeg allocate one with malloc, which the caller must free.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok =
        cutBlocks(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), x, y, w, h,
                  &out, &outSize, &cut.x, &cut.y, &cut.width, &cut.height, message);
    if (ok) {
        cut.bytes.assign(reinterpret_cast<const char*>(out), outSize);
    } else {
        error = message;
    }
    std::free(out);
    return ok;
}

}  // namespace eng::bake
