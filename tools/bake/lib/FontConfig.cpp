// Reads fonts.json strictly: a typo there would silently change every text of the game.
#include "tools/bake/lib/FontConfig.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

namespace eng::bake {

namespace {

using nlohmann::json;

// Turns JSON text into a checked FontConfig, stopping at the first problem. parse() goes from the
// font block through the sizes to the outputs and hands values to a Reader, whose methods look up
// one key, check its type and limits and store it. An absent optional key counts as success and
// leaves the default already in the target. Failures go through fault(), which fills the caller's
// error string and returns false, so a chain of || stops at the first bad key and keeps its
// message.
struct Reader {
    std::string& error;
    const std::string& file;

    // `where` is the full path of the value; the readers build it from a prefix that ends in a dot
    // plus the key, giving "outputs[1].shadow." + "color".
    bool fault(const std::string& where, const std::string& what) {
        error = file + ": " + where + ": " + what;
        return false;
    }

    // `required` rules out both an absent key and an empty string. An optional string may be
    // empty, but must still be a string.
    bool string(const json& obj, const char* key, const std::string& where, std::string& out,
                bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            return required ? fault(where + key, "missing") : true;
        }
        if (!it->is_string()) {
            return fault(where + key, "not a string");
        }
        out = it->get<std::string>();
        if (required && out.empty()) {
            return fault(where + key, "empty");
        }
        return true;
    }

    // Both limits are inclusive. The type test comes first because get() throws on a non-number,
    // and the range is tested as long long so the later cast to int cannot cut anything off. 25.0
    // is refused, since the JSON library stores it as a float.
    bool integer(const json& obj, const char* key, const std::string& where, int lo, int hi,
                 int& out) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            return true;
        }
        if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi) {
            return fault(where + key, "not a whole number from " + std::to_string(lo) + " to " +
                                          std::to_string(hi));
        }
        out = int(it->get<long long>());
        return true;
    }

    bool color(const json& obj, const std::string& where, Color3B& out) {
        auto it = obj.find("color");
        if (it == obj.end()) {
            return true;
        }
        if (!it->is_array() || it->size() != 3) {
            return fault(where + "color", "not [r, g, b]");
        }
        // Collected aside first, so a bad third component leaves `out` with its old colour instead
        // of a mix.
        uint8_t c[3];
        for (int i = 0; i < 3; ++i) {
            const json& v = (*it)[size_t(i)];
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 255) {
                return fault(where + "color", "components must be whole numbers 0..255");
            }
            c[i] = uint8_t(v.get<long long>());
        }
        out = Color3B{c[0], c[1], c[2]};
        return true;
    }

    // The limit applies to each direction: [-16, 16] passes, [17, 0] does not.
    bool pair(const json& obj, const char* key, const std::string& where, int& a, int& b) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            return true;
        }
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
            !(*it)[1].is_number_integer() || std::abs((*it)[0].get<long long>()) > 16 ||
            std::abs((*it)[1].get<long long>()) > 16) {
            return fault(where + key, "not [x, y] in whole pixels up to 16");
        }
        a = int((*it)[0].get<long long>());
        b = int((*it)[1].get<long long>());
        return true;
    }
};

}  // namespace

bool FontConfig::parse(std::string_view text, const std::string& fileForMessages, FontConfig& out,
                       std::string& error) {
    // Clears whatever an earlier parse left, above all `outputs`, which is only appended to below.
    // After a failure `out` may be partly filled, so use it only when true is returned.
    out = FontConfig{};
    Reader r{error, fileForMessages};
    // The false turns off exceptions; bad syntax comes back as a discarded value instead.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        return r.fault("top level", "not valid JSON");
    }
    if (!doc.is_object()) {
        return r.fault("top level", "not an object");
    }
    auto font = doc.find("font");
    if (font == doc.end() || !font->is_object()) {
        return r.fault("font", "missing or not an object");
    }
    if (!r.string(*font, "name", "font.", out.name, true) ||
        !r.string(*font, "package", "font.", out.package, true) ||
        !r.string(*font, "file", "font.", out.file, true) ||
        !r.string(*font, "sha256", "font.", out.sha256, true)) {
        return false;
    }
    // Only the form of the digest is checked here, not whether it matches the font file.
    if (out.sha256.size() != 64 ||
        out.sha256.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return r.fault("font.sha256", "not 64 lowercase hex digits");
    }
    if (!r.integer(doc, "size", "", 4, 256, out.size) ||
        !r.integer(doc, "padding", "", 0, 16, out.padding) ||
        !r.integer(doc, "maxPageSide", "", 64, 4096, out.maxPageSide) ||
        !r.string(doc, "extraChars", "", out.extraChars, false)) {
        return false;
    }
    auto outputs = doc.find("outputs");
    if (outputs == doc.end() || !outputs->is_array() || outputs->empty()) {
        return r.fault("outputs", "missing or not a list of fonts");
    }
    for (size_t i = 0; i < outputs->size(); ++i) {
        const json& entry = (*outputs)[i];
        std::string where = "outputs[" + std::to_string(i) + "].";
        if (!entry.is_object()) {
            return r.fault("outputs[" + std::to_string(i) + "]", "not an object");
        }
        FontOutput output;
        if (!r.string(entry, "fnt", where, output.fnt, true)) {
            return false;
        }
        // Five characters is the least that leaves a name before the extension, as in "a.fnt". Any
        // ".." is refused, even inside a name, so the path cannot climb out of the out folder.
        if (output.fnt.size() < 5 || output.fnt.compare(output.fnt.size() - 4, 4, ".fnt") != 0 ||
            output.fnt.front() == '/' || output.fnt.find("..") != std::string::npos) {
            return r.fault(where + "fnt", "not a relative path ending in .fnt");
        }
        // Two entries with one path would write the same .fnt.
        for (const FontOutput& earlier : out.outputs) {
            if (earlier.fnt == output.fnt) {
                return r.fault(where + "fnt", "\"" + output.fnt + "\" is listed twice");
            }
        }
        if (!r.color(entry, where, output.color)) {
            return false;
        }
        auto shadow = entry.find("shadow");
        if (shadow != entry.end()) {
            if (!shadow->is_object()) {
                return r.fault(where + "shadow", "not an object");
            }
            std::string at = where + "shadow.";
            // The object's presence is the switch: "shadow": {} gives a black shadow at (2, 2)
            // with blur 1.
            output.shadow.enabled = true;
            if (!r.color(*shadow, at, output.shadow.color) ||
                !r.pair(*shadow, "offset", at, output.shadow.dx, output.shadow.dy) ||
                !r.integer(*shadow, "blur", at, 0, 8, output.shadow.blur)) {
                return false;
            }
        }
        // Reached only after every check of the entry, so `outputs` never holds a half-read one.
        out.outputs.push_back(output);
    }
    return true;
}

}  // namespace eng::bake
