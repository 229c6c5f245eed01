// Reading requirements.json into the table. The table is hand-edited, so every shape fault is
// reported with the place it is at instead of a bare parser exception.
#include "tools/lint/lib/Requirements.h"

#include "engine/base/FileBytes.h"

#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace eng::lint {

namespace {

using nlohmann::json;

// Carries a shape fault from the reader that finds it up to fromJson(). The small readers below
// each fetch one key of a JSON object, check its type and throw through fail() with the place in
// the file. parse() walks the whole document with them and fills a local Requirements, so the
// first fault ends the reading and no half-filled table gets out. fromJson() catches the throw and
// turns it into an empty result plus a message, and fromFile() only supplies the text.
struct ShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being [[noreturn]] lets functions such as alignment() end in a call to it without a return
// value, and lets the readers use their iterator after a check without an else. The message reads
// like "glossary.names[2]: 'use' is missing".
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ShapeError(where + ": " + what);
}

// With required false an absent key gives "", which the caller can't tell from a key written as
// "". With required true only presence is tested, so "" still passes; callers that need text must
// check for it themselves. A key set to null counts as present and fails the string check.
std::string str(const json& j, const char* key, const std::string& where, bool required = true) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required)
            fail(where, std::string("'") + key + "' is missing");
        return "";
    }
    if (!it->is_string())
        fail(where, std::string("'") + key + "' must be a string");
    return it->get<std::string>();
}

// An absent key gives nullopt, so callers can tell "not set" from 0 and choose their own default
// with value_or(). A value written as 2.0 is refused, since the parser stores it as a
// floating-point number.
std::optional<int> optInt(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end())
        return std::nullopt;
    if (!it->is_number_integer())
        fail(where, std::string("'") + key + "' must be a whole number");
    return it->get<int>();
}

// Three outcomes matter here: true, false and not set. The last stays nullopt unless the caller
// folds it into a default.
std::optional<bool> optBool(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end())
        return std::nullopt;
    if (!it->is_boolean())
        fail(where, std::string("'") + key + "' must be true or false");
    return it->get<bool>();
}

// Accepts whole and fractional numbers alike, so both 24 and 24.5 pass.
std::optional<float> optNumber(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end())
        return std::nullopt;
    if (!it->is_number())
        fail(where, std::string("'") + key + "' must be a number");
    return it->get<float>();
}

// [a, b] of two numbers into out; absent leaves out as it is.
void optPair(const json& j, const char* key, const std::string& where, float out[2]) {
    // Size and element types are checked before either slot is written, so out is never half
    // updated.
    auto it = j.find(key);
    if (it == j.end())
        return;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        fail(where, std::string("'") + key + "' must be [number, number]");
    out[0] = (*it)[0].get<float>();
    out[1] = (*it)[1].get<float>();
}

// Matches the exact lower-case words. An empty name is an error too, so callers must test for the
// key first when it may be left out.
TextHAlignment alignment(const std::string& name, const std::string& where) {
    if (name == "left")
        return TextHAlignment::LEFT;
    if (name == "center")
        return TextHAlignment::CENTER;
    if (name == "right")
        return TextHAlignment::RIGHT;
    fail(where, "unknown 'align' \"" + name + "\" (left, center or right)");
}

// An absent key and an empty list both give an empty vector; a caller that needs at least one
// entry checks that itself. One entry of another type rejects the whole list.
std::vector<std::string> strings(const json& j, const char* key, const std::string& where) {
    std::vector<std::string> out;
    auto it = j.find(key);
    if (it == j.end())
        return out;
    if (!it->is_array())
        fail(where, std::string("'") + key + "' must be a list of strings");
    for (const json& e : *it) {
        if (!e.is_string())
            fail(where, std::string("'") + key + "' must be a list of strings");
        out.push_back(e.get<std::string>());
    }
    return out;
}

// Same rules as strings(): absent means empty, and a single entry that is not a whole number fails
// the list.
std::vector<int> ints(const json& j, const char* key, const std::string& where) {
    std::vector<int> out;
    auto it = j.find(key);
    if (it == j.end())
        return out;
    if (!it->is_array())
        fail(where, std::string("'") + key + "' must be a list of whole numbers");
    for (const json& e : *it) {
        if (!e.is_number_integer())
            fail(where, std::string("'") + key + "' must be a list of whole numbers");
        out.push_back(e.get<int>());
    }
    return out;
}

// Calls each(entry, "where") for every object of the list j[key]; a missing list is empty.
template <class F>
void forEach(const json& j, const char* key, const std::string& where, F each) {
    auto it = j.find(key);
    if (it == j.end())
        return;
    if (!it->is_array())
        fail(where, std::string("'") + key + "' must be a list");
    for (size_t i = 0; i < it->size(); ++i) {
        // The path grows with each nesting level: where "tutorials" and key "budgets" give
        // "tutorials.budgets[0]" for the first entry. The callback passes it on as the where of
        // its own reads.
        std::string at = where + "." + key + "[" + std::to_string(i) + "]";
        // The readers look keys up by name, so this check guarantees that each callback gets
        // something with keys.
        if (!(*it)[i].is_object())
            fail(at, "must be an object");
        each((*it)[i], at);
    }
}

// A range must come with a pattern that has exactly one integer conversion to fill.
NamePattern pattern(const json& j, const char* key, const std::string& where) {
    NamePattern p;
    auto it = j.find(key);
    // A bare whole number is turned into its digits, so 17 becomes the pattern "17". Anything else
    // has to be a string, and str() reports a missing key.
    if (it != j.end() && it->is_number_integer()) {
        p.pattern = std::to_string(it->get<int>());  // a plain sound id
    } else {
        p.pattern = str(j, key, where);
    }
    auto r = j.find("range");
    if (r != j.end()) {
        // The order of these tests matters: the elements are only read once the value is known to
        // be an array of two whole numbers. Equal ends such as [3, 3] are allowed and give one
        // name.
        if (!r->is_array() || r->size() != 2 || !(*r)[0].is_number_integer() ||
            !(*r)[1].is_number_integer() || (*r)[0].get<int>() > (*r)[1].get<int>()) {
            fail(where, "'range' must be [first, last] with first <= last");
        }
        // Finds the first '%' and skips the width digits after it, so conv should land on the 'd'.
        // In "hero_%02d.png" pos is 5 and conv is 8. Without a '%', conv stays npos and is caught
        // before it is used as an index.
        size_t pos = p.pattern.find('%');
        size_t conv =
            pos == std::string::npos ? pos : p.pattern.find_first_not_of("0123456789", pos + 1);
        // Only digits may stand between '%' and 'd', so "%-3d" is refused, as is "%%d", where conv
        // lands on the second '%'. A further '%' after the 'd' fails as well. expand() relies on
        // this, because it hands the pattern to snprintf with a single int.
        if (conv == std::string::npos || p.pattern[conv] != 'd' ||
            p.pattern.find('%', conv) != std::string::npos) {
            fail(where, "a 'range' needs exactly one %d-style conversion in '" + p.pattern + "'");
        }
        p.range = std::make_pair((*r)[0].get<int>(), (*r)[1].get<int>());
    }
    return p;
}

// Matches the exact lower-case word. A new type needs a branch here and its name in the message
// below.
SettingType settingType(const std::string& name, const std::string& where) {
    if (name == "string")
        return SettingType::String;
    if (name == "format")
        return SettingType::Format;
    if (name == "integer")
        return SettingType::Integer;
    if (name == "number")
        return SettingType::Number;
    if (name == "map")
        return SettingType::Map;
    if (name == "cells")
        return SettingType::Cells;
    fail(where, "unknown 'type' \"" + name + "\" (string, format, integer, number, map or cells)");
}

Requirements parse(const json& root) {
    if (!root.is_object())
        fail("top level", "must be an object");
    Requirements req;
    const std::string top = "top level";
    // The key is tested first so that an absent one keeps the default in Requirements; calling
    // str() directly would either fail or overwrite it with "".
    if (root.contains("settingsFile"))
        req.settingsFile = str(root, "settingsFile", top);
    if (root.contains("soundsFile"))
        req.soundsFile = str(root, "soundsFile", top);
    if (root.contains("scenarioKey"))
        req.scenarioKey = str(root, "scenarioKey", top);
    req.scenarioFont = str(root, "scenarioFont", top, false);
    req.minTextSize = optNumber(root, "minTextSize", top).value_or(0);
    req.creditsFile = str(root, "creditsFile", top, false);
    if (root.contains("glossary")) {
        // The operator[] of a const json must not be used with a missing key, so the contains()
        // test above has to stay.
        const json& g = root["glossary"];
        if (!g.is_object())
            fail("glossary", "must be an object");
        forEach(g, "names", "glossary", [&](const json& e, const std::string& w) {
            GlossaryName name{str(e, "use", w), strings(e, "not", w), str(e, "what", w)};
            // str() and strings() accept empty values, so emptiness is tested here.
            if (name.use.empty() || name.not_.empty())
                fail(w, "needs a 'use' and at least one form it must 'not' be");
            req.glossary.names.push_back(std::move(name));
        });
    }
    if (root.contains("tutorials")) {
        const json& t = root["tutorials"];
        if (!t.is_object())
            fail("tutorials", "must be an object");
        forEach(t, "budgets", "tutorials", [&](const json& e, const std::string& w) {
            TutorialBudget budget{ints(e, "scenarios", w), optInt(e, "maxPages", w).value_or(0),
                                  str(e, "why", w)};
            // An absent 'maxPages' became 0 above, so this one test covers both a missing and a
            // too small value.
            if (budget.scenarios.empty() || budget.maxPages < 1)
                fail(w, "needs the 'scenarios' it counts and a 'maxPages' of at least 1");
            req.tutorialBudgets.push_back(std::move(budget));
        });
        forEach(t, "navigatorFree", "tutorials", [&](const json& e, const std::string& w) {
            const std::optional<int> number = optInt(e, "scenario", w);
            // Presence is tested rather than the value, so scenario 0 is accepted.
            if (!number)
                fail(w, "'scenario' is missing");
            req.navigatorFree.push_back({*number, str(e, "why", w)});
        });
    }
    // forEach() treats a missing list as empty, which would turn a table without groups into one
    // that demands nothing. An empty list written out is still accepted.
    if (!root.contains("groups"))
        fail(top, "'groups' is missing");
    forEach(root, "groups", "", [&](const json& g, const std::string& at) {
        Group group;
        group.feature = str(g, "feature", at);
        // Shared by the lists whose entries hold just a path pattern and a reason. It captures g
        // and at by reference, so it is only for use within this group's callback.
        auto files = [&](const char* key, std::vector<FileNeed>& out) {
            forEach(g, key, at, [&](const json& e, const std::string& w) {
                out.push_back({pattern(e, "path", w), str(e, "why", w)});
            });
        };
        files("files", group.files);
        files("sheets", group.sheets);
        forEach(g, "frames", at, [&](const json& e, const std::string& w) {
            group.frames.push_back({pattern(e, "name", w), str(e, "why", w)});
        });
        forEach(g, "layouts", at, [&](const json& e, const std::string& w) {
            // The layout's own reason is read before its widgets, because a widget without a 'why'
            // takes it over.
            LayoutNeed layout{str(e, "path", w), {}, str(e, "why", w)};
            forEach(e, "widgets", w, [&](const json& x, const std::string& wx) {
                WidgetNeed widget;
                widget.name = str(x, "name", wx);
                widget.parent = str(x, "parent", wx, false);
                widget.direct = optBool(x, "direct", wx).value_or(false);
                // Visibility and opacity stay unset when absent, while 'direct' falls back to
                // false.
                widget.visible = optBool(x, "visible", wx);
                widget.opacity = optInt(x, "opacity", wx);
                widget.why = str(x, "why", wx, false);
                if (widget.why.empty())
                    widget.why = layout.why;
                layout.widgets.push_back(widget);
            });
            group.layouts.push_back(layout);
        });
        forEach(g, "armatures", at, [&](const json& e, const std::string& w) {
            group.armatures.push_back({str(e, "file", w), str(e, "sheet", w), str(e, "name", w),
                                       strings(e, "movements", w), strings(e, "frames", w),
                                       str(e, "why", w)});
        });
        forEach(g, "fonts", at, [&](const json& e, const std::string& w) {
            group.fonts.push_back({str(e, "path", w), str(e, "why", w)});
        });
        forEach(g, "settings", at, [&](const json& e, const std::string& w) {
            SettingNeed s;
            s.path = pattern(e, "path", w);
            s.type = settingType(str(e, "type", w), w);
            s.min = optInt(e, "min", w);
            s.max = optInt(e, "max", w);
            s.font = str(e, "font", w, false);
            s.why = str(e, "why", w);
            group.settings.push_back(s);
        });
        forEach(g, "sounds", at, [&](const json& e, const std::string& w) {
            group.sounds.push_back({pattern(e, "id", w), str(e, "why", w)});
        });
        forEach(g, "texts", at, [&](const json& e, const std::string& w) {
            TextNeed t;
            t.layout = str(e, "layout", w);
            t.panel = str(e, "panel", w);
            t.settings = strings(e, "settings", w);
            if (t.settings.empty())
                fail(w, "'settings' must name at least one text");
            t.font = str(e, "font", w);
            // The fallback is the value t already holds, so the default lives in TextNeed alone.
            // The check below then covers the final size.
            t.size = optNumber(e, "size", w).value_or(t.size);
            if (t.size <= 0)
                fail(w, "'size' must be above 0");
            // alignment() rejects an empty name, so it is only called when the key is there;
            // otherwise the default alignment stays.
            if (e.contains("align"))
                t.alignment = alignment(str(e, "align", w), w);
            // optPair() writes to a float array, so the anchor is copied out, possibly
            // overwritten, and copied back. Without the key it returns unchanged.
            float anchor[2] = {t.anchor.x, t.anchor.y};
            optPair(e, "anchor", w, anchor);
            t.anchor = Vec2(anchor[0], anchor[1]);
            optPair(e, "x", w, t.x);
            optPair(e, "y", w, t.y);
            t.wrapInset = optNumber(e, "wrapInset", w).value_or(t.wrapInset);
            t.room = str(e, "room", w, false);
            optPair(e, "inset", w, t.inset);
            t.clear = strings(e, "clear", w);
            t.gap = optNumber(e, "gap", w).value_or(0);
            // The starting pair 0, -1 is an empty range, so without the key the test below fails
            // and t.numbers is left alone. With [1, 99] it becomes the pair 1, 99, cut to whole
            // numbers.
            float numbers[2] = {0, -1};
            optPair(e, "numbers", w, numbers);
            if (numbers[0] <= numbers[1])
                t.numbers =
                    std::make_pair(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]));
            t.minSize = optNumber(e, "minSize", w);
            t.why = str(e, "why", w);
            group.texts.push_back(std::move(t));
        });
        req.groups.push_back(std::move(group));
    });
    return req;
}

}  // namespace

// Without a range the pattern is returned as it stands, not formatted, so a '%' in it stays. With
// one, both ends are included: "a_%02d" over [1, 3] gives a_01, a_02 and a_03.
std::vector<std::string> NamePattern::expand() const {
    if (!range)
        return {pattern};
    std::vector<std::string> out;
    for (int i = range->first; i <= range->second; ++i) {
        char buf[256];
        // The pattern was checked to hold one integer conversion when it was read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(buf, sizeof buf, pattern.c_str(), i);
#pragma GCC diagnostic pop
        out.emplace_back(buf);
    }
    return out;
}

// The error text is written only on failure and only if the caller passed a pointer.
std::optional<Requirements> Requirements::fromJson(const std::string& text, std::string* error) {
    // The false turns off parser exceptions; bad syntax comes back as a discarded value, which
    // must be tested before parse() reads it.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        if (error)
            *error = "not valid JSON";
        return std::nullopt;
    }
    // Catching std::exception covers ShapeError as well as the exceptions the JSON library throws
    // itself.
    try {
        return parse(root);
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

// An unreadable file gives its own message, so it can be told apart from one with bad content.
std::optional<Requirements> Requirements::fromFile(const std::string& path, std::string* error) {
    const std::optional<std::string> text = readFileBytes(path);
    if (!text) {
        if (error)
            *error = "cannot be read";
        return std::nullopt;
    }
    return fromJson(*text, error);
}

}  // namespace eng::lint
