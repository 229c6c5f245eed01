// How fast the text box types a line. A Japanese or Chinese character carries about a word, so
// it keeps a tenth of a second; a letter of an alphabet carries a fraction of one and comes at
// thirty a second, the pace at which an English line reads as it is typed.
#pragma once

#include <string_view>
#include <vector>

namespace TypingPace {

constexpr float kWideStep = 0.1f;         // CJK characters, kana, hangul, full-width forms
constexpr float kLetterStep = 1.0f / 30;  // everything else: letters, digits, spaces, breaks

// The time slot of one UTF-16 unit of a label's text.
float stepOf(char16_t unit);

// When each UTF-16 index of `text` shows, counted from the start of the line: the sum of the
// slots of the indices before it (so the first shows at once).
std::vector<float> revealTimes(std::u16string_view text);

}  // namespace TypingPace
