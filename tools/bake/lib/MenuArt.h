// Art routines of the menu screens, drawn with cairo for their sprite sheets.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

void addMenuArt(ArtRegistry& registry);

}  // namespace eng::bake
