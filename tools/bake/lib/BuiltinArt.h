// The art routines the game's sheets are drawn with: every set of BasicArt.h, MenuArt.h,
// PlayArt.h, DialogArt.h, CollectionArt.h and CharacterArt.h in one registry. It sits above
// those sets, which know only the registry they add to.
#pragma once

#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

// Built once; read-only afterwards, so steps on worker threads may share it.
const ArtRegistry& builtinArt();

}  // namespace eng::bake
