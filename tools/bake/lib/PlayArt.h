// Art routines of the play screens, drawn with cairo for their sprite sheets.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

void addPlayArt(ArtRegistry& registry);

}  // namespace eng::bake
