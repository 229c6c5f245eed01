// Art routines of the character screens, drawn with cairo for their sprite sheets.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

void addCharacterArt(ArtRegistry& registry);

}  // namespace eng::bake
