#include "tools/bake/lib/DialogArt.h"

namespace eng::bake {

void addDialogArt(ArtRegistry&) {}

}  // namespace eng::bake
