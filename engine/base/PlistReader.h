// Turns XML property list text into a Value; FileUtils builds its plist readers on it.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Value.h"

namespace eng {

class PlistReader {
public:
    // Parses a whole property list. On a fault that spoils the document it returns false, leaves
    // root null and logs one line naming nameForLog and the fault. Unknown elements are skipped
    // (with one line for the whole document) and do not make it fail.
    static bool parse(const char* data, size_t size, const std::string& nameForLog, Value& root);

    // Containers nested deeper than this are refused rather than risk the stack.
    static constexpr int kMaxDepth = 200;
};

}  // namespace eng
