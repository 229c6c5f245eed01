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
// Hangs a 640 x 1136 layout from the window's top-left corner, filled below (fillBelow), its
// page stretched (stretchBackground) and the letterbox bars carrying it on (fitBackdrop).
void hangFromTop(eng::Node* node);
// A screen's textured page behind everything (a direct child by this name) reaches the bottom
// edge of a tall window (stretchBackground), and the letterbox bars of a tablet carry on the
// screen's background (fitBackdrop: the page mirrored, or the root's colour).
constexpr const char* kBackgroundName = "imgBackground";
void stretchBackground(eng::Node* node);
void fitBackdrop(eng::Node* node);
// The game's paper, behind a screen that is a picture (the splash).
constexpr eng::Color3B kPaper{250, 243, 230};
// A solid band across the window's width from y = bottom, `height` tall: the start-up screens'
// pictures carry on past their edge in it on a tall window.
eng::NodePtr edgeFill(eng::Color3B color, float bottom, float height);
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
// On a tall window the menus share out the extra height: the header stays hung from the top,
// the bottom block stands above the bottom edge with kBannerStrip under it for the host's
// banner, and the middle takes what is left. How far the bottom block moves down: 0 on a window
// at most kBannerStrip taller than the design.
constexpr float kBannerStrip = 100;
float tallDrop();
// Room a screen's bottom row keeps above the bottom edge when a short window squeezes it.
constexpr float kBottomRowMargin = 8;
// A block of a layout hung from the top (children of `root` by name) that would run off a short
// window's bottom edge: it rises until its lowest piece ends kBottomRowMargin above the edge,
// but never past `ceiling` (window y, what stands above it); what still does not fit shrinks
// about the block's top centre. Nothing changes when the block is on screen.
void fitBlockAboveBottom(eng::Node* root, const std::vector<std::string>& names, float ceiling);
// A panel taller than the window less kBottomRowMargin at each edge shrinks about its centre to
// fit, and any panel moves onto the window. Nothing changes when it is on screen.
void fitInsideWindow(eng::Node* panel);

}  // namespace Screen
