// The baked pack of this build: every one of the 25 stages must be fair and its settings must
// name the cells its change covers. Measured here with the analysis itself, not through the
// tool's own verdict, so a slip in the tool cannot hide a bad stage.
#include "tools/bake/lib/ChangeAnalysis.h"
#include "tools/stage/lib/StagePack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using eng::stage::kStageCount;
using eng::stage::StagePack;

namespace {

std::string listed(const std::vector<int>& cells) {
    std::string text;
    for (int cell : cells) {
        text += (text.empty() ? "" : " ") + std::to_string(cell);
    }
    return text.empty() ? "none" : text;
}

TEST(RealPack, EveryStageIsFairAndItsAnswerCellsMatchTheChange) {
    const fs::path dir = AHA_PACK_DIR;
    if (!fs::is_regular_file(dir / "settings.plist")) {
        GTEST_SKIP() << "no baked pack at " << dir.string()
                     << " (this build does not bake one; `make assets` does)";
    }
    StagePack pack(dir);
    for (const std::string& fault : pack.faults()) {
        ADD_FAILURE() << dir.string() << ": " << fault;
    }
    for (int stage = 1; stage <= kStageCount; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const eng::stage::StageSettings settings = pack.settings(stage);
        for (const std::string& fault : settings.faults) {
            ADD_FAILURE() << "stage " << stage << ": " << fault;
        }
        EXPECT_FALSE(settings.answer.empty()) << "stage " << stage << " has no answer cells";

        const eng::stage::StagePhotos photos = pack.photos(stage);
        for (const std::string& fault : photos.faults) {
            ADD_FAILURE() << "stage " << stage << ": " << fault;
        }
        if (photos.before.empty() || photos.after.empty()) {
            continue;
        }
        const eng::bake::ChangeAnalysis a = eng::bake::analyseChange(photos.before, photos.after);
        EXPECT_TRUE(a.ok) << "stage " << stage << ": the change is not fair: " << a.error;
        // Without an answer (a fault above already) there is nothing to hold against the change.
        if (!a.ok || settings.answer.empty()) {
            continue;
        }
        std::vector<int> cells = settings.answer;
        std::sort(cells.begin(), cells.end());
        EXPECT_EQ(listed(cells), listed(a.cells))
            << "stage " << stage << ": settings' answer cells vs the cells the change covers";
        long long inside = 0;
        for (int cell : cells) {
            inside += a.cellPixels[cell - 1];
        }
        EXPECT_GE(inside, 0.95 * a.changedPixels)
            << "stage " << stage << ": only " << inside << " of " << a.changedPixels
            << " changed pixels lie in the answer cells";
    }
}

}  // namespace
