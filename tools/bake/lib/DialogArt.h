// Art routines of the dialog screens, drawn with cairo for their sprite sheets.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

void addDialogArt(ArtRegistry& registry);

}  // namespace eng::bake
