// Finds what a script names in the running scene: nodes by name, whether they are shown (the
// node and every ancestor visible), and the front-most shown widget a tap should land on,
// with a reason in words when there is none.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace aha {

class WidgetFinder {
public:
    struct Found {
        eng::ui::Widget* widget = nullptr;  // null: nothing to tap, see `problem`
        std::string problem;
        // Some shown candidate was not drawn in the last frame, so the draw order could not
        // tell which is in front: draw a frame and ask again.
        bool undrawn = false;
    };

    // Every node named `name` in root's subtree (root included), in drawing order.
    static std::vector<eng::Node*> nodesNamed(eng::Node* root, const std::string& name);
    // The node and every ancestor visible.
    static bool isShown(const eng::Node* node);
    // "hidden itself", "hidden by its parent Layout 'panel'", ...; empty when shown.
    static std::string hiddenReason(const eng::Node* node);
    // The shown ui::Widget named `name` drawn last (highest Node::getGlobalDrawOrder()).
    static Found frontMostWidget(eng::Node* root, const std::string& name);
    // The centre of the node's content rectangle in world space.
    static eng::Vec2 worldCentre(const eng::Node& node);
    // The content rectangle's corners in world space, as an axis-aligned rectangle: where the
    // renderer draws it (a bone included).
    static eng::Rect worldRect(const eng::Node& node);
    // The node-to-world transform the renderer draws the node with.
    static eng::AffineTransform drawnTransform(const eng::Node& node);
    // The class without namespaces: "Button", "Sprite", or a game's own class name.
    static std::string typeName(const eng::Node& node);
    // "Button 'start'" (or "Button (no name)").
    static std::string describe(const eng::Node& node);
};

}  // namespace aha
