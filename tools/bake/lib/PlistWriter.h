// Writes XML property lists the engine's reader takes back: keys sorted, two-space indent, no
// dates, so the same Value always gives the same bytes.
#pragma once

#include "engine/base/Value.h"

#include <string>

namespace eng::bake {

// Ints become <integer>, floats and doubles <real> (shortest text), bools <true/>/<false/>,
// null an empty <string/>. Text is XML-escaped.
std::string writePlist(const ValueMap& root);

}  // namespace eng::bake
