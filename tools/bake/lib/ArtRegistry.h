// Named drawing routines that sheet manifests refer to ("draw": "button"): the game's art is
// C++ code drawn with cairo, reviewed like code, baked into sprite sheets.
#pragma once

#include "tools/bake/lib/ArtParams.h"

#include <cairo.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng::bake {

// Draws one frame on a cleared (transparent) surface of params.width() x params.height(),
// origin at the top-left, y down. Faults go to params.error().
using ArtFunction = std::function<void(cairo_t*, const ArtParams&)>;

class ArtRegistry {
public:
    // Bump when any built-in routine (BuiltinArt.h) draws differently: it is part of every
    // sheet step's version, so all sheets rebake.
    static constexpr const char* kVersion = "8";

    // A second routine with the same name replaces the first.
    void add(const std::string& name, ArtFunction function);
    const ArtFunction* find(const std::string& name) const;
    std::vector<std::string> names() const;  // sorted

private:
    std::map<std::string, ArtFunction> functions_;
};

}  // namespace eng::bake
