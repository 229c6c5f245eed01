// Settings texts that carry numbers ("First share of photo %d", a door's price and the player's
// points). They are content, not code: only "%d" (the next number; past the last, the last
// again) and "%%" are read; any other conversion is shown as written and logged, never handed
// to printf.
#pragma once

#include <initializer_list>
#include <string>

namespace StageText {

std::string format(const std::string& text, std::initializer_list<int> numbers);
inline std::string format(const std::string& text, int stage) {
    return format(text, {stage});
}

}  // namespace StageText
