// UTF-8 <-> UTF-16: what labels get from text files, including broken bytes.
#include "engine/media/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the conversion between UTF-8 and UTF-16 in both directions. The shared table drives two
// tests: one decodes every row and compares both the text and the success flag, the other takes
// the rows marked ok and encodes them back to the same bytes. A row marked ok must therefore be
// reversible. Unpaired surrogates have a table of their own, because they are errors in the UTF-16
// input.
struct Utf8Case {
    const char* label;
    std::string utf8;
    std::u16string utf16;
    bool ok;
};

// One U+FFFD per bad byte, and the good text around it survives.
const Utf8Case kUtf8Cases[] = {
    {"empty", "", u"", true},
    {"ascii", "Score: 42", u"Score: 42", true},
    {"newline", "a\nb", u"a\nb", true},
    {"two-byte", "\xC3\xA9", u"\u00E9", true},
    {"three Japanese characters", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", u"\u3042\u3044\u3046",
     true},
    {"emoji becomes a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00", true},
    {"highest scalar", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", true},
    {"byte order mark is kept", "\xEF\xBB\xBFx", u"\uFEFFx", true},
    {"truncated at the end", "ok\xE3\x81", u"ok\uFFFD\uFFFD", false},
    {"truncated in the middle", "\xE3\x81z", u"\uFFFD\uFFFDz", false},
    {"lone lead byte at the end", "\xF0", u"\uFFFD", false},
    {"stray continuation", "a\x80!", u"a\uFFFD!", false},
    {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD", false},
    {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"never-valid byte", "\xFF", u"\uFFFD", false},
};

TEST(Utf, Utf8ToUtf16Table) {
    for (const Utf8Case& c : kUtf8Cases) {
        SCOPED_TRACE(c.label);
        // Starts as the opposite of the expected flag, so a conversion that never writes it fails
        // on good and bad rows alike.
        bool ok = !c.ok;
        EXPECT_EQ(eng::utf8ToUtf16(c.utf8, &ok), c.utf16);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(Utf, ValidTextRoundTrips) {
    for (const Utf8Case& c : kUtf8Cases) {
        // A replaced byte cannot be recovered: FF decodes to U+FFFD, which encodes as EF BF BD.
        if (!c.ok) {
            continue;
        }
        SCOPED_TRACE(c.label);
        bool ok = false;
        EXPECT_EQ(eng::utf16ToUtf8(c.utf16, &ok), c.utf8);
        EXPECT_TRUE(ok);
    }
}

TEST(Utf, UnpairedSurrogatesBecomeReplacement) {
    struct Case {
        const char* label;
        std::u16string utf16;
        std::string utf8;
    };
    const Case cases[] = {
        {"lone high at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
        {"lone low", u"\xDE00!", "\xEF\xBF\xBD!"},
        {"high followed by a non-surrogate", u"\xD83Dx", "\xEF\xBF\xBDx"},
        {"reversed pair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts true, so the check below passes only if the call itself clears it.
        bool ok = true;
        EXPECT_EQ(eng::utf16ToUtf8(c.utf16, &ok), c.utf8);
        EXPECT_FALSE(ok);
    }
}

}  // namespace
