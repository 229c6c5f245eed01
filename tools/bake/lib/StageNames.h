// The names the game looks a stage's pictures up by, made in one place for the baker that
// writes them and the tools that read them back.
#pragma once

#include <cstdio>
#include <string>

namespace eng::bake {

// "07" for stage 7.
inline std::string stageDigits(int stage) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", stage);
    return text;
}

// The photograph before its change: "aha_07.jpg" (a frame, whatever its texture's format).
inline std::string stageBeforeFrame(int stage) {
    return "aha_" + stageDigits(stage) + ".jpg";
}

// The photograph after its change, laid over the first: "aha_07a.png".
inline std::string stageAfterFrame(int stage) {
    return "aha_" + stageDigits(stage) + "a.png";
}

// The small print of the changed photograph: "syousai_07.png".
inline std::string stageDetailFrame(int stage) {
    return "syousai_" + stageDigits(stage) + ".png";
}

// The stage's own sheets, as stages/stages.json names them: its photo "other_image/stage07.plist",
// its overlay "other_image/stage07a.plist", its print "other_image/print07.plist".
inline std::string stagePhotoSheet(int stage) {
    return "other_image/stage" + stageDigits(stage) + ".plist";
}
inline std::string stageOverlaySheet(int stage) {
    return "other_image/stage" + stageDigits(stage) + "a.plist";
}
inline std::string stagePrintSheet(int stage) {
    return "other_image/print" + stageDigits(stage) + ".plist";
}

// The share picture, a file of the pack: "twitter/07.jpg".
inline std::string stageSharePicture(int stage) {
    return "twitter/" + stageDigits(stage) + ".jpg";
}

}  // namespace eng::bake
