/*
 * Builds resource names by filling a stage number into printf patterns, and makes the lists from
 * the same functions, so each path is spelled once.
 */
#include "game/scenes/StageSheets.h"

#include <cstdio>

namespace StageSheets {

namespace {
// `pattern` must take exactly one int. A result over 63 characters is cut short, not overrun;
// "other_image/stage07a.plist" needs 26.
std::string named(const char* pattern, int stage) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, stage);
    return name;
}
}  // namespace

std::string photo(int stage) {
    return named("other_image/stage%02d.plist", stage);
}

std::string overlay(int stage) {
    return named("other_image/stage%02da.plist", stage);
}

std::string print(int stage) {
    return named("other_image/print%02d.plist", stage);
}

std::string photoFrame(int stage) {
    return named("aha_%02d.jpg", stage);
}

std::string overlayFrame(int stage) {
    return named("aha_%02da.png", stage);
}

std::vector<std::string> of(int stage) {
    return {photo(stage), overlay(stage), print(stage)};
}

std::vector<std::string> allPhotos() {
    std::vector<std::string> sheets;
    for (int n = 1; n <= kStageCount; ++n) {
        sheets.push_back(photo(n));
    }
    return sheets;
}

std::vector<std::string> allOverlaysAndPrints() {
    std::vector<std::string> sheets;
    // The two kinds alternate, stage01a.plist, print01.plist, stage02a.plist and so on: 50 entries
    // for 25 stages.
    for (int n = 1; n <= kStageCount; ++n) {
        sheets.push_back(overlay(n));
        sheets.push_back(print(n));
    }
    return sheets;
}

}  // namespace StageSheets
