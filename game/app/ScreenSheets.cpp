/*
 * Maps a scene name to the sprite sheets the director should keep decoded for it. Each branch
 * starts from the screen's own sheets, and the helpers append stage photos and the shared
 * overlays. SceneFactory::create attaches the result to each scene it builds, so the names tested
 * here have to match its table.
 */
#include "game/app/ScreenSheets.h"

#include "game/scenes/StageSheets.h"

namespace ScreenSheets {

namespace {

using Sheets = std::vector<std::string>;

// What every menu screen may show above itself: dialogs and the navigator's text box.
Sheets withOverlays(Sheets sheets) {
    for (const char* sheet :
         {"cocostudio/common.plist", "cocostudio/dialog.plist", "cocostudio/navi_char.plist",
          "cocostudio/animation/NaviCharAnimation/navi_char.plist",
          "cocostudio/animation/ArrowAnimation/ArrowAnimation0.plist"}) {
        sheets.emplace_back(sheet);
    }
    return sheets;
}

Sheets withStage(Sheets sheets, int stage) {
    // Stages run from 1 to kStageCount inclusive. Stage 0 adds no photos, so a play then lists its
    // three sheets and the five overlays.
    if (stage >= 1 && stage <= StageSheets::kStageCount) {
        for (std::string& sheet : StageSheets::of(stage)) {
            // Moves each name out, so the list being walked must not be read again afterwards.
            sheets.push_back(std::move(sheet));
        }
    }
    return withOverlays(std::move(sheets));
}

Sheets top() {
    return withOverlays({"cocostudio/top.plist", "cocostudio/stage_select.plist",
                         "cocostudio/help.plist",
                         "cocostudio/animation/TopAnimation/TopAnimation0.plist",
                         "cocostudio/animation/Butterfly/Butterfly0.plist"});
}

}  // namespace

std::vector<std::string> of(const std::string& scene, int stage) {
    if (scene == "loading") {
        // Starting from top() keeps the preloaded set equal to what the top scene needs: its ten
        // sheets, plus the animation's own.
        Sheets sheets = top();
        sheets.emplace_back("cocostudio/animation/LoadingAnimation/loading.plist");
        return sheets;
    }
    if (scene == "top") {
        return top();
    }
    if (scene == "stage_select") {
        return withOverlays({"cocostudio/stage_select.plist"});
    }
    if (scene == "title") {
        return withOverlays({"cocostudio/title.plist"});
    }
    if (scene == "shop") {
        return withOverlays({"cocostudio/shop.plist"});
    }
    if (scene == "play") {
        return withStage(
            {"cocostudio/game.plist", "cocostudio/result.plist", "cocostudio/clear.plist"}, stage);
    }
    if (scene == "detail") {
        return withStage({"cocostudio/game.plist"}, stage);
    }
    // A name without a branch above ends here too and gets an empty list.
    return {};  // the splash: one picture of its own, no sheet
}

}  // namespace ScreenSheets
