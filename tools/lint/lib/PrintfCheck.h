// The rule for texts the game formats with one number (printf-style): exactly one %d and no
// other conversion, so the number lands where it should and nothing reads a missing argument.
#pragma once

#include <string>

namespace eng::lint {

// "" when the text is fine, otherwise what is wrong with it. "%%" is a literal percent sign.
std::string checkOneIntFormat(const std::string& text);

}  // namespace eng::lint
