// Holding texts against the glossary. Stray forms match as whole words, case and all, so "Key
// shop" is caught while "shopping" and a lower-case "photos" in a sentence are not.
#include "tools/lint/lib/Glossary.h"

#include "engine/base/FileBytes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <nlohmann/json.hpp>

namespace eng::lint {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gathers the words drawn into the art and compares those and the pack's texts with the glossary.
// artTexts walks the manifests under the source folder and fills both a list of placed texts and
// the set of button words; checkGlossary takes them back together with the pack's texts. Art is
// searched for stray forms only, while pack texts can also have their quoted phrases looked up
// among the button words and glossary names. Files that are absent or do not parse add no texts
// and raise no fault here.
bool isLetter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Where `form` stands in `text` as a whole word (no letter or digit right before or after).
bool containsWord(const std::string& text, const std::string& form) {
    for (size_t at = text.find(form); at != std::string::npos; at = text.find(form, at + 1)) {
        // A neighbour only spoils the match when the form's own edge is a letter or digit too.
        // "Key shop" in "Key shops" is followed by an s after its p, so it is passed over and the
        // search goes on one character later; a form ending in "!" matches whatever follows it.
        const bool before = at > 0 && isLetter(text[at - 1]) && isLetter(form.front());
        const size_t end = at + form.size();
        const bool after = end < text.size() && isLetter(text[end]) && isLetter(form.back());
        if (!before && !after)
            return true;
    }
    return false;
}

// The phrases in double quotes, in order.
std::vector<std::string> quoted(const std::string& text) {
    std::vector<std::string> out;
    for (size_t open = text.find('"'); open != std::string::npos;) {
        // Quotes pair up from left to right, so an opening quote without a partner ends the search
        // and its phrase is dropped.
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            break;
        out.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('"', close + 1);
    }
    return out;
}

std::string readFile(const fs::path& path) {
    return readFileBytes(path).value_or("");
}

// Every string param of each frame (or of the manifest itself, for a picture).
void frameTexts(const std::string& file, const json& frame, std::vector<PlacedText>& out,
                std::set<std::string>& buttonWords) {
    if (!frame.is_object() || !frame.contains("params") || !frame["params"].is_object())
        return;
    // A frame without a name is called by its output file instead, so a fault can still say which
    // picture holds the words.
    const std::string name = frame.value("name", frame.value("out", std::string()));
    const std::string draw = frame.value("draw", std::string());
    for (const auto& [key, value] : frame["params"].items()) {
        // The font param is a string as well, but it selects a font and is not drawn as words.
        if (!value.is_string() || key == "font")
            continue;
        out.push_back({file, name + " " + key, value.get<std::string>()});
        if (key == "text" && draw.ends_with("button"))
            buttonWords.insert(value.get<std::string>());
    }
}

}  // namespace

std::vector<PlacedText> artTexts(const std::string& sourcesDir,
                                 std::set<std::string>& buttonWords) {
    std::vector<PlacedText> out;
    const fs::path root(sourcesDir);
    for (const char* folder : {"sheets", "pictures"}) {
        std::vector<fs::path> files;
        std::error_code ec;
        // With an error code, a folder that is not there gives an empty walk instead of an
        // exception.
        for (const auto& entry : fs::directory_iterator(root / folder, ec)) {
            if (entry.path().extension() == ".json")
                files.push_back(entry.path());
        }
        // Directory order is unspecified; sorting keeps the faults in the same order from run to
        // run.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            // Parsing without exceptions gives a discarded value for bad or empty text. It is no
            // object, so frameTexts returns at once and the file adds nothing.
            const json doc = json::parse(readFile(path), nullptr, false);
            const std::string file = std::string(folder) + "/" + path.filename().string();
            if (doc.is_object() && doc.contains("frames") && doc["frames"].is_array()) {
                for (const json& frame : doc["frames"])
                    frameTexts(file, frame, out, buttonWords);
            } else {
                frameTexts(file, doc, out, buttonWords);
            }
        }
    }
    const json stages = json::parse(readFile(root / "stages/stages.json"), nullptr, false);
    if (stages.is_object() && stages.contains("share") && stages["share"].is_object()) {
        for (const auto& [key, value] : stages["share"].items()) {
            if (value.is_string() && key != "font")
                out.push_back({"stages/stages.json", "share " + key, value.get<std::string>()});
        }
    }
    return out;
}

std::vector<GlossaryFault> checkGlossary(const Glossary& glossary,
                                         const std::vector<PlacedText>& packTexts,
                                         const std::vector<PlacedText>& art,
                                         const std::set<std::string>& buttonWords,
                                         bool checkQuotes) {
    std::vector<GlossaryFault> faults;
    // Adds one fault for each form found, however often that form occurs in the text; a text with
    // two different stray forms gets two.
    auto stray = [&](const PlacedText& t) {
        for (const GlossaryName& name : glossary.names) {
            for (const std::string& form : name.not_) {
                if (containsWord(t.text, form)) {
                    faults.push_back({t.file, t.key + " says \"" + form +
                                                  "\" where the glossary says \"" + name.use +
                                                  "\" (" + name.what + ")"});
                }
            }
        }
    };
    for (const PlacedText& t : art)
        stray(t);
    // A quoted phrase may be a button's words or a glossary name, so both go into one set. The
    // match is exact, case included.
    std::set<std::string> names(buttonWords);
    for (const GlossaryName& name : glossary.names)
        names.insert(name.use);
    for (const PlacedText& t : packTexts) {
        stray(t);
        if (!checkQuotes)
            continue;
        for (const std::string& phrase : quoted(t.text)) {
            if (!names.count(phrase)) {
                faults.push_back({t.file, t.key + " names \"" + phrase +
                                              "\", which no button reads and the glossary does "
                                              "not know (a text names a button by its words)"});
            }
        }
    }
    return faults;
}

}  // namespace eng::lint
