// Where the game's 640 x 1136 layouts stand in a window of another height: hung from its top,
// their background carried on below them on a taller window, lists shrunk on a shorter one.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace Screen {

constexpr float kDesignHeight = 1136;
// The z order of what a layer puts behind all of its layout.
constexpr int kBehindEverything = -1000;
// Room a list keeps below its last row on a short window (a bottom banner fits there).
constexpr float kListBottomMargin = 64;

// The window in design units.
eng::Size winSize();
// Hangs a 640 x 1136 layout from the window's top-left corner, filled below (fillBelow).
void hangFromTop(eng::Node* node);
// For a layout of a layer at the window's origin that ends above the window's bottom edge
// (hung from the top of a taller window): its solid background carries on below it to that
// edge (a child "fillBelow"). Nothing happens otherwise.
void fillBelow(eng::Node* node);
// A list hung from the top runs off the bottom of a window shorter than the design: there its
// rows (children of `root` by name) shrink about the list's top, just enough for the last one
// to end kListBottomMargin above the bottom edge. Nothing changes on a tall window.
void fitRowsToWindow(eng::Node* root, const std::vector<std::string>& rows);
// Moves a 640 x 1136 dialog layout with the window's bottom edge.
void fitDialogToWindow(eng::Node* root);

}  // namespace Screen
