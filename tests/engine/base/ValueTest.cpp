// Value: the conversion rules the game's data relies on, deep copies and equality.
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace eng {
namespace {

// One input with the result expected from each of the four conversions, so that every row checks
// them all.
struct ConversionCase {
    const char* label;
    Value input;
    int asInt;
    bool asBool;
    float asFloat;
    std::string asString;
};

TEST(ValueTest, ConversionsFollowTheTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Out-of-range numbers clamp, as 1e10 does to INT_MAX, while NaN gives 0 yet counts as true.
    // Integer reading of text stops at the first character that is not a digit, so "1e3" is 1 as
    // an int but 1000 as a float. Text is false only when it is empty, "0" or "false" in these
    // rows; "0.0" and "abc" are true.
    const ConversionCase cases[] = {
        {"null", Value(), 0, false, 0.0f, ""},
        {"true", Value(true), 1, true, 1.0f, "true"},
        {"false", Value(false), 0, false, 0.0f, "false"},
        {"int", Value(42), 42, true, 42.0f, "42"},
        {"negative int", Value(-7), -7, true, -7.0f, "-7"},
        {"zero int", Value(0), 0, false, 0.0f, "0"},
        {"int min", Value(INT_MIN), INT_MIN, true, -2147483648.0f, "-2147483648"},
        {"float 0.2", Value(0.2f), 0, true, 0.2f, "0.2"},
        {"float whole", Value(3.0f), 3, true, 3.0f, "3"},
        {"float half", Value(1.5f), 1, true, 1.5f, "1.5"},
        {"float negative", Value(-0.25f), 0, true, -0.25f, "-0.25"},
        {"float zero", Value(0.0f), 0, false, 0.0f, "0"},
        {"double truncates", Value(3.9), 3, true, 3.9f, "3.9"},
        {"double truncates toward zero", Value(-3.9), -3, true, -3.9f, "-3.9"},
        {"double shortest text", Value(0.1 + 0.2), 0, true, 0.3f, "0.30000000000000004"},
        {"double too big", Value(1e10), INT_MAX, true, 1e10f, "10000000000"},
        {"double too small", Value(-1e10), INT_MIN, true, -1e10f, "-10000000000"},
        {"double plain up to 1e16", Value(100000.0), 100000, true, 100000.0f, "100000"},
        {"double tiny uses exponent", Value(1e-7), 0, true, 1e-7f, "1e-07"},
        {"double beyond float", Value(1e300), INT_MAX, true, inf, "1e+300"},
        {"double NaN", Value(std::nan("")), 0, true, nan, "nan"},
        {"string number", Value("42"), 42, true, 42.0f, "42"},
        {"string leading number", Value("42abc"), 42, true, 42.0f, "42abc"},
        {"string spaces and sign", Value("  -7"), -7, true, -7.0f, "  -7"},
        {"string plus sign", Value("+5"), 5, true, 5.0f, "+5"},
        {"string no number", Value("abc"), 0, true, 0.0f, "abc"},
        {"string empty", Value(""), 0, false, 0.0f, ""},
        {"string zero", Value("0"), 0, false, 0.0f, "0"},
        {"string false", Value("false"), 0, false, 0.0f, "false"},
        {"string FALSE", Value("FALSE"), 0, false, 0.0f, "FALSE"},
        {"string true", Value("true"), 0, true, 0.0f, "true"},
        {"string 0.0 is not zero text", Value("0.0"), 0, true, 0.0f, "0.0"},
        {"string decimal", Value("3.9"), 3, true, 3.9f, "3.9"},
        {"string with unit", Value("0.2s"), 0, true, 0.2f, "0.2s"},
        {"string leading dot", Value(".5"), 0, true, 0.5f, ".5"},
        {"string exponent", Value("1e3"), 1, true, 1000.0f, "1e3"},
        {"string int overflow", Value("99999999999"), INT_MAX, true, 99999999999.0f, "99999999999"},
        {"string int underflow", Value("-99999999999"), INT_MIN, true, -99999999999.0f,
         "-99999999999"},
        {"string float overflow", Value("1e999"), 1, true, inf, "1e999"},
        {"string hex is not a number", Value("0x1A"), 0, true, 0.0f, "0x1A"},
        {"string inf is not a number", Value("inf"), 0, true, 0.0f, "inf"},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, false, 0.0f, ""},
        {"vector", Value(ValueVector{Value(1)}), 0, false, 0.0f, ""},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.input.asInt(), c.asInt);
        EXPECT_EQ(c.input.asBool(), c.asBool);
        // NaN is unequal to itself, so this row needs isnan in place of the comparison below.
        if (std::isnan(c.asFloat)) {
            EXPECT_TRUE(std::isnan(c.input.asFloat()));
        } else {
            // Compared without a tolerance: each expected literal is the exact float the
            // conversion must give, and infinity equals itself.
            EXPECT_EQ(c.input.asFloat(), c.asFloat);
        }
        EXPECT_EQ(c.input.asString(), c.asString);
    }
}

TEST(ValueTest, NumberTextReadsBackToTheSameNumber) {
    // The fixed seed draws the same numbers on every run, so a failure can be repeated.
    Random random(7);
    for (int i = 0; i < 2000; ++i) {
        // Subtracting 2147483648 gives values of both signs, and the divisor between 1 and 1000001
        // spreads them over many magnitudes with long fractions.
        const double d = (static_cast<double>(random.nextU32()) - 2147483648.0) /
                         (1.0 + random.nextInt(0, 1000000));
        EXPECT_EQ(parseLeadingDouble(formatShortest(d)), d) << formatShortest(d);
        const float f = static_cast<float>(d);
        // The parsed double is narrowed before the comparison, because text just long enough to
        // identify a float, such as 0.2, need not give the same double as that float.
        EXPECT_EQ(static_cast<float>(parseLeadingDouble(formatShortest(f))), f)
            << formatShortest(f);
    }
}

TEST(ValueTest, TypesAndNull) {
    EXPECT_TRUE(Value().isNull());
    EXPECT_EQ(Value().getType(), Value::Type::NONE);
    EXPECT_EQ(Value(true).getType(), Value::Type::BOOLEAN);
    EXPECT_EQ(Value(1).getType(), Value::Type::INTEGER);
    EXPECT_EQ(Value(1.0f).getType(), Value::Type::FLOAT);
    EXPECT_EQ(Value(1.0).getType(), Value::Type::DOUBLE);
    EXPECT_EQ(Value("x").getType(), Value::Type::STRING);
    EXPECT_EQ(Value(std::string("x")).getType(), Value::Type::STRING);
    // The cast selects the constructor for C strings; a null pointer there becomes empty text.
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).asString(), "");
    EXPECT_EQ(Value(ValueVector{}).getType(), Value::Type::VECTOR);
    EXPECT_EQ(Value(ValueMap{}).getType(), Value::Type::MAP);
}

TEST(ValueTest, ContainerAccessOnOtherKinds) {
    // Being const, it uses the read-only accessors: they return an empty container for another
    // kind and leave the value alone, so asInt() still gives 5.
    const Value number(5);
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_EQ(number.asInt(), 5);

    // The mutable accessor makes the value a container so that callers can fill it.
    Value v(5);
    // The 5 is replaced by an empty map before the key is added.
    v.asValueMap()["k"] = Value("x");
    EXPECT_EQ(v.getType(), Value::Type::MAP);
    EXPECT_EQ(v.asValueMap().at("k").asString(), "x");
    // Asking for the other container converts again: the map and its entry k are dropped, and the
    // new vector holds only the pushed element.
    v.asValueVector().push_back(Value(1));
    EXPECT_EQ(v.getType(), Value::Type::VECTOR);
    EXPECT_EQ(v.asValueVector().size(), 1u);
}

// Builds an equal but separate tree at each call, so a test can compare a value with one that
// shares nothing with it. The tree holds maps inside vectors inside maps, and also a null and a
// float.
Value makeNested() {
    ValueMap stage;
    stage["name"] = Value("first");
    stage["pieces"] = Value(ValueVector{Value(1), Value(2)});
    ValueMap root;
    root["stages"] = Value(ValueVector{Value(stage), Value()});
    root["volume"] = Value(0.5f);
    return Value(std::move(root));
}

TEST(ValueTest, CopiesAreDeepAndCompareByContent) {
    const Value original = makeNested();
    Value copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy, makeNested());

    // The reference leads through the mutable accessors into the copy's own tree. Pushing a third
    // piece there must leave the original with two, which it would not if any level were shared.
    Value& pieces = copy.asValueMap()["stages"].asValueVector()[0].asValueMap()["pieces"];
    pieces.asValueVector().push_back(Value(3));
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.asValueMap()
                  .at("stages")
                  .asValueVector()[0]
                  .asValueMap()
                  .at("pieces")
                  .asValueVector()
                  .size(),
              2u);

    Value assigned;
    assigned = original;
    EXPECT_EQ(assigned, original);
    assigned = assigned;  // self-assignment keeps the content
    EXPECT_EQ(assigned, original);
}

TEST(ValueTest, AssigningAPartOfItselfIsSafe) {
    // Walking down a tree ("node = node[child]") must copy the part before freeing the whole.
    const Value tree(ValueMap{{"n", Value(7)}, {"s", Value("text")}, {"m", makeNested()}});
    // The keys stand for a number, a text and a nested tree, so both plain and container content
    // is taken out of its own parent.
    for (const char* key : {"n", "s", "m"}) {
        SCOPED_TRACE(key);
        Value copied = tree;
        // The right side refers to a part of copied itself, which the assignment is about to
        // replace.
        copied = copied.asValueMap()[key];
        EXPECT_EQ(copied, tree.asValueMap().at(key));
        Value moved = tree;
        // Here the source of the move lies inside the target, so its content must be taken out
        // before the old map is released.
        moved = std::move(moved.asValueMap()[key]);
        EXPECT_EQ(moved, tree.asValueMap().at(key));
    }
}

TEST(ValueTest, MovedFromValueIsNull) {
    Value source = makeNested();
    Value target = std::move(source);
    // Must come before the next check, because the mutable asValueMap() there turns the null into
    // an empty map.
    EXPECT_TRUE(source.isNull());  // NOLINT: a moved-from value is defined to be null
    EXPECT_TRUE(source.asValueMap().empty());
    EXPECT_EQ(target, makeNested());
}

TEST(ValueTest, EqualityNeedsTheSameKind) {
    EXPECT_EQ(Value(), Value());
    EXPECT_EQ(Value("a"), Value(std::string("a")));
    // Numbers of equal size but different kinds are unequal: nothing is converted for a
    // comparison, not even float to double.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1.0f), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_NE(Value(ValueMap{}), Value(ValueVector{}));
    EXPECT_NE(Value(ValueMap{{"a", Value(1)}}), Value(ValueMap{{"a", Value(2)}}));
}

TEST(ValueTest, DescriptionIsReadableAndSorted) {
    ValueMap map;
    // The keys are added in the order b, a, c and printed as a, b, c. Each level indents by four
    // spaces, the newline inside the text is printed as an escape, and an empty container stays on
    // one line.
    map["b"] = Value(ValueVector{Value(1), Value("two\n"), Value()});
    map["a"] = Value(true);
    map["c"] = Value(ValueMap{});
    EXPECT_EQ(Value(map).getDescription(),
              "{\n"
              "    \"a\": true,\n"
              "    \"b\": [\n"
              "        1,\n"
              "        \"two\\n\",\n"
              "        null\n"
              "    ],\n"
              "    \"c\": {}\n"
              "}");
    EXPECT_EQ(Value(0.5).getDescription(), "0.5");
}

// ---- reading by path ----

// Shaped like the game's settings: stages keyed by number in a dict, and the same kind of data
// in arrays (a scenario's lines, a grid of rows).
ValueMap settingsForPaths() {
    ValueMap stage3;
    stage3["time"] = Value(60);
    ValueMap line;
    line["contents"] = Value("Hello");
    ValueMap root;
    root["stage"] = Value(ValueMap{{"3", Value(stage3)}});
    root["stages"] = Value(
        ValueVector{Value(ValueMap{{"time", Value(30)}}), Value(ValueMap{{"time", Value(45)}})});
    // On the path scenario/101/1/contents, 101 is a key because its parent is a map, while 1 is an
    // index that picks the second element, line.
    root["scenario"] = Value(ValueMap{{"101", Value(ValueVector{Value("title"), Value(line)})}});
    root["grid"] = Value(ValueVector{Value(ValueVector{Value(1), Value(2)}),
                                     Value(ValueVector{Value(3), Value(4)})});
    root["volume"] = Value(0.5f);
    // Without this entry a lookup that accepted empty segments would still give null for the empty
    // path, and that case would prove nothing.
    root[""] = Value("under an empty key");
    return root;
}

TEST(ValueTest, ValueAtPathFollowsKeysAndIndicesAndGivesNullForAnythingElse) {
    struct Case {
        const char* path;
        Value expected;
    };
    // A segment is an exact, case-sensitive key on a map and a zero-based index on a vector. So
    // grid/1/0 takes the second row and its first element, 3, while grid/0/2 runs past a row of
    // two.
    const Case cases[] = {
        {"stage/3/time", Value(60)},
        {"scenario/101/1/contents", Value("Hello")},
        {"scenario/101/0", Value("title")},
        {"stages/1/time", Value(45)},
        {"stages/0", Value(ValueMap{{"time", Value(30)}})},
        {"grid/1/0", Value(3)},
        {"volume", Value(0.5f)},
        // missing
        {"nothing", Value()},
        {"stage/4/time", Value()},
        {"stage/3/Time", Value()},
        {"stages/2/time", Value()},
        {"grid/0/2", Value()},
        // not a plain decimal index on a vector
        {"stages/-1", Value()},
        {"stages/+1", Value()},
        {"stages/01", Value()},
        {"stages/1x", Value()},
        {"stages/ 1", Value()},
        {"stages/time", Value()},
        {"stages/99999999999999999999999", Value()},
        // nothing inside a number or a text
        {"volume/0", Value()},
        {"stage/3/time/x", Value()},
        {"scenario/101/0/0", Value()},
        // empty paths and segments, even though the map has an empty key
        {"", Value()},
        {"/", Value()},
        {"/stage", Value()},
        {"stage//3", Value()},
        {"stage/3/", Value()},
    };
    const ValueMap settings = settingsForPaths();
    LogCapture cap;
    for (const Case& c : cases) {
        // A default Value is null and equality needs the same kind, so a stored zero or empty text
        // would not pass for a miss.
        EXPECT_EQ(valueAtPath(settings, c.path), c.expected) << c.path;
    }
    EXPECT_TRUE(cap.lines().empty()) << "a miss is an answer, not an error";
}

TEST(ValueTest, ValueAtPathRefersIntoTheMapOrToTheSharedNull) {
    // Kept in a named local because the results are references into it and must not outlive it.
    const ValueMap settings = settingsForPaths();
    // Addresses are compared to show that the element itself is returned and not a copy.
    EXPECT_EQ(&valueAtPath(settings, "stages/1"), &settings.at("stages").asValueVector()[1]);
    // A miss refers to one lasting object, so the returned reference stays valid and can be
    // recognised by its address.
    EXPECT_EQ(&valueAtPath(settings, "stage/9"), &Value::Null);
}

}  // namespace
}  // namespace eng
