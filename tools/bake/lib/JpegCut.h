// Cuts a rectangle of whole 8 x 8 blocks out of a baked JPEG without decoding it: the quantised
// coefficients are copied as they are, so every pixel of the cut decodes exactly as it did in
// the whole picture. The stage photographs are encoded on shared pages and cut out one by one,
// so each stage decodes its own photograph, pixel for pixel the one the answers were measured on.
#pragma once

#include <string>

namespace eng::bake {

struct JpegCut {
    std::string bytes;
    int x = 0, y = 0;           // where the cut starts in the whole picture (multiples of 8)
    int width = 0, height = 0;  // its size in pixels
};

// The smallest cut of whole blocks that covers x, y, w, h of `jpeg` (a baseline JPEG without
// colour subsampling, as encodeJpeg writes it). False with `error` set when the picture is not
// such a JPEG or the rectangle is not inside it.
bool cutJpegBlocks(const std::string& jpeg, int x, int y, int w, int h, JpegCut& cut,
                   std::string& error);

}  // namespace eng::bake
