// The store's counters (the launch count, the points) go up one at a time. A counter already at
// the largest int (a stored value that large, or larger, loads as that) stays there instead of
// wrapping round to a negative count, and the log says so.
#pragma once

#include <string>

namespace eng {
class Store;
}

namespace StoreCounter {

// Adds one to the integer `key` (absent reads as 0) and returns the new value; does not flush,
// so the caller's group of writes stays one flush.
int addOne(eng::Store& store, const std::string& key);

}  // namespace StoreCounter
