// A small XML plist emitter; the engine's PlistReader is the other half of every round trip.
#include "tools/bake/lib/PlistWriter.h"

#include <algorithm>
#include <vector>

namespace eng::bake {

namespace {

// Builds the plist text by appending to one string that is handed down by reference. writePlist
// puts the header and closing tag around writeMap, and writeMap and writeValue call each other for
// nested containers. Whoever writes a value indents first, and the value ends its own line, so
// depth only serves the children and the closing tag.
std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Looks at each input character once, so the ampersand of an added entity is not escaped
        // again. Quotes can stay as they are because text only lands between tags, not in
        // attributes.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void writeValue(const Value& value, int depth, std::string& out);

void indent(int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

void writeMap(const ValueMap& map, int depth, std::string& out) {
    if (map.empty()) {
        out += "<dict/>\n";
        return;
    }
    // Sorts pointers to the keys, which saves copying them and makes the output independent of the
    // map's own iteration order. They stay valid because the map is not changed here.
    std::vector<const std::string*> keys;
    for (const auto& [k, v] : map) {
        keys.push_back(&k);
    }
    std::sort(keys.begin(), keys.end(), [](auto* a, auto* b) { return *a < *b; });
    out += "<dict>\n";
    for (const std::string* key : keys) {
        indent(depth + 1, out);
        out += "<key>" + escape(*key) + "</key>\n";
        indent(depth + 1, out);
        writeValue(map.at(*key), depth + 1, out);
    }
    indent(depth, out);
    out += "</dict>\n";
}

void writeValue(const Value& value, int depth, std::string& out) {
    switch (value.getType()) {
        case Value::Type::NONE:
            // Plist has no null element. An XML parser sees this the same as an empty STRING, so
            // the difference is lost in the file.
            out += "<string/>\n";
            break;
        case Value::Type::BOOLEAN:
            out += value.asBool() ? "<true/>\n" : "<false/>\n";
            break;
        case Value::Type::INTEGER:
            out += "<integer>" + std::to_string(value.asInt()) + "</integer>\n";
            break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            out += "<real>" + value.asString() + "</real>\n";
            break;
        case Value::Type::STRING:
            out += "<string>" + escape(value.asString()) + "</string>\n";
            break;
        case Value::Type::VECTOR: {
            const ValueVector& items = value.asValueVector();
            if (items.empty()) {
                out += "<array/>\n";
                break;
            }
            out += "<array>\n";
            for (const auto& item : items) {
                // Items sit one level deeper: at depth 1 they get four spaces and the closing tag
                // two.
                indent(depth + 1, out);
                writeValue(item, depth + 1, out);
            }
            indent(depth, out);
            out += "</array>\n";
            break;
        }
        case Value::Type::MAP:
            writeMap(value.asValueMap(), depth, out);
            break;
    }
}

}  // namespace

std::string writePlist(const ValueMap& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeMap(root, 0, out);
    out += "</plist>\n";
    return out;
}

}  // namespace eng::bake
