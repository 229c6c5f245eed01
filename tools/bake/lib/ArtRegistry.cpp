// The registry's table and the built-in set.
#include "tools/bake/lib/ArtRegistry.h"

#include "tools/bake/lib/BasicArt.h"
#include "tools/bake/lib/CharacterArt.h"
#include "tools/bake/lib/CollectionArt.h"
#include "tools/bake/lib/DialogArt.h"
#include "tools/bake/lib/MenuArt.h"
#include "tools/bake/lib/PlayArt.h"

namespace eng::bake {

// Fills one shared table of drawing routines on first use and looks them up by name. The static
// initialiser runs once even if several threads arrive together, and the add calls run in order,
// so a later group wins a name clash.
const ArtRegistry& ArtRegistry::builtin() {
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

void ArtRegistry::add(const std::string& name, ArtFunction function) {
    functions_[name] = std::move(function);
}

// Gives null for an unknown name. The pointer leads into the map, so it must not outlive the
// registry.
const ArtFunction* ArtRegistry::find(const std::string& name) const {
    auto it = functions_.find(name);
    return it == functions_.end() ? nullptr : &it->second;
}

std::vector<std::string> ArtRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, fn] : functions_) {
        out.push_back(name);
    }
    return out;
}

}  // namespace eng::bake
