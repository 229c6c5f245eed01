// The sprite sheets of the stages' pictures, one of each kind per stage, so that a play decodes
// its own photographs and no other stage's: the photo before its change ("aha_07.jpg" in
// other_image/stage07.plist), the overlay after it ("aha_07a.png" in stage07a.plist) and the
// small print of the result and the detail ("syousai_07.png" in print07.plist).
#pragma once

#include <string>
#include <vector>

namespace StageSheets {

constexpr int kStageCount = 25;

std::string photo(int stage);
std::string overlay(int stage);
std::string print(int stage);
// The frames the photo and overlay sheets hold: "aha_07.jpg" and "aha_07a.png".
std::string photoFrame(int stage);
std::string overlayFrame(int stage);
// The three sheets of one stage, photo first.
std::vector<std::string> of(int stage);
// Every stage's photo sheet; every stage's overlay and print sheets.
std::vector<std::string> allPhotos();
std::vector<std::string> allOverlaysAndPrints();

}  // namespace StageSheets
