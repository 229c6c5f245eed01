// A baked pack as aha-stage reads it: the stage entries of settings.plist and the two photographs
// of each stage, cut from whichever of the five stage sheets holds them; the after photo is the
// trimmed overlay drawn over the before photo, as the game draws it. Every fault is one line
// of text naming the file (relative to the pack) it is in, so an author can go straight to it.
#pragma once

#include "engine/base/Value.h"
#include "tools/bake/lib/Photo.h"
#include "tools/bake/lib/StageNames.h"

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace eng::stage {

constexpr int kStageCount = 25;

// The sheets the baker packs the stages' photographs into, each stage's photo and overlay
// sheets in turn; every lookup searches them all, so a frame in the wrong one is still found.
inline const std::vector<std::string>& stageSheets() {
    static const std::vector<std::string> sheets = [] {
        std::vector<std::string> list;
        for (int n = 1; n <= kStageCount; ++n) {
            list.push_back(bake::stagePhotoSheet(n));
            list.push_back(bake::stageOverlaySheet(n));
        }
        return list;
    }();
    return sheets;
}

// Entry stage/N of settings.plist.
struct StageSettings {
    bool found = false;       // stage/N is there and is a dict
    bool hasTime = false;     // stage/N/time is a positive number
    double time = 0;          // seconds the photograph takes to change
    std::vector<int> answer;  // the cells of stage/N/answer/1 ... k that are valid, in key order
    std::vector<std::string> faults;
};

// The two photographs of a stage; empty photos where a fault stopped the read.
struct StagePhotos {
    bake::Photo before;
    bake::Photo after;
    std::vector<std::string> faults;
};

class StagePack {
public:
    // Reads settings.plist and the frame tables of the stage sheets. A sheet's texture is decoded
    // the first time a stage needs one of its frames, then kept: one sheet holds several stages.
    explicit StagePack(const std::filesystem::path& dir);

    // Faults of the pack as a whole (settings.plist or a sheet that cannot be read), once each.
    const std::vector<std::string>& faults() const { return faults_; }

    StageSettings settings(int stage) const;
    StagePhotos photos(int stage);

private:
    struct Frame {
        int sheet = 0;  // index into stageSheets()
        int x = 0, y = 0, width = 0, height = 0;
        // A trimmed frame (the after overlay): its block lies at (sourceX, sourceY) of a picture
        // sourceWidth x sourceHeight; 0 x 0 when the frame is the whole picture.
        int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
        std::string fault;  // why the frame cannot be cut, e.g. a malformed "frame" entry
    };
    struct Sheet {
        std::string texture;  // relative to the pack; empty when the plist names none
        bool decoded = false;
        std::string fault;  // why the texture cannot be used, once decoding was tried
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };

    void readSettings();
    void readSheet(int sheet);
    static void readTrim(const ValueMap& fields, const std::string& where, Frame& frame);
    const Sheet& decodedSheet(int sheet);
    // Cuts frame `name` out of its sheet's texture into out; false with a fault added if not.
    // A trimmed frame is drawn over `under` (the picture it belongs to) where the sheet places
    // it, as the game draws the after overlay over the before photo.
    bool cut(const std::string& name, bake::Photo& out, std::vector<std::string>& faults,
             const bake::Photo* under = nullptr);

    std::filesystem::path dir_;
    std::vector<std::string> faults_;
    Value stages_;  // the "stage" dict of settings.plist; null when there is none
    std::vector<Sheet> sheets_ = std::vector<Sheet>(stageSheets().size());
    std::map<std::string, std::vector<Frame>> frames_;  // a name in two sheets is a fault
};

}  // namespace eng::stage
