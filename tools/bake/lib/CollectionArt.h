// Art routines of the collection screens, drawn with cairo for their sprite sheets.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

void addCollectionArt(ArtRegistry& registry);

}  // namespace eng::bake
