// Value storage, deep copies and the lenient conversions the game's data files rely on.
#include "engine/base/Value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/DecimalText.h"

namespace eng {

namespace {

// The const accessors hand out references to these two when a Value holds another type, so a
// caller can loop over the result without testing the type first.
const ValueMap kEmptyMap;
const ValueVector kEmptyVector;

// std::isspace is undefined for negative arguments, and a plain char above 127 may be negative,
// hence the cast.
bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Casting an out-of-range or NaN floating value to int is undefined, so every path to int
// goes through here.
int saturatingInt(double v) {
    // NaN fails both comparisons below, so without this test it would reach the cast.
    if (std::isnan(v)) {
        return 0;
    }
    // Both limits are exact in a double. What lies between them is truncated toward zero: 2.9
    // gives 2 and -2.9 gives -2.
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// Narrowing a double beyond the float range is undefined, so 1e39 is turned into infinity by hand.
// NaN fails both tests and stays NaN through the cast.
float saturatingFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (v < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(v);
}

// Only `a` is lowered, so `b` must already be lower case. Both texts have to end at the same
// index: "FALSE" matches "false", while "fals" and "falsey" do not.
bool equalsIgnoreCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

// Only these four characters are escaped; other bytes, UTF-8 sequences included, are copied as
// they are.
void appendQuoted(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    out += '"';
}

// Appends `v` without indenting its first line, because the caller has already written the indent
// or the key before it. `depth` is the level of `v` itself: children sit at depth + 1 and the
// closing bracket at depth. A map holding a = 1 at depth 0 gives "{", then four spaces and "a": 1
// with the key quoted, then "}" at the margin.
void describe(const Value& v, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth + 1) * 4, ' ');
    const std::string closing(static_cast<size_t>(depth) * 4, ' ');
    switch (v.getType()) {
        case Value::Type::NONE:
            out += "null";
            break;
        case Value::Type::STRING:
            appendQuoted(out, v.asString());
            break;
        case Value::Type::VECTOR: {
            const ValueVector& vec = v.asValueVector();
            if (vec.empty()) {
                out += "[]";
                break;
            }
            out += "[\n";
            for (size_t i = 0; i < vec.size(); ++i) {
                out += indent;
                describe(vec[i], depth + 1, out);
                out += i + 1 < vec.size() ? ",\n" : "\n";
            }
            out += closing + "]";
            break;
        }
        case Value::Type::MAP: {
            const ValueMap& map = v.asValueMap();
            if (map.empty()) {
                out += "{}";
                break;
            }
            // Sorting by key makes equal maps print alike, whatever order the map iterates in.
            // Pointers avoid copying whole subtrees and stay valid because the map is not changed
            // here.
            std::vector<const ValueMap::value_type*> entries;
            entries.reserve(map.size());
            for (const auto& entry : map) {
                entries.push_back(&entry);
            }
            std::sort(entries.begin(), entries.end(),
                      [](const auto* a, const auto* b) { return a->first < b->first; });
            out += "{\n";
            for (size_t i = 0; i < entries.size(); ++i) {
                out += indent;
                appendQuoted(out, entries[i]->first);
                out += ": ";
                describe(entries[i]->second, depth + 1, out);
                out += i + 1 < entries.size() ? ",\n" : "\n";
            }
            out += closing + "}";
            break;
        }
        // Booleans and numbers go out unquoted, which tells the integer 1 from the string "1" in
        // the output.
        default:
            out += v.asString();
    }
}

// A vector index in a path: digits only, no sign and no leading zero ("0", "12"), so that a
// segment reads the same whether it lands on a map key or a vector.
bool parseIndex(std::string_view text, size_t& index) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) {
        return false;
    }
    if (!std::all_of(text.begin(), text.end(), isDigit)) {
        return false;
    }
    // Digits too many for a size_t come back as an error, so a huge index is a miss and not a
    // wrapped number.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    return error == std::errc() && end == text.data() + text.size();
}

// Returns a pointer into the map, not a copy. nullptr means the key is absent, which is distinct
// from a key that holds a null Value.
const Value* childOf(const ValueMap& map, std::string_view key) {
    auto it = map.find(std::string(key));
    return it == map.end() ? nullptr : &it->second;
}

const Value* childOf(const Value& parent, std::string_view segment) {
    if (parent.getType() == Value::Type::MAP) {
        return childOf(parent.asValueMap(), segment);
    }
    if (parent.getType() == Value::Type::VECTOR) {
        const ValueVector& vector = parent.asValueVector();
        size_t index = 0;
        // The parse must come first: `index` means something only once it succeeds, and an index
        // past the end is a miss like an absent key.
        return parseIndex(segment, index) && index < vector.size() ? &vector[index] : nullptr;
    }
    return nullptr;  // a number or a text has nothing inside
}

}  // namespace

// The shared result for a failed path lookup. A stored null has the same type, so the type alone
// does not tell a miss from a null entry.
const Value Value::Null;

// Walks one segment per step: "a/1/b" takes key "a" of the map, element 1 of that array, then key
// "b" of that element. The result refers into `map` or to Value::Null, so it must not be used
// after the entry is removed or replaced.
const Value& valueAtPath(const ValueMap& map, std::string_view path) {
    // An empty segment ("", "a//b", "a/") finds nothing, even if some map has an empty key.
    size_t slash = path.find('/');
    // Without a slash, `slash` is npos and substr gives the whole path, so a single key needs no
    // case of its own.
    std::string_view segment = path.substr(0, slash);
    const Value* current = segment.empty() ? nullptr : childOf(map, segment);
    // Stops at the first miss or once the segment without a following slash has been looked up.
    // For "a/" the second round sees an empty segment and ends with nullptr.
    while (current != nullptr && slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
        slash = path.find('/');
        segment = path.substr(0, slash);
        current = segment.empty() ? nullptr : childOf(*current, segment);
    }
    return current != nullptr ? *current : Value::Null;
}

// Reads optional space, one sign and digits, and ignores the rest: "12px" gives 12, while "",
// "abc" and "+-5" give 0.
int parseLeadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate toward the sign so INT_MIN is reachable, stopping at the limit.
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps the next multiplication by ten far inside long long. 2147483648
        // itself passes, so "-2147483648" comes out exact, while the same digits without a sign
        // are clamped to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            break;
        }
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Takes the longest number at the start and ignores what follows: "1.5em" gives 1.5 and "-.5"
// gives -0.5. The sign is consumed here, so readDecimal starts at a digit or a point.
double parseLeadingDouble(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Plain decimals only: "inf", "nan" and hex floats are not numbers in the game's data.
    const bool startsNumber =
        i < text.size() &&
        (isDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && isDigit(text[i + 1])));
    if (!startsNumber) {
        return 0.0;
    }
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    double value = 0.0;
    auto [ptr, ec] = readDecimal(begin, end, value);
    // The copy ends at `ptr`, so strtod gets a terminated string with just the characters
    // readDecimal accepted. "1e400" becomes infinity, which asInt then turns into INT_MAX.
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; strtod tells overflow from underflow.
        value = std::strtod(std::string(begin, ptr).c_str(), nullptr);
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    // Applying the sign last also covers the overflow branch, and makes "-0" a negative zero.
    return negative ? -value : value;
}

namespace {

// Plain decimals read best in the UI ("100000", not "1e+05"); only very large or very small
// magnitudes, where fixed text would run long, use an exponent.
template <class T>
std::string shortestText(T v) {
    const T magnitude = std::fabs(v);
    // Zero needs its own test because it lies below 1e-5. NaN and infinity fail the range test and
    // go out with `fixed` false.
    const bool fixed = magnitude == 0 || (magnitude >= T(1e-5) && magnitude < T(1e16));
    return writeShortest(v, fixed);
}

}  // namespace

std::string formatShortest(double v) {
    return shortestText(v);
}

// Kept apart from the double overload so a float is written at its own precision: 0.1f gives
// "0.1", where widening it first would give "0.10000000149011612".
std::string formatShortest(float v) {
    return shortestText(v);
}

Value::Value() = default;
Value::Value(bool v) : data_(v) {}
Value::Value(int v) : data_(v) {}
Value::Value(float v) : data_(v) {}
Value::Value(double v) : data_(v) {}
// Without this overload a string literal would convert to bool. A null pointer becomes an empty
// string, since std::string cannot be built from one.
Value::Value(const char* v) : data_(std::string(v ? v : "")) {}
Value::Value(std::string v) : data_(std::move(v)) {}
// Containers sit behind a unique_ptr that this Value owns, so moving a Value moves a pointer and
// the container keeps its address.
Value::Value(const ValueMap& v) : data_(std::make_unique<ValueMap>(v)) {}
Value::Value(ValueMap&& v) : data_(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(const ValueVector& v) : data_(std::make_unique<ValueVector>(v)) {}
Value::Value(ValueVector&& v) : data_(std::make_unique<ValueVector>(std::move(v))) {}

// A unique_ptr cannot be copied, so each alternative is handled by type. Copying a container
// copies its child Values through this same constructor, which makes the copy deep.
Value::Value(const Value& other) {
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::unique_ptr<ValueMap>>) {
                data_ = std::make_unique<ValueMap>(v ? *v : kEmptyMap);
            } else if constexpr (std::is_same_v<T, std::unique_ptr<ValueVector>>) {
                data_ = std::make_unique<ValueVector>(v ? *v : kEmptyVector);
            } else {
                data_ = v;
            }
        },
        other.data_);
}

// A moved-from Value is null, never a map or vector without storage.
Value::Value(Value&& other) noexcept : data_(std::move(other.data_)) {
    // Moving a variant leaves the source on its old alternative with an empty unique_ptr;
    // getType() would still say MAP and asValueMap() would dereference null.
    other.data_ = std::monostate{};
}

// Both assignments finish with the source before the old content goes, because the source may
// live inside that content ("node = node.asValueMap()[key]").
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        Value copy(other);
        data_ = std::move(copy.data_);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // `other` may be destroyed by the assignment to data_, so its content is taken and its
        // reset done first, and it is not touched afterwards.
        Storage taken = std::move(other.data_);
        other.data_ = std::monostate{};
        data_ = std::move(taken);
    }
    return *this;
}

Value::~Value() = default;

Value::Type Value::getType() const {
    // The variant's alternatives are declared in the order of Type.
    return static_cast<Type>(data_.index());
}

// For strings only "", "0" and "false" in any case are false, so "0.0" and "no" are true. Null,
// maps and vectors are false, even when a container has entries.
bool Value::asBool() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(data_);
        case Type::INTEGER:
            return std::get<int>(data_) != 0;
        case Type::FLOAT:
            return std::get<float>(data_) != 0.0f;
        case Type::DOUBLE:
            return std::get<double>(data_) != 0.0;
        case Type::STRING: {
            const std::string& s = std::get<std::string>(data_);
            return !(s.empty() || s == "0" || equalsIgnoreCase(s, "false"));
        }
        default:
            return false;
    }
}

// A string is read as an integer, not as a decimal: "1e3" gives 1 here but 1000 from asDouble(),
// and "true" gives 0 although the boolean gives 1.
int Value::asInt() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::INTEGER:
            return std::get<int>(data_);
        case Type::FLOAT:
            return saturatingInt(std::get<float>(data_));
        case Type::DOUBLE:
            return saturatingInt(std::get<double>(data_));
        case Type::STRING:
            return parseLeadingInt(std::get<std::string>(data_));
        default:
            return 0;
    }
}

float Value::asFloat() const {
    switch (getType()) {
        case Type::FLOAT:
            return std::get<float>(data_);
        case Type::STRING:
            return saturatingFloat(parseLeadingDouble(std::get<std::string>(data_)));
        default:
            // A double holds each int exactly, so an integer is rounded once, on the way to float:
            // 16777217 becomes 16777216.
            return saturatingFloat(asDouble());
    }
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(data_) ? 1.0 : 0.0;
        case Type::INTEGER:
            return std::get<int>(data_);
        case Type::FLOAT:
            return std::get<float>(data_);
        case Type::DOUBLE:
            return std::get<double>(data_);
        case Type::STRING:
            return parseLeadingDouble(std::get<std::string>(data_));
        default:
            return 0.0;
    }
}

// Null, maps and vectors give an empty string; getDescription() is the one that prints containers.
std::string Value::asString() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(data_) ? "true" : "false";
        case Type::INTEGER:
            return std::to_string(std::get<int>(data_));
        case Type::FLOAT:
            return formatShortest(std::get<float>(data_));
        case Type::DOUBLE:
            return formatShortest(std::get<double>(data_));
        case Type::STRING:
            return std::get<std::string>(data_);
        default:
            return std::string();
    }
}

// Never changes the Value: on any other type the result is the shared empty map, not storage of
// its own.
const ValueMap& Value::asValueMap() const {
    if (const auto* p = std::get_if<std::unique_ptr<ValueMap>>(&data_)) {
        return **p;
    }
    return kEmptyMap;
}

// Turns the Value into an empty map when it holds anything else, discarding the old content. That
// lets nested data be built in place, but merely reading through a non-const Value that holds a
// string loses the string; read through a const reference to avoid it.
ValueMap& Value::asValueMap() {
    if (getType() != Type::MAP) {
        data_ = std::make_unique<ValueMap>();
    }
    return *std::get<std::unique_ptr<ValueMap>>(data_);
}

const ValueVector& Value::asValueVector() const {
    if (const auto* p = std::get_if<std::unique_ptr<ValueVector>>(&data_)) {
        return **p;
    }
    return kEmptyVector;
}

// Converts and discards just as the non-const asValueMap() does.
ValueVector& Value::asValueVector() {
    if (getType() != Type::VECTOR) {
        data_ = std::make_unique<ValueVector>();
    }
    return *std::get<std::unique_ptr<ValueVector>>(data_);
}

// Types must match before contents count: integer 1, double 1.0 and string "1" all differ.
// Containers compare their elements through this operator again, and a NaN makes a Value unequal
// even to its own copy.
bool Value::operator==(const Value& other) const {
    if (getType() != other.getType()) {
        return false;
    }
    switch (getType()) {
        case Type::NONE:
            return true;
        case Type::BOOLEAN:
            return std::get<bool>(data_) == std::get<bool>(other.data_);
        case Type::INTEGER:
            return std::get<int>(data_) == std::get<int>(other.data_);
        case Type::FLOAT:
            return std::get<float>(data_) == std::get<float>(other.data_);
        case Type::DOUBLE:
            return std::get<double>(data_) == std::get<double>(other.data_);
        case Type::STRING:
            return std::get<std::string>(data_) == std::get<std::string>(other.data_);
        case Type::VECTOR:
            return asValueVector() == other.asValueVector();
        case Type::MAP:
            return asValueMap() == other.asValueMap();
    }
    return false;
}

std::string Value::getDescription() const {
    std::string out;
    describe(*this, 0, out);
    return out;
}

// Each phrase carries its article so it can be dropped into a sentence. FLOAT and DOUBLE share
// one, so the text does not tell them apart. The results are string literals and need no freeing.
const char* Value::kindName(Type type) {
    switch (type) {
        case Type::NONE:
            return "nothing";
        case Type::BOOLEAN:
            return "a boolean";
        case Type::INTEGER:
            return "an integer";
        case Type::FLOAT:
        case Type::DOUBLE:
            return "a real";
        case Type::STRING:
            return "a string";
        case Type::VECTOR:
            return "an array";
        case Type::MAP:
            return "a dict";
    }
    return "nothing";
}

}  // namespace eng
