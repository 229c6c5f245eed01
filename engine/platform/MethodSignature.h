// A host method's type signature such as "(Ljava/lang/String;I)V", parsed so that a call whose
// arguments do not fit is stopped here instead of taking the host app down.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace eng {

struct MethodSignature {
    std::vector<std::string> params;  // one descriptor each: "I", "Ljava/lang/String;", "[B"
    std::string result;               // "V" for none

    // nullopt for anything that is not a complete, well-formed signature.
    static std::optional<MethodSignature> parse(const std::string& text);

    // Why `args` cannot be passed for these parameters; empty when they fit. Numbers may widen
    // (an int for a float), an object parameter takes any value or null, a String takes only a
    // string or null, an array only a vector or null.
    std::string mismatch(const ValueVector& args) const;
};

}  // namespace eng
