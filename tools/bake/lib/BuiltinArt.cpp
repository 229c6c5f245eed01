/*
 * Gathers the six art sets into one registry on the first call and returns that same object ever
 * after.
 */
#include "tools/bake/lib/BuiltinArt.h"

#include "tools/bake/lib/BasicArt.h"
#include "tools/bake/lib/CharacterArt.h"
#include "tools/bake/lib/CollectionArt.h"
#include "tools/bake/lib/DialogArt.h"
#include "tools/bake/lib/MenuArt.h"
#include "tools/bake/lib/PlayArt.h"

namespace eng::bake {

const ArtRegistry& builtinArt() {
    // C++ runs a local static's initialiser once, so threads racing to the first call wait until
    // the registry is full.
    static const ArtRegistry registry = [] {
        ArtRegistry r;
        addBasicArt(r);
        addMenuArt(r);
        addPlayArt(r);
        addDialogArt(r);
        addCollectionArt(r);
        addCharacterArt(r);
        return r;
    }();
    return registry;
}

}  // namespace eng::bake
