// How one stage is made, from its small recipe in the source folder (stages/07.json): which
// photograph and which part of it, the edits that make the change, how long the change takes,
// and the story the navigator tells about the picture.
//
//   { "photo": "garden", "crop": [x, y, w, h], "time": 12,
//     "edits": [ {"op": "hue", "degrees": 150, "mask": {...}} ],
//     "story": [ "A first line.", {"contents": "A line with a sound.", "playSeId": 36} ] }
#pragma once

#include "tools/bake/lib/PhotoEdit.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace eng::bake {

// A photograph the stages may use, from stages/photos.json, with what its credit needs.
struct StagePhoto {
    std::string id;
    std::string file;     // absolute: a file a Debian package installs
    std::string package;  // the package that installs it
    std::string sha256;   // of the file, so a changed package fails the bake clearly
    std::string title;
    std::string author;
    std::string licence;
};

// One line of a story, already in the scenario format (contents plus optional cues).
using StoryLine = nlohmann::json;

struct StageRecipe {
    int number = 0;  // from the file name
    std::string file;
    std::string photo;
    double crop[4] = {0, 0, 0, 0};  // x, y, width, height in the photograph's pixels
    double time = 0;                // seconds the change takes in play
    std::vector<PhotoEdit> edits;
    std::vector<StoryLine> story;

    // `file` is named in every error. False with `error` set on the first fault.
    static bool parse(const std::string& file, const std::string& bytes, StageRecipe& recipe,
                      std::string& error);
};

// stages/photos.json: {"photos": {"garden": {"file", "package", "sha256", "title", "author",
// "licence"}, ...}}.
bool parsePhotoCatalog(const std::string& file, const std::string& bytes,
                       std::map<std::string, StagePhoto>& photos, std::string& error);

}  // namespace eng::bake
