// One value in the persistent store, and a batch of changes waiting for the next flush.
// The store keeps the type a value was set with and converts only when it is read.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace eng {

struct StoreValue {
    enum class Type { Bool, Integer };

    Type type = Type::Integer;
    int value = 0;

    bool operator==(const StoreValue&) const = default;
};

using StoreValues = std::map<std::string, StoreValue, std::less<>>;

// A key mapped to nullopt is a deletion. Sorted, so every flush writes in the same order.
using StoreChanges = std::map<std::string, std::optional<StoreValue>, std::less<>>;

}  // namespace eng
