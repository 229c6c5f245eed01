// A loosely typed value for settings, property lists and game data: null, bool, numbers, text,
// or nested maps and vectors. Conversions between kinds are lenient and never throw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueVector = std::vector<Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

    Value();
    Value(bool v);
    Value(int v);
    Value(float v);
    Value(double v);
    Value(const char* v);  // nullptr gives an empty string
    Value(std::string v);
    Value(const ValueMap& v);
    Value(ValueMap&& v);
    Value(const ValueVector& v);
    Value(ValueVector&& v);

    // Copies are deep: a copied map can be edited without touching the original.
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const;
    bool isNull() const { return getType() == Type::NONE; }

    // The conversion rules are listed in docs/engine.md ("Values and conversions").
    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // On a value of another kind, the const forms return a shared empty container and the
    // non-const forms turn this value into an empty container first.
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();

    // Same kind and same contents (1 and 1.0 differ; float and double compare by kind too).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A readable, indented dump for logs; map keys are sorted so dumps compare well.
    std::string getDescription() const;
    // "a boolean", "an integer", "a real", "a string", "an array", "a dict" or "nothing": how
    // messages about a file's content name what they found.
    static const char* kindName(Type type);

    static const Value Null;

private:
    using Storage = std::variant<std::monostate, bool, int, float, double, std::string,
                                 std::unique_ptr<ValueVector>, std::unique_ptr<ValueMap>>;
    Storage data_;
};

// Reads one value out of nested settings: "stage/3/time" is map["stage"], then its "3", then its
// "time". A segment indexes a map by key, or a vector when it is a plain decimal number ("0",
// "12"). Anything missing or of the wrong kind, and an empty path or segment, gives Value::Null.
const Value& valueAtPath(const ValueMap& map, std::string_view path);

// Text-to-number rules shared with other parsers (leading number, saturating, never throws).
int parseLeadingInt(const std::string& text);
double parseLeadingDouble(const std::string& text);
// The shortest decimal text that reads back to the same value.
std::string formatShortest(double v);
std::string formatShortest(float v);

}  // namespace eng
