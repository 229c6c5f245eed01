// UTF-8 <-> UTF-16 conversion for label text: files and the host give UTF-8, labels index
// UTF-16 code units (one per character for everything our fonts can draw).
#pragma once

#include <string>
#include <string_view>

namespace eng {

// Every byte that does not start a complete, shortest-form sequence of a scalar value
// (stray continuation bytes, truncated or overlong sequences, encoded surrogates, values above
// U+10FFFF, bytes F5..FF) becomes one U+FFFD and decoding goes on at the next byte, so the
// output never loses the text around a bad byte. *ok is false when that happened. A byte
// order mark is kept as U+FEFF; callers reading files strip it themselves.
std::u16string utf8ToUtf16(std::string_view utf8, bool* ok = nullptr);

// Surrogate pairs become one 4-byte sequence; an unpaired surrogate becomes U+FFFD (EF BF BD)
// and *ok is false.
std::string utf16ToUtf8(std::u16string_view utf16, bool* ok = nullptr);

}  // namespace eng
