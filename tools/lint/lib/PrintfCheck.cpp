// Scans a format text the way printf would, counting conversions.
#include "tools/lint/lib/PrintfCheck.h"

namespace eng::lint {

std::string checkOneIntFormat(const std::string& text) {
    int ints = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        // Flags, width and precision may sit between '%' and the conversion letter.
        size_t j = i + 1;
        while (j < text.size() && std::string("-+ #0123456789.").find(text[j]) != std::string::npos)
            ++j;
        if (j >= text.size())
            return "ends in a lone '%'";
        if (text[j] != 'd' || j != i + 1) {
            return "has the conversion \"" + text.substr(i, j - i + 1) +
                   "\" where only a plain %d may be";
        }
        ++ints;
        i = j;
    }
    if (ints == 0)
        return "has no %d for its number";
    if (ints > 1)
        return "has " + std::to_string(ints) + " %d where exactly one may be";
    return "";
}

}  // namespace eng::lint
