// XML property list parsing on top of pugixml: builds Values in one pass, moving strings and
// containers into place so large files stay linear.
#include "engine/base/PlistReader.h"

#include <pugixml.hpp>

#include <cstring>

#include "engine/base/Diagnostics.h"

namespace eng {

namespace {

// Thrown from any depth of Builder's recursion and caught in parse, which adds the document's name
// to the message.
struct Fault {
    std::string message;
};

std::string textOf(const pugi::xml_node& node) {
    // Text may be split by comments or CDATA sections; a plist means all of it.
    std::string out;
    // Only direct children count, and their pieces are joined without a separator: "ab" followed
    // by a CDATA section holding "cd" gives "abcd". Text inside nested elements is left out.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        }
    }
    return out;
}

// Used for numbers, dates and data, where blanks around the value are layout; strings and keys
// keep theirs. Once a non-blank character is found, the search from the end must find one too, so
// the length is at least 1.
std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n";
    const size_t first = s.find_first_not_of(ws);
    if (first == std::string::npos) {
        return std::string();
    }
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

// Built by appending: chained operator+ here trips a false -Wrestrict in g++ 12 at -O2.
std::string describeAt(const char* prefix, const pugi::xml_node& node, const char* suffix) {
    std::string out = prefix;
    out += node.name();
    out += suffix;
    out += " at offset ";
    out += std::to_string(node.offset_debug());
    return out;
}

bool isElement(const pugi::xml_node& node) {
    return node.type() == pugi::node_element;
}

// Walks the element tree recursively and fills Values in place. One Builder serves one document,
// so its count of unknown elements covers every level. Unknown elements are skipped, while a
// broken dict or too deep a nesting throws Fault and ends the whole parse.
class Builder {
public:
    // Returns false when the element is not a plist kind; the caller skips that entry.
    bool build(const pugi::xml_node& node, int depth, Value& out) {
        const char* name = node.name();
        if (std::strcmp(name, "string") == 0) {
            out = Value(textOf(node));
        } else if (std::strcmp(name, "integer") == 0) {
            out = Value(parseLeadingInt(trimmed(textOf(node))));
        } else if (std::strcmp(name, "real") == 0) {
            out = Value(parseLeadingDouble(trimmed(textOf(node))));
        } else if (std::strcmp(name, "true") == 0) {
            out = Value(true);
        } else if (std::strcmp(name, "false") == 0) {
            out = Value(false);
        } else if (std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
            out = Value(trimmed(textOf(node)));
        } else if (std::strcmp(name, "dict") == 0) {
            checkDepth(node, depth);
            // out becomes an empty container first and is then filled through a reference, so a
            // finished subtree is not copied on its way up.
            out = Value(ValueMap());
            buildDict(node, depth, out.asValueMap());
        } else if (std::strcmp(name, "array") == 0) {
            checkDepth(node, depth);
            out = Value(ValueVector());
            buildArray(node, depth, out.asValueVector());
        } else {
            noteUnknown(node);
            return false;
        }
        return true;
    }

    int unknownCount() const { return unknownCount_; }
    const std::string& firstUnknown() const { return firstUnknown_; }

private:
    void checkDepth(const pugi::xml_node& node, int depth) {
        // The root has depth 0 and each level adds 1, so 200 nested containers, at depths 0 to
        // 199, pass and the next one throws. Plain values are not checked, since they do not
        // recurse.
        if (depth >= PlistReader::kMaxDepth) {
            std::string message = "nested deeper than ";
            message += std::to_string(PlistReader::kMaxDepth);
            message += " at offset ";
            message += std::to_string(node.offset_debug());
            throw Fault{message};
        }
    }

    // Reads the children as pairs of a key and the next element, stepping over text between them.
    // Anything that breaks the pairing is a Fault, because later keys could otherwise be matched
    // with the wrong values.
    void buildDict(const pugi::xml_node& dict, int depth, ValueMap& map) {
        pugi::xml_node child = dict.first_child();
        while (child) {
            if (!isElement(child)) {
                child = child.next_sibling();
                continue;
            }
            if (std::strcmp(child.name(), "key") != 0) {
                throw Fault{describeAt("<", child, "> without a key")};
            }
            std::string key = textOf(child);
            pugi::xml_node valueNode = child.next_sibling();
            while (valueNode && !isElement(valueNode)) {
                valueNode = valueNode.next_sibling();
            }
            // Catches both a key at the end of the dict and two keys in a row, where the second
            // would otherwise be taken as the value of the first.
            if (!valueNode || std::strcmp(valueNode.name(), "key") == 0) {
                std::string message = "key \"";
                message += key;
                message += "\" has no value at offset ";
                message += std::to_string(child.offset_debug());
                throw Fault{message};
            }
            Value value;
            // A value of unknown kind drops its key as well. When a key appears twice, the later
            // value replaces the earlier one.
            if (build(valueNode, depth + 1, value)) {
                map.insert_or_assign(std::move(key), std::move(value));
            }
            child = valueNode.next_sibling();
        }
    }

    // Skipped elements leave no gap: an integer 1, an unknown element and an integer 3 give a
    // vector of two, with 3 at index 1.
    void buildArray(const pugi::xml_node& array, int depth, ValueVector& vec) {
        for (pugi::xml_node child = array.first_child(); child; child = child.next_sibling()) {
            if (!isElement(child)) {
                continue;
            }
            Value value;
            if (build(child, depth + 1, value)) {
                vec.push_back(std::move(value));
            }
        }
    }

    void noteUnknown(const pugi::xml_node& node) {
        // Only the first unknown element is described; later ones just raise the count, so a
        // document full of them still yields one line.
        if (unknownCount_++ == 0) {
            firstUnknown_ = describeAt("<", node, ">");
        }
    }

    int unknownCount_ = 0;
    std::string firstUnknown_;
};

}  // namespace

bool PlistReader::parse(const char* data, size_t size, const std::string& nameForLog, Value& root) {
    root = Value();
    pugi::xml_document doc;
    // Keep a string that is nothing but spaces: in a plist that is the value, not layout.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    // Null data is parsed as an empty buffer whatever size says, and ends in the error branch
    // below because it has no document element.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(data ? data : "", data ? size : 0, options, pugi::encoding_auto);
    if (!parsed) {
        diagnose(DiagnosticKind::BadPlist, nameForLog, "plist: %s: malformed XML at offset %td: %s",
                 nameForLog.c_str(), parsed.offset, parsed.description());
        return false;
    }

    pugi::xml_node top = doc.document_element();
    // The plist wrapper is optional: a document whose top element is a dict or array is accepted
    // as it is. Inside a wrapper, only the first element is read.
    if (std::strcmp(top.name(), "plist") == 0) {
        pugi::xml_node inner = top.first_child();
        while (inner && !isElement(inner)) {
            inner = inner.next_sibling();
        }
        if (!inner) {
            diagnose(DiagnosticKind::BadPlist, nameForLog, "plist: %s: empty <plist>",
                     nameForLog.c_str());
            return false;
        }
        top = inner;
    }

    Builder builder;
    try {
        // false here means that the root itself is unknown; unknown elements further down are
        // counted and the build goes on.
        if (!builder.build(top, 0, root)) {
            diagnose(DiagnosticKind::BadPlist, nameForLog, "plist: %s: unknown root element %s",
                     nameForLog.c_str(), builder.firstUnknown().c_str());
            root = Value();
            return false;
        }
    } catch (const Fault& fault) {
        diagnose(DiagnosticKind::BadPlist, nameForLog, "plist: %s: %s", nameForLog.c_str(),
                 fault.message.c_str());
        // root was being filled in place when the fault was thrown and may hold part of the
        // document, so it is reset to null.
        root = Value();
        return false;
    }
    if (builder.unknownCount() > 0) {
        diagnose(DiagnosticKind::BadPlist, nameForLog,
                 "plist: %s: skipped %d unknown element(s), first %s", nameForLog.c_str(),
                 builder.unknownCount(), builder.firstUnknown().c_str());
    }
    return true;
}

}  // namespace eng
