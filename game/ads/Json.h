// A small read-only JSON value with lenient reads, for replies from the network: a missing
// member, a wrong kind or an index past the end reads as null, 0 or "", and nothing throws.
// Parsing is nlohmann-json's; what it builds is this immutable tree, cheap to copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class Json {
public:
    enum class Type { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT };

    // Replies are small; anything past these is refused rather than parsed.
    static constexpr size_t kMaxTextBytes = 256 * 1024;
    static constexpr int kMaxDepth = 64;

    Json() = default;  // null

    // The parsed value, or null with `error` set (a syntax error with its position, text past
    // kMaxTextBytes, nesting past kMaxDepth). `error` is cleared on success.
    static Json parse(const std::string& text, std::string& error);

    Type type() const;
    bool is_null() const { return type() == Type::NUL; }
    bool is_bool() const { return type() == Type::BOOL; }
    bool is_number() const { return type() == Type::NUMBER; }
    bool is_string() const { return type() == Type::STRING; }
    bool is_array() const { return type() == Type::ARRAY; }
    bool is_object() const { return type() == Type::OBJECT; }

    // A member or an element; a shared null when there is none (or this is another kind).
    const Json& operator[](const std::string& key) const;
    const Json& operator[](size_t index) const;

    // Numbers only (else 0): fractions truncated toward zero, saturated to the int range.
    int int_value() const;
    // Strings only (else "").
    std::string string_value() const;

    // Compact JSON text; object members in key order. Null gives "null".
    std::string dump() const;

private:
    friend class JsonBuilder;  // the parser's handler, in Json.cpp
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json>;
    // type() maps the alternatives to Type; a number keeps the form its text had.
    using Node =
        std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, Array, Object>;

    explicit Json(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    void write(std::string& out) const;

    std::shared_ptr<const Node> node_;  // empty for null
};
