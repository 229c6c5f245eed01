/*
 * Reads a stored integer, tests it against the int limit and writes the result back.
 */
#include "game/state/StoreCounter.h"

#include <limits>

#include "engine/base/Log.h"
#include "engine/store/Store.h"

namespace StoreCounter {

int addOne(eng::Store& store, const std::string& key) {
    constexpr int kMost = std::numeric_limits<int>::max();
    const int value = store.getIntegerForKey(key, 0);
    // The test comes before the addition, since signed overflow is undefined behaviour.
    if (value >= kMost) {
        eng::log("store: %s is at its largest value (%d) and stays there", key.c_str(), kMost);
        store.setIntegerForKey(key, kMost);
        return kMost;
    }
    store.setIntegerForKey(key, value + 1);
    return value + 1;
}

}  // namespace StoreCounter
