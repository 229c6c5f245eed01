/*
 * Turns the text of a play script into checked commands, or into one error with its line number.
 * Script::parse cuts the text into lines, finds each command in the table it is handed, takes the
 * arguments off the line and passes each to check, which fills a ScriptArg or answers with what
 * was wanted. The first misfit ends the parse and drops the commands read so far, so a caller gets
 * a whole script or none. Nothing is executed here, and no file named in a script is opened.
 */
#include "desktop/Script.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "desktop/HostKeys.h"

namespace aha {

namespace {

// '\r' counts as a space so that trimming drops the carriage return of a CRLF file; '\n' is absent
// because parse has already split on it.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The next token of `rest` (which loses it and the spaces before it).
std::string_view nextToken(std::string_view& rest) {
    rest = trim(rest);
    size_t end = 0;
    while (end < rest.size() && !isSpace(rest[end])) {
        ++end;
    }
    std::string_view token = rest.substr(0, end);
    rest.remove_prefix(end);
    rest = trim(rest);
    return token;
}

// `out` may be written even when the answer is false, so it means something only after true.
// Exponents pass ("1e1" is 10); an overflow such as "1e999" becomes infinite and is refused.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // strtod also takes "inf", "nan" and hex; none of them is a time or a place.
    if (end != text.c_str() + text.size() || !std::isfinite(out)) {
        return false;
    }
    // Hex gets past the test above: "0x10" is read whole as a finite 16, and only the x gives it
    // away.
    for (char c : text) {
        if (c == 'x' || c == 'X') {
            return false;
        }
    }
    return true;
}

// The strict > refuses a bare ".png": at least one character must come before the suffix.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() > suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool takesRestOfLine(ArgKind kind) {
    return kind == ArgKind::Text || kind == ArgKind::Json || kind == ArgKind::PngFile ||
           kind == ArgKind::JsonFile;
}

// Empty when `text` fits; otherwise what was wanted.
std::string check(const ArgSpec& spec, const std::string& text, ScriptArg& out) {
    // Kept as typed for every kind, since handlers read names, keys and file names from the text
    // and not from the number.
    out.text = text;
    switch (spec.kind) {
        case ArgKind::Seconds:
            if (!parseNumber(text, out.number) || out.number < 0) {
                return "seconds (a number >= 0)";
            }
            return "";
        case ArgKind::Timeout:
            if (!parseNumber(text, out.number) || out.number <= 0) {
                return "seconds (a number > 0)";
            }
            return "";
        case ArgKind::Coordinate:
            if (!parseNumber(text, out.number)) {
                return "a number";
            }
            return "";
        case ArgKind::Cell:
            // The floor test refuses fractions, so a handler can cast the number to int and lose
            // nothing: 2.5 fails, 3 and 3.0 pass.
            if (!parseNumber(text, out.number) || out.number != std::floor(out.number) ||
                out.number < 1 || out.number > 100) {
                return "a cell from 1 to 100";
            }
            return "";
        case ArgKind::Scenario:
            if (!parseNumber(text, out.number) || out.number != std::floor(out.number) ||
                out.number < 1 || out.number > 999) {
                return "a scenario number from 1 to 999";
            }
            return "";
        case ArgKind::Word:
            return "";
        case ArgKind::StoreValue: {
            // Same rule as `aha store set`: true, false or a decimal int.
            if (text == "true" || text == "false") {
                out.number = text == "true" ? 1 : 0;
                return "";
            }
            char* end = nullptr;
            // strtoll clamps a number too big for long long to its limits, which lie outside the
            // int range tested below, so an overflow is refused too. A lone "-" leaves `end` at
            // the start and fails as well.
            const long long n = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || text[0] == '+' || isSpace(text[0]) ||
                end != text.c_str() + text.size() || n < -2147483648LL || n > 2147483647LL) {
                return "true, false or an integer";
            }
            out.number = static_cast<double>(n);
            return "";
        }
        case ArgKind::Text:
            return text.empty() ? "some text" : "";
        case ArgKind::Json:
            if (!nlohmann::json::accept(text)) {
                return "JSON";
            }
            return "";
        case ArgKind::PngFile:
            return endsWith(text, ".png") ? "" : "a file name ending in .png";
        case ArgKind::JsonFile:
            return endsWith(text, ".json") ? "" : "a file name ending in .json";
        case ArgKind::KeyName:
            return HostKeys::named(text) ? "" : "a key: escape, f11 or m";
    }
    return "";
}

}  // namespace

std::string Script::usage(const CommandSpec& spec) {
    std::string text = spec.name;
    for (const auto& arg : spec.args) {
        text += arg.optional ? " [" + arg.name + "]" : " " + arg.name;
    }
    return text;
}

std::optional<Script> Script::parse(std::string_view text, const std::vector<CommandSpec>& specs,
                                    ScriptError& error) {
    Script script;
    int lineNumber = 0;
    size_t pos = 0;
    // The <= gives even empty text one pass, with an empty line. With "a\nb" pos goes 0, 2, 4 and
    // the loop ends, as 4 is past the size of 3.
    while (pos <= text.size()) {
        const size_t newline = text.find('\n', pos);
        const size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            line.remove_prefix(3);  // an editor's byte-order mark
        }
        line = trim(line);
        // Only a # at the start makes a comment: later in the line it may belong to a text
        // argument, and after a command such as "mark" it is refused as too much.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        auto fail = [&](std::string message) {
            error = ScriptError{lineNumber, std::move(message)};
            return std::nullopt;
        };

        std::string_view rest = line;
        const std::string first(nextToken(rest));
        std::string_view afterFirst = rest;
        const std::string second(nextToken(afterFirst));
        const CommandSpec* spec = nullptr;
        // Two-word names are tried first, and only a hit moves `rest` past the second word.
        // "expect scene Menu" leaves "Menu", while "wait 5" finds no such name and keeps "5" as
        // its argument.
        for (const auto& s : specs) {
            if (s.name == first + " " + second) {
                spec = &s;
                rest = afterFirst;
                break;
            }
        }
        if (spec == nullptr) {
            for (const auto& s : specs) {
                if (s.name == first) {
                    spec = &s;
                    break;
                }
            }
        }
        if (spec == nullptr) {
            // "expect" alone, or with a word it does not have: say which words it takes.
            std::string choices;
            for (const auto& s : specs) {
                if (s.name.rfind(first + " ", 0) == 0) {
                    choices += (choices.empty() ? "" : ", ") + s.name.substr(first.size() + 1);
                }
            }
            if (!choices.empty()) {
                return second.empty()
                           ? fail(first + " wants one of: " + choices)
                           : fail(first + " has no '" + second + "' (it has: " + choices + ")");
            }
            return fail("unknown command '" + first + "'");
        }

        ScriptCommand command;
        command.line = lineNumber;
        command.name = spec->name;
        command.source = std::string(line);
        // Arguments are taken in table order. One that takes the rest of the line empties `rest`,
        // so it has to be the last.
        for (const auto& arg : spec->args) {
            std::string value;
            if (takesRestOfLine(arg.kind)) {
                value = std::string(trim(rest));
                rest = {};
            } else {
                value = std::string(nextToken(rest));
            }
            if (value.empty()) {
                if (arg.optional) {
                    // A missing optional argument leaves `args` shorter, so its handler must look
                    // at the size, as waitScene does, and no required argument may follow it in
                    // the table.
                    break;
                }
                return fail(spec->name + " wants " + usage(*spec) + ": " + arg.name +
                            " is missing");
            }
            ScriptArg parsed;
            const std::string wanted = check(arg, value, parsed);
            if (!wanted.empty()) {
                return fail(spec->name + ": " + arg.name + " must be " + wanted + ", got '" +
                            value + "'");
            }
            command.args.push_back(std::move(parsed));
        }
        if (!trim(rest).empty()) {
            return fail(spec->name + " wants " + usage(*spec) + "; '" + std::string(trim(rest)) +
                        "' is too much");
        }
        script.commands_.push_back(std::move(command));
    }
    return script;
}

}  // namespace aha
