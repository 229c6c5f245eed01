// The host screens' looks. Everything is laid out from the visible area at build time; the host
// rebuilds a screen when the area changes.
#include "desktop/HostScreen.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"

namespace {

using eng::Color3B;
using eng::Color4B;
using eng::Rect;
using eng::Vec2;

// A neutral "system" palette, unlike the game's warm album colours.
constexpr Color4B kDim{0, 0, 0, 160};
constexpr Color4B kCard{248, 248, 250, 255};
constexpr Color3B kInk{45, 45, 50};
constexpr Color3B kInkSoft{115, 115, 125};
constexpr Color3B kWhite{255, 255, 255};

// Serves both as the margin inside an edge and as the gap between stacked parts. The sheet's
// height sum and its top-down placement both count these pads, so a gap changed in one place has
// to change in the other.
constexpr float kPad = 24;
constexpr float kButtonHeight = 88;  // the smallest comfortable touch target

// The rectangle is in the parent's coordinates and its origin becomes the layer's position.
// Children of a box are therefore laid out from that box's own corner, without adding the visible
// origin again; only a root box carries it.
eng::LayerColorPtr box(Color4B color, const Rect& rect, const std::string& name = "") {
    auto layer = eng::LayerColor::create(color, rect.size.width, rect.size.height);
    layer->setPosition(rect.origin);
    layer->setName(name);
    return layer;
}

// Centred text wrapped to `width` design units, drawn `scale` times the font's size, centred on
// `centre`.
eng::LabelPtr text(const std::string& utf8, float scale, Color3B color, float width, Vec2 centre,
                   const std::string& name = "") {
    // The wrap width is handed over in unscaled font units, so the wanted width is divided by the
    // scale first. With width 472 and scale 1.4 the label wraps at 337 units (337.14 cut to an
    // int), which is just under 472 once drawn.
    auto label = eng::Label::createWithBMFont(hostscreen::kFont, utf8, eng::TextHAlignment::CENTER,
                                              static_cast<int>(width / scale));
    label->setScale(scale);
    label->setColor(color);
    label->setPosition(centre);
    label->setName(name);
    return label;
}

// The content size does not include the node's scale, so the drawn height is the product: 400
// units of text at scale 0.5 take up 200. Measure again after changing the scale or the wrap
// width, since both alter the result.
float scaledHeight(const eng::Label& label) {
    return label.getContentSize().height * label.getScaleY();
}

// A picture path the game hands over names a file of the asset folder; anything that could
// reach outside it is not read.
bool isAssetPath(const std::string& path) {
    // A leading slash would make the path absolute. A NUL inside the string would end it early for
    // code that takes a C string, so the name checked here and the name opened could differ.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    // Walks the path one slash-separated part at a time and refuses it if a part is exactly "..".
    // So "a/../b" is refused at its second part, while "a..b/c.png" passes because the dots are
    // only a piece of a longer name. The last part has no slash after it, so its end is the size
    // of the path, and the next start then lies past the end and stops the loop.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

struct InterstitialStyle {
    Color4B header;
    const char* title;
};

// Standard leaves the switch and shares the return below it, which also gives a value outside the
// enum a usable style. With no default case, a compiler that checks switches can point out a newly
// added look.
InterstitialStyle styleOf(InterstitialLook look) {
    switch (look) {
        case InterstitialLook::Nend:
            return {{232, 120, 30, 255}, "Nend interstitial"};
        case InterstitialLook::Standard:
            break;
    }
    return {{58, 96, 190, 255}, "Interstitial ad"};
}

}  // namespace

// The first match in list order wins if rectangles overlap. The pointer refers into this screen's
// own vector, so it is good only until the buttons change or the screen is destroyed.
const HostButton* HostScreen::buttonAt(eng::Vec2 point) const {
    for (const HostButton& button : buttons) {
        if (button.rect.containsPoint(point)) {
            return &button;
        }
    }
    return nullptr;
}

namespace hostscreen {

HostScreen banner(const Rect& visible) {
    HostScreen screen;
    const Rect strip(visible.origin.x, visible.origin.y, visible.size.width, kBannerHeight);
    auto root = box({38, 50, 66, 255}, strip, "host_banner");
    // A thin lighter edge along the top of the strip, from y 53 to 56 in the strip's own
    // coordinates.
    root->addChild(box({95, 115, 140, 255}, Rect(0, kBannerHeight - 3, strip.size.width, 3)));
    root->addChild(text("Ad banner (desktop stand-in)", 0.8f, {220, 228, 236},
                        strip.size.width - 2 * kPad, Vec2(strip.size.width / 2, kBannerHeight / 2),
                        "host_banner_text"));
    screen.root = root;
    return screen;
}

// Fills no buttons, so buttonAt finds nothing on this screen and the host has to treat the click
// itself as the close. The seconds are only printed on the card; no timer is started here.
HostScreen interstitial(const Rect& visible, InterstitialLook look, int closesAfterSeconds) {
    const InterstitialStyle style = styleOf(look);
    HostScreen screen;
    auto root = box(kDim, visible, "host_dim");

    // The card stops growing at 520 and keeps a pad on either side in a narrow area. A visible
    // width of 640 gives 520 with 60 left over on each side; a width of 400 gives 352.
    const float width = std::min(visible.size.width - 2 * kPad, 520.0f);
    const float height = 420;
    const float headerHeight = 110;
    auto card = box(
        kCard,
        Rect((visible.size.width - width) / 2, (visible.size.height - height) / 2, width, height),
        "host_card");
    card->addChild(
        box(style.header, Rect(0, height - headerHeight, width, headerHeight), "host_card_header"));
    card->addChild(text(style.title, 1.4f, kWhite, width - 2 * kPad,
                        Vec2(width / 2, height - headerHeight / 2), "host_title"));
    card->addChild(text("Advertisement", 1.2f, kInk, width - 2 * kPad,
                        Vec2(width / 2, height - headerHeight - 80)));
    card->addChild(
        text("Click anywhere to close", 1.0f, kInk, width - 2 * kPad, Vec2(width / 2, 130)));
    card->addChild(text("It closes by itself after " + std::to_string(closesAfterSeconds) + " s",
                        0.9f, kInkSoft, width - 2 * kPad, Vec2(width / 2, 70)));
    root->addChild(card);
    screen.root = root;
    return screen;
}

// Draws one moment of the countdown: the number, the sentence and the bar are all fixed by the
// arguments, and a later second needs a newly built screen.
HostScreen video(const Rect& visible, int secondsLeft, int secondsTotal) {
    HostScreen screen;
    // A video covers the game completely.
    auto root = box({14, 14, 20, 255}, visible, "host_video");
    const float w = visible.size.width;
    const float h = visible.size.height;
    const float lineWidth = w - 2 * kPad;
    root->addChild(text("Rewarded video", 1.6f, kWhite, lineWidth, Vec2(w / 2, h * 0.70f)));
    root->addChild(text(std::to_string(secondsLeft), 3.0f, {240, 190, 60}, lineWidth,
                        Vec2(w / 2, h * 0.54f), "host_countdown"));
    root->addChild(text("The reward comes in " + std::to_string(secondsLeft) + " s", 1.0f,
                        {200, 200, 210}, lineWidth, Vec2(w / 2, h * 0.43f)));

    const float barWidth = std::min(400.0f, lineWidth);
    const float barX = (w - barWidth) / 2;
    const float barY = h * 0.37f;
    root->addChild(box({60, 60, 72, 255}, Rect(barX, barY, barWidth, 14), "host_progress_track"));
    // Clamping keeps the bar inside its track if the seconds left exceed the total or drop below
    // zero, and the minimum of 1 avoids dividing by zero. With 12 of 30 seconds left, 18 are done
    // and a 400 wide track is filled to 240.
    const int done = std::clamp(secondsTotal - secondsLeft, 0, std::max(secondsTotal, 1));
    const float fill =
        barWidth * static_cast<float>(done) / static_cast<float>(std::max(secondsTotal, 1));
    // At the very start nothing is done yet, so the tree has no "host_progress" node until the
    // first second has passed.
    if (fill > 0) {
        root->addChild(box({240, 190, 60, 255}, Rect(barX, barY, fill, 14), "host_progress"));
    }
    root->addChild(text("Desktop stand-in: clicks do not skip it", 0.9f, {130, 130, 145}, lineWidth,
                        Vec2(w / 2, h * 0.2f)));
    screen.root = root;
    return screen;
}

// Works in two passes: the parts are made and measured first, then the sheet's height is summed
// from them and they are placed from the top down.
HostScreen shareSheet(const Rect& visible, const ShareRequest& share) {
    HostScreen screen;
    auto root = box(kDim, visible, "host_dim");

    // From the top: the target, the picture, the text, the buttons.
    const float width = std::min(visible.size.width - 32, 600.0f);
    const float inner = width - 2 * kPad;
    // Title and body get a placeholder position, because their real places depend on the sheet's
    // height, which is known only after the picture and the text have been measured.
    auto title =
        text("Share to " + shareTargetName(share.package), 1.3f, kInk, inner, Vec2(), "host_title");
    auto body = text(share.text, 1.0f, kInk, inner, Vec2(), "host_share_text");

    // The picture fitted into its frame; a grey box when there is none to read.
    const eng::Size frame(inner, 260);
    eng::NodePtr picture;
    eng::Size pictureSize(320, 180);
    eng::SpritePtr sprite;
    if (isAssetPath(share.picturePath)) {
        sprite = eng::Sprite::create(share.picturePath);
    } else {
        eng::log("host: share picture '%s' is not a file of the asset folder; showing a grey box",
                 share.picturePath.c_str());
    }
    // A refused path leaves the sprite null and a file that gave no picture leaves it without
    // content; both end in the grey box, so the layout below has a picture node in either case.
    if (sprite && sprite->hasContent()) {
        const eng::Size raw = sprite->getContentSize();
        // The smaller ratio keeps the whole picture in the frame without distorting it. In a 552
        // by 260 frame, 1104 by 520 is halved to fill it exactly, and 276 by 100 is doubled to 552
        // by 200, so small pictures grow too.
        const float scale = std::min(frame.width / raw.width, frame.height / raw.height);
        sprite->setScale(scale);
        sprite->setName("host_picture");
        pictureSize = eng::Size(raw.width * scale, raw.height * scale);
        picture = sprite;
    } else {
        auto grey = box({170, 170, 175, 255}, Rect(0, 0, pictureSize.width, pictureSize.height),
                        "host_picture_missing");
        grey->addChild(text("no picture", 0.9f, kWhite, pictureSize.width - 16,
                            Vec2(pictureSize.width / 2, pictureSize.height / 2)));
        picture = grey;
    }

    // A text too long for the screen is drawn smaller rather than off the sheet.
    const float titleHeight = scaledHeight(*title);
    const float fixedHeight =
        kPad + titleHeight + kPad + pictureSize.height + kPad + kPad + kButtonHeight + kPad;
    // What remains for the text after the fixed parts and 16 units of margin above and below the
    // sheet. With a height of 960 and 508 of fixed parts that is 420. The floor of 25 keeps the
    // scale computed from it above zero.
    const float maxText = std::max(visible.size.height - 32 - fixedHeight, 25.0f);
    if (scaledHeight(*body) > maxText) {
        // Wrapping wider lines never adds lines, so the smaller text fits.
        const float scale = maxText / scaledHeight(*body);
        // Dividing by the scale keeps the drawn width the same: at half size the text wraps at
        // 1104 units, which are drawn as 552.
        body->setMaxLineWidth(inner / scale);
        body->setScale(scale);
    }
    const float textHeight = scaledHeight(*body);
    const float height = fixedHeight + textHeight;

    const Rect cardRect((visible.size.width - width) / 2, 16, width, height);
    auto card = box(kCard, cardRect, "host_sheet");
    float top = height - kPad;
    title->setPosition(width / 2, top - titleHeight / 2);
    card->addChild(title);
    top -= titleHeight + kPad;
    // True only when the sprite was chosen above. The grey box is a different node, and picture is
    // never null here, so a null sprite does not match either.
    if (picture == sprite) {
        // A sprite is placed by its middle, a box by its corner.
        picture->setPosition(width / 2, top - pictureSize.height / 2);
    } else {
        picture->setPosition((width - pictureSize.width) / 2, top - pictureSize.height);
    }
    card->addChild(picture);
    top -= pictureSize.height + kPad;
    body->setPosition(width / 2, top - textHeight / 2);
    card->addChild(body);

    // Three pads frame the two buttons: left, between and right. A 600 wide sheet gives 264 each,
    // with Cancel at 24 and Post at 312, ending 24 short of the edge.
    const float buttonWidth = (width - 3 * kPad) / 2;
    struct Spec {
        const char* name;
        const char* label;
        Color4B face;
        Color3B ink;
        float x;
    };
    for (const Spec& spec :
         {Spec{kCancel, "Cancel", {214, 214, 220, 255}, kInk, kPad},
          Spec{kPost, "Post", {29, 140, 220, 255}, kWhite, 2 * kPad + buttonWidth}}) {
        const Rect local(spec.x, kPad, buttonWidth, kButtonHeight);
        auto button = box(spec.face, local, spec.name);
        button->addChild(text(spec.label, 1.2f, spec.ink, buttonWidth - 16,
                              Vec2(buttonWidth / 2, kButtonHeight / 2)));
        card->addChild(button);
        // The drawn box is relative to the card, but clicks are tested in world units, so the
        // origins of the visible area and the card are added. Moving the card or the root without
        // this sum would leave the clickable areas behind.
        screen.buttons.push_back(
            {spec.name, Rect(visible.origin.x + cardRect.origin.x + local.origin.x,
                             visible.origin.y + cardRect.origin.y + local.origin.y,
                             local.size.width, local.size.height)});
    }
    root->addChild(card);
    screen.root = root;
    return screen;
}

// Only an exact match is translated.
std::string shareTargetName(const std::string& package) {
    if (package == "twitter.android") {
        return "Twitter";
    }
    if (package == "facebook.katana") {
        return "Facebook";
    }
    if (package == "line.android") {
        return "LINE";
    }
    return package;
}

}  // namespace hostscreen
