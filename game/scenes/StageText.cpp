#include "game/scenes/StageText.h"

#include "engine/base/Log.h"

namespace StageText {

std::string format(const std::string& text, std::initializer_list<int> numbers) {
    std::string out;
    out.reserve(text.size() + 4);
    const int* next = numbers.begin();
    bool odd = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const char after = i + 1 < text.size() ? text[i + 1] : '\0';
        if (after == 'd' && numbers.size() > 0) {
            // Past the last number the last one again: a stage text may name its stage twice.
            out += std::to_string(next != numbers.end() ? *next++ : *(numbers.end() - 1));
            ++i;
        } else if (after == '%') {
            out += '%';
            ++i;
        } else {
            out += '%';  // kept as written
            odd = true;
        }
    }
    if (odd) {
        eng::log("StageText: '%s' has a conversion other than %%d; shown as written", text.c_str());
    }
    return out;
}

}  // namespace StageText
