// The typewriter's pace: a slot per UTF-16 index, a tenth of a second for the wide scripts and
// a thirtieth for everything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/story/TypingPace.h"

namespace {

struct PaceCase {
    const char* what;
    std::u16string text;
    std::vector<float> times;
};

TEST(TypingPace, EachIndexWaitsForTheSlotsBeforeIt) {
    const float l = 1.0f / 30, w = 0.1f;
    const std::vector<PaceCase> cases = {
        {"latin letters", u"Aha", {0, l, 2 * l}},
        {"kana keep a tenth", u"\u3042\u3044\u3046", {0, w, 2 * w}},
        {"a line break is a letter's slot", u"A\nB", {0, l, 2 * l}},
        {"mixed", u"\u65e5A\u672cB", {0, w, w + l, 2 * w + l}},
        {"full-width punctuation is wide", u"\u3002x", {0, w}},
        {"an empty line", u"", {}},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> times = TypingPace::revealTimes(c.text);
        ASSERT_EQ(times.size(), c.times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            EXPECT_NEAR(times[i], c.times[i], 1e-5f) << "index " << i;
        }
    }
}

}  // namespace
