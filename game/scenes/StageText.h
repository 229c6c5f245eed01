// Settings texts that carry a stage number ("First share of photo %d"). They are content, not
// code: only "%d" (the number) and "%%" are read; any other conversion is shown as written and
// logged, never handed to printf.
#pragma once

#include <string>

namespace StageText {

std::string format(const std::string& text, int stage);

}  // namespace StageText
