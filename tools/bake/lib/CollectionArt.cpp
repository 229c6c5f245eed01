#include "tools/bake/lib/CollectionArt.h"

namespace eng::bake {

void addCollectionArt(ArtRegistry&) {}

}  // namespace eng::bake
