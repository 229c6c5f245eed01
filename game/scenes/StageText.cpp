/*
 * Copies the text in one pass and replaces the few conversions it knows, so "100%% of %d" with
 * stage 7 becomes "100% of 7".
 */
#include "game/scenes/StageText.h"

#include "engine/base/Log.h"

namespace StageText {

std::string format(const std::string& text, int stage) {
    std::string out;
    out.reserve(text.size() + 4);
    bool odd = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A '%' at the very end has no next character; the '\0' sends it to the branch that keeps
        // it.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == 'd') {
            out += std::to_string(stage);
            ++i;
        } else if (next == '%') {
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
