// FNV-1a 64 as published: offset basis 0xcbf29ce484222325, prime 0x100000001b3.
#include "tools/bake/lib/ContentHash.h"

#include <cstdio>

namespace eng::bake {

// Folds bytes one at a time into a running 64-bit state, so order matters and several add() calls
// equal one call on the joined bytes. addField() hashes "ab" as "2:ab", which keeps field borders
// distinct.
void ContentHash::add(std::string_view bytes) {
    for (unsigned char c : bytes) {
        state_ ^= c;
        state_ *= 0x100000001b3ull;
    }
}

void ContentHash::addField(std::string_view bytes) {
    std::string length = std::to_string(bytes.size()) + ":";
    add(length);
    add(bytes);
}

std::string ContentHash::hex() const {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(state_));
    return buffer;
}

}  // namespace eng::bake
