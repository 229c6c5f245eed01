// What the desktop host draws over the game where a phone's host app would show its own views:
// the banner strip, the two interstitials, the rewarded video and the share sheet. Each is a
// small node tree built for the visible area, in design units; the host keeps it, draws it above
// the scene and hit-tests its buttons. They are deliberately plain so nobody mistakes them for
// the game's own art.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

// A clickable area of a screen, in world (design) units.
struct HostButton {
    std::string name;
    eng::Rect rect;
};

struct HostScreen {
    eng::NodePtr root;  // null: nothing to show
    std::vector<HostButton> buttons;

    // The button under a point, or nullptr.
    const HostButton* buttonAt(eng::Vec2 point) const;
};

// The two interstitial networks look different, so a tester can tell which one the game chose.
enum class InterstitialLook { Standard, Nend };

// What the game hands the share sheet.
struct ShareRequest {
    std::string text;
    std::string package;      // the target app's package
    std::string picturePath;  // relative to the asset folder
};

namespace hostscreen {

// The bitmap font every host screen writes with.
inline constexpr const char* kFont = "fonts/a-otf_kyoukasho_ica_pro_m.fnt";
// Thin; the default window keeps a strip this high below the design for it (WindowRunner).
inline constexpr float kBannerHeight = 56;

// The button names of the share sheet.
inline constexpr const char* kPost = "host_post";
inline constexpr const char* kCancel = "host_cancel";

// A strip along the bottom of the visible area.
HostScreen banner(const eng::Rect& visible);
// The whole visible area dimmed, a card in the middle. Closes on any click (the host decides).
HostScreen interstitial(const eng::Rect& visible, InterstitialLook look, int closesAfterSeconds);
// An opaque screen with the seconds left until the reward.
HostScreen video(const eng::Rect& visible, int secondsLeft, int secondsTotal);
// A sheet at the bottom: the target, the picture, the text, and the Post and Cancel buttons.
HostScreen shareSheet(const eng::Rect& visible, const ShareRequest& share);

// "Twitter", "Facebook" or "LINE" for the packages the game uses; any other package as it is.
std::string shareTargetName(const std::string& package);

}  // namespace hostscreen
