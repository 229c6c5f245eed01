// The locale-free stand-in for floating-point from_chars / to_chars (the browser build's library
// has none) must read and write exactly what the standard library does, or saved data and
// layouts would read differently in the browser. Here both exist, so each case is held against
// the standard library.
#include "engine/base/DecimalText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace eng {
namespace {

// Runs both readers over the same text and compares the error code first, then where reading
// stopped, then the value. Each later check applies only to outcomes where it has a meaning, so a
// new case needs just its text, with no hand-written expectation.
template <class T>
void expectSameRead(const std::string& text) {
    // Both results start at -7, a number none of the cases spells. A reader that reported success
    // without storing anything would leave -7 behind and fail the value comparison.
    T expected = T(-7);
    T actual = T(-7);
    // The general format takes plain and exponent notation but no hex, so "0x10" reads as 0 and
    // stops at the x, one character in.
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected,
                                      std::chars_format::general);
    const DecimalRead got = portable::readDecimal(text.data(), text.data() + text.size(), actual);
    EXPECT_EQ(got.ec, want.ec) << "'" << text << "'";
    // The stop position is still compared when the number is out of range: "1e400" is matched as a
    // whole, so the end is at offset 5 even though no double can hold it.
    if (want.ec != std::errc::invalid_argument) {
        EXPECT_EQ(got.ptr - text.data(), want.ptr - text.data()) << "'" << text << "'";
    }
    // An out-of-range read yields no number to compare, so those cases end with the code and the
    // position.
    if (want.ec == std::errc()) {
        EXPECT_EQ(actual, expected) << "'" << text << "'";
    }
}

TEST(DecimalText, ReadsWhatFromCharsReads) {
    // Several cases check where reading must stop: "1e" gives 1 and leaves the e, because an
    // exponent needs digits, while "1e+2x" gives 100 and leaves the x. A leading plus or space is
    // refused outright.
    const std::vector<std::string> cases = {"0",
                                            "-0",
                                            "12",
                                            "-0.5",
                                            "3.25e-4",
                                            "1E3",
                                            ".5",
                                            "5.",
                                            "007",
                                            "1e",
                                            "1e+",
                                            "1e+2x",
                                            "2.5.1",
                                            "0x10",
                                            "12px",
                                            "-",
                                            "",
                                            "abc",
                                            ".",
                                            "+1",
                                            " 1",
                                            "1e400",
                                            "-1e400",
                                            "1e-400",
                                            "4.9e-324",
                                            "1.7976931348623157e308",
                                            "0.1",
                                            "123456789012345678901234567890",
                                            "3.4028235e38",
                                            "1e39",
                                            "1e-46",
                                            "1.17549435e-38"};
    for (const std::string& text : cases) {
        // Each text is read in both widths because their ranges differ: "1e39" is an ordinary
        // double but exceeds the largest float, about 3.4e38.
        expectSameRead<double>(text);
        expectSameRead<float>(text);
    }
}

TEST(DecimalText, RefusesInfinityAndNotANumber) {
    // from_chars takes these; the game's data never holds them and both callers refuse them.
    for (const std::string text : {"inf", "-infinity", "nan", "NaN"}) {
        double value = 1;
        // The expected code is written out here instead of using expectSameRead, since this is
        // where the two readers differ on purpose.
        EXPECT_EQ(portable::readDecimal(text.data(), text.data() + text.size(), value).ec,
                  std::errc::invalid_argument)
            << text;
    }
}

// Gives the reference text: the fewest digits that read back to the same T. With fixed set there
// is no exponent; otherwise the shorter notation wins, so 100000 becomes "1e+05".
template <class T>
std::string standardShortest(T v, bool fixed) {
    // Fixed notation sets the size: 5e-324 needs "0." and 324 decimals, 326 characters in all, and
    // the largest double has 309 digits.
    char buf[512];
    auto [ptr, ec] = fixed ? std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed)
                           : std::to_chars(buf, buf + sizeof(buf), v);
    // to_chars adds no terminating NUL, so the string is built from the pointer pair. A failure
    // becomes "?", which cannot match the text of a number.
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

TEST(DecimalText, WritesWhatToCharsWrites) {
    // The values include both zeros, the smallest subnormal and the largest double, 1e23, which no
    // double holds exactly, and numbers on both sides of 2^53 (about 9.007e15), above which not
    // every integer has its own double.
    const std::vector<double> doubles = {0.0,
                                         -0.0,
                                         1.0,
                                         -2.5,
                                         0.1,
                                         1.0 / 3,
                                         100000,
                                         1e-5,
                                         123456.789,
                                         1e15,
                                         9.5e15,
                                         1e16,
                                         1e22,
                                         1e23,
                                         1.5e-7,
                                         5e-324,
                                         1e300,
                                         -4.25e-9,
                                         std::numeric_limits<double>::max(),
                                         0.3,
                                         2.675};
    for (const double v : doubles) {
        for (const bool fixed : {true, false}) {
            // Comparing text also tells the zeros apart: -0.0 must come out as "-0", though it
            // equals 0.0 as a number.
            EXPECT_EQ(portable::writeShortest(v, fixed), standardShortest(v, fixed))
                << v << (fixed ? " fixed" : "");
        }
    }
    // Floats need their own run because the shortest text depends on the width: 0.1f is "0.1" as a
    // float, but widened to double it needs 0.10000000149011612.
    const std::vector<float> floats = {0.0f,  1.0f,    0.1f,   1.0f / 3, 16777216.0f, 3.4e38f,
                                       1e-7f, 2.5e-3f, -8.75f, 1e-45f,   123.456f};
    // The loop variable must stay a float, as its type selects the template instance and the
    // to_chars overload.
    for (const float v : floats) {
        for (const bool fixed : {true, false}) {
            EXPECT_EQ(portable::writeShortest(v, fixed), standardShortest(v, fixed))
                << v << (fixed ? " fixed" : "");
        }
    }
}

}  // namespace
}  // namespace eng
