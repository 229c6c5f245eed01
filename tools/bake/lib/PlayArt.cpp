#include "tools/bake/lib/PlayArt.h"

namespace eng::bake {

void addPlayArt(ArtRegistry&) {}

}  // namespace eng::bake
