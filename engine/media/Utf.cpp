// UTF-8 <-> UTF-16 conversion; see Utf.h for how bad input is replaced.
#include "engine/media/Utf.h"

#include <cstdint>

namespace eng {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Continuation bytes have 10 as their top two bits: 0x80 to 0xBF.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the sequence a lead byte starts and the range its FIRST continuation byte may
// take; the narrowed ranges are what rule out overlong forms, surrogates and values above
// U+10FFFF without decoding first. 0 means the byte cannot start a sequence.
struct Lead {
    int length;
    unsigned char low, high;
};

// The tests run in ascending order, and E0, ED and F0 must come before the wider range that would
// swallow them. E0 needs A0 or more, since E0 9F BF would be U+07FF, which fits in two bytes; F4
// stops at 8F because F4 90 would start at U+110000.
Lead classify(unsigned char byte) {
    if (byte < 0x80) {
        return {1, 0, 0};
    }
    // A continuation byte, or C0/C1 (which could only start an overlong form).
    if (byte < 0xC2) {
        return {0, 0, 0};
    }
    if (byte < 0xE0) {
        return {2, 0x80, 0xBF};
    }
    if (byte == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    // ED A0..BF would encode a surrogate.
    if (byte == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (byte < 0xF0) {
        return {3, 0x80, 0xBF};
    }
    if (byte == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (byte < 0xF4) {
        return {4, 0x80, 0xBF};
    }
    if (byte == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

// Above U+FFFF the value is split into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top
// ten bits 0x3D give D83D and low ten bits 0x200 give DE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// Six bits go into each continuation byte and the rest into the lead: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8, bool* ok) {
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    bool clean = true;
    size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        Lead kind = classify(lead);
        if (kind.length == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Checks the length before any continuation byte is read, so a sequence cut off at the end
        // is invalid, not an overrun.
        bool valid = kind.length > 0 && i + kind.length <= utf8.size();
        if (valid) {
            auto first = static_cast<unsigned char>(utf8[i + 1]);
            valid = first >= kind.low && first <= kind.high;
            for (int k = 2; valid && k < kind.length; ++k) {
                valid = isContinuation(static_cast<unsigned char>(utf8[i + k]));
            }
        }
        if (!valid) {
            out.push_back(kReplacement);
            clean = false;
            // Skips only the bad byte, so what follows gets its own chance: E2 41 gives U+FFFD and
            // then "A", while a cut-off E2 82 gives two U+FFFD.
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four.
        char32_t cp = lead & (0x7F >> kind.length);
        for (int k = 1; k < kind.length; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        appendUtf16(out, cp);
        i += kind.length;
    }
    if (ok) {
        *ok = clean;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16, bool* ok) {
    std::string out;
    // Three bytes per unit is the worst case; a surrogate pair needs four for two units.
    out.reserve(utf16.size() * 3);
    bool clean = true;
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The increment consumes the low half, so the loop doesn't see it again as a lone
            // surrogate.
            char32_t low = utf16[++i];
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A high half without its low, or a low half alone. Only this unit is replaced; the
            // next is read normally.
            appendUtf8(out, kReplacement);
            clean = false;
        } else {
            appendUtf8(out, unit);
        }
    }
    if (ok) {
        *ok = clean;
    }
    return out;
}

}  // namespace eng
