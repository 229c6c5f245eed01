// The reply reader: what parses, what is refused and why, and the lenient reads that make a
// wrong kind or a missing member read as null, 0 or "".
#include "game/ads/Json.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

Json parsed(const std::string& text) {
    // Starts non-empty so that the check below also proves a successful parse clears the error.
    std::string error = "stale";
    Json json = Json::parse(text, error);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(error, "") << text;
    return json;
}

TEST(Json, ParsesEveryKind) {
    const Json json = parsed(
        R"({"s": "テキスト", "i": -7, "u": 18446744073709551615, "d": 2.75, "t": true,
            "n": null, "a": [1, "2", [3]], "o": {"k": "v"}})");
    ASSERT_TRUE(json.is_object());
    EXPECT_TRUE(json["s"].is_string());
    EXPECT_EQ(json["s"].string_value(), "テキスト");
    EXPECT_TRUE(json["i"].is_number());
    EXPECT_EQ(json["i"].int_value(), -7);
    // 2^64 - 1 is above the signed 64-bit range, yet must still count as a number.
    EXPECT_TRUE(json["u"].is_number());
    EXPECT_TRUE(json["d"].is_number());
    EXPECT_TRUE(json["t"].is_bool());
    EXPECT_TRUE(json["n"].is_null());
    ASSERT_TRUE(json["a"].is_array());
    EXPECT_EQ(json["a"][0].int_value(), 1);
    EXPECT_EQ(json["a"][1].string_value(), "2");
    EXPECT_EQ(json["a"][2][0].int_value(), 3);
    EXPECT_TRUE(json["o"].is_object());
    EXPECT_EQ(json["o"]["k"].string_value(), "v");
}

TEST(Json, WrongKindsAndMissingPartsReadAsNullZeroOrEmpty) {
    const Json json = parsed(R"({"s": "30", "i": 30, "a": [{"x": 1}], "o": {}})");
    // Taking addresses needs operator[] to return a reference even for a miss, and that reference
    // must stay valid after the full expression, since the loop reads it later. The last index,
    // 2^40, has all its low 32 bits clear: cut to 32 bits it would become 0 and wrongly find the
    // one element of "a".
    const Json* reads[] = {
        &json["missing"], &json["s"]["x"],
        &json["s"][0],    &json["i"][0],
        &json["a"][1],    &json["a"]["x"],
        &json["o"][0],    &json["a"][0]["y"],
        &json[0],         &json["a"][size_t{1} << 40],
    };
    for (const Json* read : reads) {
        EXPECT_TRUE(read->is_null());
        EXPECT_EQ(read->int_value(), 0);
        EXPECT_EQ(read->string_value(), "");
    }
    EXPECT_EQ(json["s"].int_value(), 0) << "a string is no number";
    EXPECT_EQ(json["i"].string_value(), "") << "a number is no string";
    EXPECT_EQ(json["o"].int_value(), 0);

    const Json null;
    // A miss yields another null, so a chain of lookups can go on through absent levels without a
    // check at each step.
    EXPECT_TRUE(null["x"][3].is_null());
    EXPECT_EQ(null.dump(), "null");
}

TEST(Json, IntValueTruncatesAndSaturates) {
    struct Case {
        const char* number;
        int value;
    };
    // Fractions drop towards zero, so -3.9 gives -3 and not -4. The values just outside the int
    // range, and those at the 64-bit edges, catch a plain narrowing cast: 18446744073709551615
    // would turn into -1 instead of INT_MAX. Converting 1e300 straight to int is undefined in C++,
    // so it has to be clamped first.
    const Case cases[] = {
        {"42", 42},
        {"-3.9", -3},
        {"3.9", 3},
        {"1e3", 1000},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"9223372036854775807", INT_MAX},
        {"-9223372036854775808", INT_MIN},
        {"18446744073709551615", INT_MAX},
        {"1e300", INT_MAX},
        {"-1e300", INT_MIN},
        {"1e-300", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Wrapping the number in an array reads it as an element, the way a nested value of a
        // reply is read.
        EXPECT_EQ(parsed(std::string("[") + c.number + "]")[0].int_value(), c.value);
    }
}

TEST(Json, RefusesWhatIsNotOneJsonValue) {
    // One bracket past the depth limit.
    const std::string deep(Json::kMaxDepth + 1, '[');
    // The two quotes count too, so this text is kMaxTextBytes + 2 bytes long.
    const std::string tooLong = "\"" + std::string(Json::kMaxTextBytes, 'x') + "\"";
    // Built by count, because a string made from a literal would stop at the NUL and carry
    // nothing.
    const std::string nul(1, '\0');
    struct Case {
        std::string text;
        const char* why;  // a part of the error
    };
    // Each case pairs a text with only a fragment of its error, so the rest of the wording can
    // change freely. The deep text appears closed and unclosed: both must report the nesting, so
    // the depth limit has to be noticed before the missing brackets are. A NUL in front is
    // reported by its position, while one after or inside the value is named as a NUL byte.
    const Case cases[] = {
        {"", "parse error"},
        {"{\"status\": 200,", "parse error"},
        {"{\"status\": 200} trailing", "parse error"},
        // A NUL ends nothing: what follows it is trailing garbage like any other.
        {R"({"status": 200})" + nul + "trailing", "a NUL byte"},
        {R"({"status": 200})" + nul, "a NUL byte"},
        {R"({"status": "2)" + nul + R"("})", "a NUL byte"},
        {nul + R"({"status": 200})", "parse error at byte 1"},
        {"{'status': 200}", "parse error"},
        {"[1, 2,]", "parse error"},
        {"\"\xff\xfe\"", "parse error"},  // not UTF-8
        {"[1e999]", "overflow"},
        {deep + std::string(Json::kMaxDepth + 1, ']'), "nested deeper"},
        {deep, "nested deeper"},
        {tooLong, "longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        const Json json = Json::parse(c.text, error);
        // A refused text must leave null, not the part that was read before the error.
        EXPECT_TRUE(json.is_null());
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }

    // The limits themselves still parse.
    std::string error;
    // Exactly kMaxDepth levels, one fewer than the refused text above.
    EXPECT_TRUE(
        Json::parse(std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']'), error)
            .is_array())
        << error;
    // Two fewer x's leave room for the quotes, making the text exactly kMaxTextBytes long; the
    // limit is on the whole text, not on the string's contents.
    EXPECT_TRUE(
        Json::parse("\"" + std::string(Json::kMaxTextBytes - 2, 'x') + "\"", error).is_string())
        << error;
}

TEST(Json, DumpWritesCompactJsonInKeyOrder) {
    // The keys go in as b, a, c, d and must come out sorted. The newline and the inner quotes stay
    // escaped, while é is written as it is.
    const Json json = parsed(
        R"({"b": [1, -2, 2.5, true, null], "a": "line\nbreak \"quoted\" é", "c": {}, "d": []})");
    EXPECT_EQ(json.dump(),
              R"({"a":"line\nbreak \"quoted\" é","b":[1,-2,2.5,true,null],"c":{},"d":[]})");
    // The last of two equal keys wins.
    EXPECT_EQ(parsed(R"({"k": 1, "k": 2})").dump(), R"({"k":2})");
    // Held as a double this would round up to 18446744073709551616, so the exact digits show that
    // the integer is kept whole.
    EXPECT_EQ(parsed("18446744073709551615").dump(), "18446744073709551615");
    // A control character may not stand raw in a JSON string, so it has to come back as an escape.
    EXPECT_EQ(parsed("\"\\u0001\"").dump(), "\"\\u0001\"");
}

}  // namespace
