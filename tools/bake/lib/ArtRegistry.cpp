// The registry's table.
#include "tools/bake/lib/ArtRegistry.h"

namespace eng::bake {

// Keeps drawing routines in a map keyed by name, which replaces on a repeated add, gives null for
// an unknown lookup and lists names in order.
void ArtRegistry::add(const std::string& name, ArtFunction function) {
    functions_[name] = std::move(function);
}

// The pointer leads into the map: adding other names leaves it valid, re-adding this name changes
// what it calls.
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
