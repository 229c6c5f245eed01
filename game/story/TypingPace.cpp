#include "game/story/TypingPace.h"

namespace TypingPace {

float stepOf(char16_t unit) {
    const bool wide = (unit >= 0x1100 && unit <= 0x11FF) ||  // hangul jamo
                      (unit >= 0x2E80 && unit <= 0x9FFF) ||  // CJK punctuation, kana, ideographs
                      (unit >= 0xA960 && unit <= 0xA97F) ||  // hangul jamo extended
                      (unit >= 0xAC00 && unit <= 0xD7AF) ||  // hangul syllables
                      (unit >= 0xD840 && unit <= 0xD8BF) ||  // the lead of an ideograph beyond
                                                             // the basic plane
                      (unit >= 0xF900 && unit <= 0xFAFF) ||  // compatibility ideographs
                      (unit >= 0xFE30 && unit <= 0xFE4F) ||  // compatibility forms
                      (unit >= 0xFF00 && unit <= 0xFFEF);    // full-width and half-width forms
    return wide ? kWideStep : kLetterStep;
}

std::vector<float> revealTimes(std::u16string_view text) {
    std::vector<float> times;
    times.reserve(text.size());
    // Counted, not summed, so that the thirtieths land on whole frames at 60 frames a second.
    int letters = 0, wide = 0;
    for (char16_t unit : text) {
        times.push_back(static_cast<float>(letters / 30.0 + wide * 0.1));
        if (stepOf(unit) == kWideStep) {
            ++wide;
        } else {
            ++letters;
        }
    }
    return times;
}

}  // namespace TypingPace
