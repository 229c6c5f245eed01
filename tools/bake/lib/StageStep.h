// Bakes the 25 stages from stages/: each recipe's photograph is cropped and edited into the
// pictures before and after its change; the after picture becomes a lossless overlay of the box
// around the change, drawn over the before photo as decoded from its sheet; the change is
// measured from the pixels the game draws into the answer cells; and the step writes the photo
// sheets, the detail prints, the share pictures and the game's settings.plist (the hand-written
// settings plus every stage's time and answer cells and its story as scenario 100 + N).
//
// stages/stages.json says where things go:
//   { "count": 25, "settings": "settings/settings.plist", "jpegQuality": 90,
//     "sheets": [ {"plist": "other_image/stage{nn}.plist", "texture": "other_image/stage{nn}.jpg",
//                  "before": [1, 25]},
//                 {"plist": ..., "texture": "...png", "after": [1, 25]},
//                 {"plist": ..., "texture": "...png", "details": true} ],
// A sheet whose plist and texture hold {nn} is one sheet per stage ("stage07.plist"), each with
// that stage's share of the ranges; "details" is true (every print) or a range of stages.
//     "detailSize": [360, 286],
//     "share": {"size": [1200, 630], "title": "Aha Photo", "caption": "Photo {n}",
//               "tagline": "Can you spot what changes?", "font": "/usr/share/..."},
//     "storyNavi": 1 }
#pragma once

#include "tools/bake/lib/BakeStep.h"

namespace eng::bake {

class StageStep : public BakeStep {
public:
    static constexpr const char* kConfigFile = "stages/stages.json";
    static constexpr const char* kPhotoCatalog = "stages/photos.json";
    static constexpr int kPhotoWidth = 640;
    static constexpr int kPhotoHeight = 480;

    std::string name() const override { return "stages"; }
    std::string version() const override;
    // The config, the catalogue, every recipe, the settings it extends, each photograph the
    // catalogue names and the share font.
    std::vector<std::string> inputs(const std::filesystem::path& srcDir) const override;
    // Writes nothing unless every stage is good: one bad recipe keeps the last good pack.
    void run(BakeContext& ctx) override;
};

// The stage step when srcDir has stages/stages.json, else none.
BakeStepList makeStageSteps(const std::filesystem::path& srcDir);

}  // namespace eng::bake
