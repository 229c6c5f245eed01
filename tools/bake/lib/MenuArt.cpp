#include "tools/bake/lib/MenuArt.h"

namespace eng::bake {

void addMenuArt(ArtRegistry&) {}

}  // namespace eng::bake
