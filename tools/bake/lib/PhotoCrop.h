// The part of a large photograph that a stage shows, cut out and scaled to the play picture.
#pragma once

#include "tools/bake/lib/Photo.h"

#include <string>

namespace eng::bake {

// Decodes `file` (PNG or JPEG), cuts crop = {x, y, width, height} (source pixels, inside the
// picture) and scales it to width x height with cairo's area-averaging filter. False with
// `error` naming the file when it cannot be read or the crop does not lie inside it.
bool cropPhoto(const std::string& file, const double crop[4], int width, int height, Photo& out,
               std::string& error);

}  // namespace eng::bake
