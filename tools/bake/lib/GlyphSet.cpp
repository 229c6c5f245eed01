// Collects the characters of the game's texts from property lists, layouts and the base set.
#include "tools/bake/lib/GlyphSet.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/base/PlistReader.h"
#include "engine/base/Value.h"
#include "engine/media/Utf.h"

namespace eng::bake {

namespace {

// Builds a map from each character to the texts that use it, so that a character the font lacks
// can be traced to its source. The plist, layout and story readers each walk one kind of document,
// make a key path for every string they pick and pass both to addText(), which decodes the UTF-8
// and gives single code points to add(). add() drops control characters and repeated uses.
// Problems are gathered in errors_: an unreadable document also makes its reader return false,
// while a badly encoded string is noted and its good characters are still collected.
bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

// Recurses through lists and maps, extending the path with the index or key: "b" in {"dialog":
// {"tips": ["a", "b"]}} is recorded under dialog/tips/1. Only values are collected, not the keys
// themselves.
void collectPlistStrings(const Value& value, const std::string& path, GlyphSet& set,
                         const std::string& file) {
    switch (value.getType()) {
        case Value::Type::STRING:
            set.addText(value.asString(), GlyphUse{file, path});
            break;
        case Value::Type::VECTOR: {
            const ValueVector& items = value.asValueVector();
            for (size_t i = 0; i < items.size(); ++i) {
                std::string child =
                    path.empty() ? std::to_string(i) : path + "/" + std::to_string(i);
                collectPlistStrings(items[i], child, set, file);
            }
            break;
        }
        case Value::Type::MAP: {
            // Sorted, so the messages for one bake always come in the same order.
            const ValueMap& map = value.asValueMap();
            // Pointers into the map avoid copying the keys; they stay valid because the map is not
            // changed meanwhile.
            std::vector<const std::string*> keys;
            for (const auto& entry : map) {
                keys.push_back(&entry.first);
            }
            std::sort(keys.begin(), keys.end(),
                      [](const std::string* a, const std::string* b) { return *a < *b; });
            for (const std::string* key : keys) {
                std::string child = path.empty() ? *key : path + "/" + *key;
                collectPlistStrings(map.at(*key), child, set, file);
            }
            break;
        }
        default:
            break;  // numbers and booleans are never drawn with a font as written
    }
}

// A widget's text may be an object with a "string" member or a plain string. A widget without text
// is still searched for children.
void collectWidgetText(const nlohmann::json& widget, const std::string& path, GlyphSet& set,
                       const std::string& file, int depth) {
    // Deeper than any real screen; a runaway file must not exhaust the stack.
    if (depth > 64 || !widget.is_object()) {
        return;
    }
    auto text = widget.find("text");
    if (text != widget.end()) {
        if (text->is_object()) {
            auto string = text->find("string");
            if (string != text->end() && string->is_string()) {
                set.addText(string->get<std::string>(), GlyphUse{file, path});
            }
        } else if (text->is_string()) {
            set.addText(text->get<std::string>(), GlyphUse{file, path});
        }
    }
    auto children = widget.find("children");
    if (children == widget.end() || !children->is_array()) {
        return;
    }
    for (size_t i = 0; i < children->size(); ++i) {
        const nlohmann::json& child = (*children)[i];
        // Unnamed children go by position, as in root/panel/#2. Siblings that share a name also
        // share a path, so add() counts them as one use.
        std::string name = "#" + std::to_string(i);
        if (child.is_object()) {
            auto n = child.find("name");
            if (n != child.end() && n->is_string() && !n->get<std::string>().empty()) {
                name = n->get<std::string>();
            }
        }
        collectWidgetText(child, path + "/" + name, set, file, depth + 1);
    }
}

}  // namespace

// Built on the first call and kept for the whole run, so the returned reference stays valid. It
// holds printable ASCII, space to tilde, plus the ideographic space and common Japanese
// punctuation.
const std::u32string& GlyphSet::baseCharacters() {
    static const std::u32string base = [] {
        std::u32string chars;
        for (char32_t c = 0x20; c <= 0x7E; ++c) {
            chars += c;
        }
        chars += U"\u3000「」、。！？ー・…";
        return chars;
    }();
    return base;
}

void GlyphSet::addBase() {
    // With an empty key, describe() prints just "base set".
    const GlyphUse use{"base set", ""};
    for (char32_t c : baseCharacters()) {
        add(c, use);
    }
}

void GlyphSet::add(char32_t c, const GlyphUse& use) {
    // Must come before chars_[c], which creates an entry. This is where line breaks and tabs
    // inside texts drop out, so no glyph is asked for them.
    if (isControl(c)) {
        return;
    }
    std::vector<GlyphUse>& uses = chars_[c];
    // A text using a character ten times is still one text to blame.
    for (const GlyphUse& u : uses) {
        if (u.file == use.file && u.key == use.key) {
            return;
        }
    }
    uses.push_back(use);
}

void GlyphSet::addText(std::string_view utf8, const GlyphUse& use) {
    bool ok = true;
    std::u16string units = utf8ToUtf16(utf8, &ok);
    if (!ok) {
        errors_.push_back(describe(use) + ": not valid UTF-8");
    }
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The bound on i + 1 keeps a high half at the end of the text from
        // reading past it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        // In a text that decoded cleanly, U+FFFD was really written there and is collected like
        // any other character.
        if (c == 0xFFFD && !ok) {
            continue;  // the replacement for a bad byte, already reported above
        }
        add(c, use);
    }
}

// `fileForMessages` also becomes the file of every use recorded, so later messages about missing
// characters name it.
bool GlyphSet::addPlistText(std::string_view plistXml, const std::string& fileForMessages) {
    Value root;
    if (!PlistReader::parse(plistXml.data(), plistXml.size(), fileForMessages, root)) {
        errors_.push_back(fileForMessages + ": not a readable property list");
        return false;
    }
    collectPlistStrings(root, "", *this, fileForMessages);
    return true;
}

bool GlyphSet::addLayoutText(std::string_view layoutJson, const std::string& fileForMessages) {
    nlohmann::json doc = nlohmann::json::parse(layoutJson, nullptr, false);
    if (doc.is_discarded()) {
        errors_.push_back(fileForMessages + ": not valid JSON");
        return false;
    }
    if (!doc.is_object()) {
        errors_.push_back(fileForMessages + ": the top level is not an object");
        return false;
    }
    auto root = doc.find("root");
    if (root == doc.end() || !root->is_object()) {
        return true;  // no widgets, so no texts; the layout reader reports the rest
    }
    // The root's own name, or "root" without one, starts every path in this layout.
    std::string name = "root";
    auto n = root->find("name");
    if (n != root->end() && n->is_string() && !n->get<std::string>().empty()) {
        name = n->get<std::string>();
    }
    collectWidgetText(*root, name, *this, fileForMessages, 0);
    return true;
}

bool GlyphSet::addStoryText(std::string_view recipeJson, const std::string& fileForMessages) {
    nlohmann::json doc = nlohmann::json::parse(recipeJson, nullptr, false);
    if (doc.is_discarded()) {
        errors_.push_back(fileForMessages + ": not valid JSON");
        return false;
    }
    if (!doc.is_object() || !doc.contains("story") || !doc["story"].is_array()) {
        return true;  // the stage step reports a recipe without a story
    }
    int index = 0;
    for (const auto& line : doc["story"]) {
        // Numbers start at 1 and count every entry, even one that yields no text. For "a", 5,
        // {"contents": "b"} the keys used are story/1 and story/3, matching the positions in the
        // recipe.
        const GlyphUse use{fileForMessages, "story/" + std::to_string(++index)};
        if (line.is_string()) {
            addText(line.get<std::string>(), use);
        } else if (line.is_object() && line.contains("contents") && line["contents"].is_string()) {
            addText(line["contents"].get<std::string>(), use);
        }
    }
    return true;
}

std::string GlyphSet::describe(const GlyphUse& use) {
    return use.key.empty() ? use.file : use.file + ": " + use.key;
}

// Pads to at least four hex digits: 0x41 gives U+0041, 0x1F600 gives U+1F600. Even a full 32-bit
// value needs only 11 bytes with its terminator, so the buffer suffices.
std::string GlyphSet::codePointName(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "U+%04X", unsigned(c));
    return buffer;
}

}  // namespace eng::bake
