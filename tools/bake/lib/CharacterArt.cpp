#include "tools/bake/lib/CharacterArt.h"

namespace eng::bake {

void addCharacterArt(ArtRegistry&) {}

}  // namespace eng::bake
