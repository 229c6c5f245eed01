// A 64-bit FNV-1a hash of everything a step's outputs depend on. Not cryptographic: it only
// has to notice that a source or a step's code changed between two bakes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eng::bake {

class ContentHash {
public:
    void add(std::string_view bytes);
    // Adds the length too, so ("ab", "c") and ("a", "bc") hash differently.
    void addField(std::string_view bytes);
    uint64_t value() const { return state_; }
    std::string hex() const;  // 16 lowercase hex digits

private:
    uint64_t state_ = 0xcbf29ce484222325ull;
};

}  // namespace eng::bake
