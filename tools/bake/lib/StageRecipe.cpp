// Recipes are read strictly: a stage is content a player sees, so a typo in a member name or a
// value of the wrong kind stops the bake with the file and the member named.
#include "tools/bake/lib/StageRecipe.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

namespace eng::bake {

using nlohmann::json;

namespace {

// The cues a story line may carry besides its text, all sound or music ids.
const std::set<std::string> kCueKeys = {"playSeId", "playSeId2", "playLoopSeId", "stopSeId",
                                        "playBgmId"};

// Brings both spellings of a line to one shape, an object with "contents", so later code needs no
// special case for plain text. The error set here names neither file nor line; StageRecipe::parse
// puts both in front of it. On false, out may hold some of the members.
bool parseStoryLine(const json& line, StoryLine& out, std::string& error) {
    if (line.is_string()) {
        if (line.get<std::string>().empty()) {
            error = "a story line is empty";
            return false;
        }
        // The inner pair makes this an object rather than an array: "Hello" becomes {"contents":
        // "Hello"}.
        out = json{{"contents", line.get<std::string>()}};
        return true;
    }
    if (!line.is_object() || !line.contains("contents") || !line["contents"].is_string()) {
        error = "a story line must be a text or {\"contents\": text, cues}";
        return false;
    }
    // Rebuilt member by member instead of copied whole, so out carries only names that passed the
    // checks below.
    out = json::object();
    for (const auto& [key, value] : line.items()) {
        if (key == "contents") {
            out[key] = value;
        } else if (kCueKeys.count(key)) {
            // The JSON type decides, not the value: 12 passes, while 12.0 and "12" are refused.
            if (!value.is_number_integer()) {
                error = "story cue \"" + key + "\" must be a sound id";
                return false;
            }
            out[key] = value;
        } else if (key == "navi") {
            if (!value.is_object() || !value.contains("position") ||
                !value["position"].is_number_integer()) {
                error = "story \"navi\" must be {\"position\": 1 or 2}";
                return false;
            }
            out[key] = value;
        } else {
            error = "unknown story line member \"" + key + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

// Stops at the first fault, with the file named in error. The recipe is reset first and then
// filled as each check passes, so after false it can be half filled and must not be used.
bool StageRecipe::parse(const std::string& file, const std::string& bytes, StageRecipe& recipe,
                        std::string& error) {
    recipe = StageRecipe{};
    recipe.file = file;
    const std::string stem = std::filesystem::path(file).stem().string();
    // Exactly two digits, so "07" gives 7 and "7" is refused; this also means stoi below cannot
    // throw. The cast is needed because isdigit is undefined for a negative char.
    if (stem.size() != 2 || !std::isdigit(static_cast<unsigned char>(stem[0])) ||
        !std::isdigit(static_cast<unsigned char>(stem[1]))) {
        error = file + ": a recipe is named after its stage, 01.json ... 25.json";
        return false;
    }
    recipe.number = std::stoi(stem);
    // The false turns exceptions off, so malformed text comes back as a discarded value that the
    // next line tests.
    const json doc = json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = file + ": " + (doc.is_discarded() ? "malformed JSON" : "must be an object");
        return false;
    }
    // "note" is accepted but never read here, which leaves room for remarks in a recipe.
    static const std::set<std::string> kKnown = {"photo", "crop", "time", "edits", "story", "note"};
    for (const auto& [key, value] : doc.items()) {
        if (!kKnown.count(key)) {
            error = file + ": unknown member \"" + key + "\"";
            return false;
        }
    }
    if (!doc.contains("photo") || !doc["photo"].is_string()) {
        error = file + ": \"photo\" must name a photograph of stages/photos.json";
        return false;
    }
    recipe.photo = doc["photo"].get<std::string>();
    // A missing crop becomes null and fails the array test, so absent and malformed crops share
    // one message. The const reference keeps the temporary alive.
    const json& crop = doc.contains("crop") ? doc["crop"] : json();
    bool cropOk = crop.is_array() && crop.size() == 4;
    for (size_t i = 0; cropOk && i < 4; ++i) {
        cropOk = crop[i].is_number();
        if (cropOk) {
            recipe.crop[i] = crop[i].get<double>();
        }
    }
    // Must come before the ratio test, which divides by the height.
    if (!cropOk || recipe.crop[2] <= 0 || recipe.crop[3] <= 0) {
        error = file + ": \"crop\" must be [x, y, width, height] in the photograph's pixels";
        return false;
    }
    // The tolerance leaves room for crops in rounded pixels: 1000 x 745 is 1.3423, off by 0.009,
    // and passes; 1000 x 744 is 1.3441, off by 0.011, and fails.
    if (std::fabs(recipe.crop[2] / recipe.crop[3] - 4.0 / 3.0) > 0.01) {
        error = file + ": \"crop\" must be 4:3 like the play picture (is " +
                std::to_string(recipe.crop[2]) + " x " + std::to_string(recipe.crop[3]) + ")";
        return false;
    }
    if (!doc.contains("time") || !doc["time"].is_number() || doc["time"].get<double>() < 1 ||
        doc["time"].get<double>() > 60) {
        error = file + ": \"time\" must be the change's length in seconds, 1 ... 60";
        return false;
    }
    recipe.time = doc["time"].get<double>();
    if (!doc.contains("edits") || !doc["edits"].is_array() || doc["edits"].empty()) {
        error = file + ": \"edits\" must list the edits that make the change";
        return false;
    }
    for (size_t i = 0; i < doc["edits"].size(); ++i) {
        PhotoEdit edit;
        // PhotoEdit::parse leaves its own message in error, which is then wrapped with the file
        // and a position counted from 1, as in "07.json: edit 2: ...".
        if (!PhotoEdit::parse(doc["edits"][i], edit, error)) {
            error = file + ": edit " + std::to_string(i + 1) + ": " + error;
            return false;
        }
        recipe.edits.push_back(std::move(edit));
    }
    if (!doc.contains("story") || !doc["story"].is_array() || doc["story"].empty()) {
        error = file + ": \"story\" must hold the navigator's lines";
        return false;
    }
    for (size_t i = 0; i < doc["story"].size(); ++i) {
        StoryLine line;
        if (!parseStoryLine(doc["story"][i], line, error)) {
            error = file + ": story line " + std::to_string(i + 1) + ": " + error;
            return false;
        }
        recipe.story.push_back(std::move(line));
    }
    return true;
}

// Use photos only after true: it is cleared first, and a fault leaves the entries read before it.
// An empty "photos" object is valid and gives an empty map.
bool parsePhotoCatalog(const std::string& file, const std::string& bytes,
                       std::map<std::string, StagePhoto>& photos, std::string& error) {
    photos.clear();
    const json doc = json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("photos") ||
        !doc["photos"].is_object()) {
        error = file + ": must be {\"photos\": {id: {...}}}";
        return false;
    }
    for (const auto& [id, entry] : doc["photos"].items()) {
        StagePhoto photo;
        photo.id = id;
        // Each pointer aims into the local photo, so photo must stay in place until the loop has
        // filled it. The order here decides which missing member is reported first.
        const std::pair<const char*, std::string*> fields[] = {
            {"file", &photo.file},   {"package", &photo.package}, {"sha256", &photo.sha256},
            {"title", &photo.title}, {"author", &photo.author},   {"licence", &photo.licence}};
        for (const auto& [key, out] : fields) {
            // The object test comes first because contains and the lookup need one; an entry that
            // is not an object is reported as lacking "file".
            if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string() ||
                entry[key].get<std::string>().empty()) {
                error = file + ": photo \"" + id + "\": needs \"" + key + "\"";
                return false;
            }
            *out = entry[key].get<std::string>();
        }
        // Only the form of the path is tested; the file is not opened and sha256 is not compared
        // here.
        if (!std::filesystem::path(photo.file).is_absolute()) {
            error = file + ": photo \"" + id + "\": \"file\" must be an absolute path";
            return false;
        }
        photos[id] = std::move(photo);
    }
    return true;
}

}  // namespace eng::bake
