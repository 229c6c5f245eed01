#include "desktop/NodeDump.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "desktop/WidgetFinder.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace aha {

namespace {

// Hundredths of a unit: enough to place anything, and the file stays readable.
double rounded(float v) {
    // Widened to double before rounding, since a rounded float would print with a tail of stray
    // digits: 10.128 comes out as 10.13.
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

}  // namespace

nlohmann::ordered_json NodeDump::toJson(const eng::Node& node, const FrameNames& frames) {
    nlohmann::ordered_json out;
    out["type"] = WidgetFinder::typeName(node);
    out["name"] = node.getName();
    out["tag"] = node.getTag();
    out["z"] = node.getLocalZOrder();
    out["visible"] = node.isVisible();
    out["opacity"] = node.getDisplayedOpacity();
    const eng::Rect rect = WidgetFinder::worldRect(node);
    out["rect"] = {rounded(rect.origin.x), rounded(rect.origin.y), rounded(rect.size.width),
                   rounded(rect.size.height)};
    // For checks of what a tap reaches: the place in the last frame's drawing (0: not drawn),
    // and whether a widget takes touches (on, enabled and keeping them from what is beneath).
    out["order"] = node.getGlobalDrawOrder();
    if (const auto* widget = dynamic_cast<const eng::ui::Widget*>(&node)) {
        out["touch"] =
            widget->isTouchEnabled() && widget->isEnabled() && widget->isSwallowTouches();
    }
    if (const auto* label = dynamic_cast<const eng::Label*>(&node)) {
        out["text"] = label->getString();
    } else if (const auto* text = dynamic_cast<const eng::ui::Text*>(&node)) {
        out["text"] = text->getString();
    } else if (const auto* button = dynamic_cast<const eng::ui::Button*>(&node)) {
        if (button->getTitleLabel() != nullptr) {
            out["text"] = button->getTitleText();
        }
    }
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) {
        // A frame of a sheet by its name; a picture loaded from a file by the file.
        std::string frame = frames.nameOf(sprite->getSpriteFrame().get());
        if (frame.empty() && sprite->getTexture()) {
            frame = sprite->getTexture()->getPath();
        }
        out["frame"] = frame;
    } else if (const auto* image = dynamic_cast<const eng::ui::ImageView*>(&node)) {
        out["frame"] = image->getImageName();
    }
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const auto& child : node.getChildren()) {
        children.push_back(toJson(*child, frames));
    }
    out["children"] = std::move(children);
    return out;
}

bool NodeDump::write(const eng::Node& root, const FrameNames& frames, const std::string& path,
                     std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The replace handler swaps invalid UTF-8 for the replacement character; the default one would
    // throw on it.
    file << toJson(root, frames)
                .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
         << '\n';
    // Output is buffered, so a full disk may show only once it has been flushed.
    file.flush();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace aha
