// Parsing and checking host method signatures.
#include "engine/platform/MethodSignature.h"

#include <cstring>

namespace eng {

namespace {

// Length of the one type descriptor starting at `pos`, or 0 if there is none.
size_t descriptorLength(const std::string& text, size_t pos) {
    size_t end = pos;
    // Array brackets are part of the descriptor, so they count towards its length: "[[I" at pos 0
    // moves end to 2 and yields 3.
    while (end < text.size() && text[end] == '[') {
        ++end;
    }
    // Brackets with no element type behind them, as in "[[", do not make a descriptor.
    if (end >= text.size()) {
        return 0;
    }
    if (std::strchr("ZBCSIJFD", text[end]) != nullptr) {
        return end + 1 - pos;
    }
    if (text[end] == 'L') {
        size_t semicolon = text.find(';', end);
        // The second test refuses "L;", an object type with an empty class name.
        if (semicolon == std::string::npos || semicolon == end + 1) {
            return 0;
        }
        // A class name has no descriptor punctuation in it.
        if (text.find_first_of("()[", end + 1) < semicolon) {
            return 0;
        }
        return semicolon + 1 - pos;
    }
    return 0;
}

// The words carry their article because mismatch() puts them straight into its message.
const char* kindOf(const Value& value) {
    switch (value.getType()) {
        case Value::Type::NONE:
            return "null";
        case Value::Type::BOOLEAN:
            return "a bool";
        case Value::Type::INTEGER:
            return "an int";
        case Value::Type::FLOAT:
            return "a float";
        case Value::Type::DOUBLE:
            return "a double";
        case Value::Type::STRING:
            return "a string";
        case Value::Type::VECTOR:
            return "a vector";
        case Value::Type::MAP:
            return "a map";
    }
    return "?";
}

// Tells whether one argument may be passed for one parameter, going by the first character and,
// for objects, by the whole text. The descriptor must not be empty; parse() stores none that are.
bool fits(const std::string& descriptor, const Value& value) {
    using Type = Value::Type;
    const Type type = value.getType();
    switch (descriptor[0]) {
        case 'Z':
            return type == Type::BOOLEAN;
        // All five whole-number types take an INTEGER only; a bool or a floating-point value is
        // refused.
        case 'B':
        case 'C':
        case 'S':
        case 'I':
        case 'J':
            return type == Type::INTEGER;
        case 'F':
        case 'D':
            return type == Type::FLOAT || type == Type::DOUBLE || type == Type::INTEGER;
        case '[':
            return type == Type::VECTOR || type == Type::NONE;
        default:
            if (descriptor == "Ljava/lang/String;") {
                return type == Type::STRING || type == Type::NONE;
            }
            return true;  // another object: the host converts what it gets
    }
}

}  // namespace

std::optional<MethodSignature> MethodSignature::parse(const std::string& text) {
    if (text.empty() || text[0] != '(') {
        return std::nullopt;
    }
    MethodSignature signature;
    size_t pos = 1;
    // Each round consumes one descriptor. For "(Ljava/lang/String;I)V" the lengths are 18 and 1,
    // so pos goes from 1 to 19 to 20, where the ')' ends the loop.
    while (pos < text.size() && text[pos] != ')') {
        size_t length = descriptorLength(text, pos);
        if (length == 0) {
            return std::nullopt;
        }
        signature.params.push_back(text.substr(pos, length));
        pos += length;
    }
    if (pos >= text.size()) {
        return std::nullopt;  // no ')'
    }
    ++pos;
    // 'V' is accepted only here, as the single last character. descriptorLength() does not know
    // it, so "(V)V" is refused as a parameter list. The length test comes first and keeps
    // text[pos] in range.
    if (pos + 1 == text.size() && text[pos] == 'V') {
        signature.result.assign(
            1, 'V');  // assign(), not = "V": g++ 12 at -O2 warns falsely on the literal
        return signature;
    }
    size_t length = descriptorLength(text, pos);
    // The result must be one descriptor that reaches the end of the text: "()II" fails because pos
    // 2 plus length 1 is not 4, and "()" fails with length 0.
    if (length == 0 || pos + length != text.size()) {
        return std::nullopt;
    }
    signature.result = text.substr(pos);
    return signature;
}

std::string MethodSignature::mismatch(const ValueVector& args) const {
    // The counts have to agree before the loop below, which uses one index for both vectors.
    if (args.size() != params.size()) {
        return std::to_string(args.size()) + " arguments for " + std::to_string(params.size()) +
               " parameters";
    }
    for (size_t i = 0; i < args.size(); ++i) {
        // Stops at the first argument that does not fit and counts from 1 in the message: two
        // strings passed for "(Ljava/lang/String;I)V" give "argument 2 (a string) for parameter
        // I".
        if (!fits(params[i], args[i])) {
            return "argument " + std::to_string(i + 1) + " (" + kindOf(args[i]) +
                   ") for parameter " + params[i];
        }
    }
    return {};
}

}  // namespace eng
