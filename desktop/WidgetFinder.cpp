/*
 * Searches a node tree by name and works out what is visible, what is in front and where it lies
 * in the world. The search for a tap target collects the matching nodes in drawing order, drops
 * those that are not widgets or are hidden, and compares the draw orders of the rest. The dropped
 * ones are turned into words, so a failed lookup can say why. Nothing is kept between calls, and
 * the returned pointers are not owned.
 */
#include "desktop/WidgetFinder.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/armature/Bone.h"

namespace aha {

namespace {

// Visits like Node::visit does (children with z < 0, the node, the others), hidden subtrees
// included: a hidden node is still found, and then explained.
template <class Fn>
void walk(eng::Node* node, Fn&& fn) {
    // Relies on the children being sorted by z: the first loop stops at the first z of 0 or more.
    // Children at -1, 0 and 2 give -1, the node, 0, 2. The list is held by reference, so fn must
    // not add or remove children.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        walk(children[i].get(), fn);
    }
    fn(node);
    for (; i < children.size(); ++i) {
        walk(children[i].get(), fn);
    }
}

}  // namespace

std::vector<eng::Node*> WidgetFinder::nodesNamed(eng::Node* root, const std::string& name) {
    std::vector<eng::Node*> found;
    if (root == nullptr) {
        return found;
    }
    walk(root, [&](eng::Node* node) {
        if (node->getName() == name) {
            found.push_back(node);
        }
    });
    return found;
}

// A null node counts as shown, since the loop never runs. Only the visible flags are read, not
// opacity or position.
bool WidgetFinder::isShown(const eng::Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

std::string WidgetFinder::hiddenReason(const eng::Node* node) {
    if (!node->isVisible()) {
        return "hidden itself";
    }
    // Counts the steps up, so the message can tell the direct parent (1) from a farther ancestor.
    // The nearest hidden one is named, even if others above it are hidden too.
    int depth = 1;
    for (const eng::Node* up = node->getParent(); up != nullptr; up = up->getParent(), ++depth) {
        if (!up->isVisible()) {
            return std::string(depth == 1 ? "hidden by its parent " : "hidden by its ancestor ") +
                   describe(*up);
        }
    }
    return "";
}

WidgetFinder::Found WidgetFinder::frontMostWidget(eng::Node* root, const std::string& name) {
    Found result;
    const std::vector<eng::Node*> nodes = nodesNamed(root, name);
    std::vector<eng::ui::Widget*> shown;
    std::string reasons;
    for (eng::Node* node : nodes) {
        auto* widget = dynamic_cast<eng::ui::Widget*>(node);
        std::string reason;
        if (widget == nullptr) {
            reason = describe(*node) + " is not a widget";
        } else if (!isShown(widget)) {
            reason = describe(*node) + " is " + hiddenReason(widget);
        } else {
            shown.push_back(widget);
            continue;
        }
        // Reasons gather for each rejected node but are used only when no candidate is left.
        reasons += (reasons.empty() ? "" : "; ") + reason;
    }
    if (shown.empty()) {
        result.problem = nodes.empty() ? "no node named '" + name + "' in the running scene"
                                       : "no shown widget named '" + name + "': " + reasons;
        return result;
    }
    // nodesNamed lists them in drawing order, so without draw orders the last one is in front.
    result.widget = shown.back();
    // An order of 0 marks a widget the last frame did not draw, and a single one makes the
    // comparison void. Orders 5, 9, 7 pick the second widget; 5, 0, 7 pick the last and set
    // undrawn.
    uint32_t best = 0;
    for (eng::ui::Widget* widget : shown) {
        const uint32_t order = widget->getGlobalDrawOrder();
        if (order == 0) {
            result.undrawn = true;
            result.widget = shown.back();
            return result;
        }
        if (order > best) {
            best = order;
            result.widget = widget;
        }
    }
    return result;
}

eng::AffineTransform WidgetFinder::drawnTransform(const eng::Node& node) {
    // A bone is drawn under its parent bones' frame and its armature's origin shift, which its
    // own node-to-parent transform leaves out (the bones hang flat under the armature).
    if (const auto* bone = dynamic_cast<const eng::Bone*>(&node)) {
        // A bone without a parent falls through to the plain node transform.
        if (const eng::Node* armature = bone->getParent()) {
            return armature->getNodeToWorldTransform() * bone->getNodeToArmatureTransform();
        }
    }
    return node.getNodeToWorldTransform();
}

eng::Rect WidgetFinder::worldRect(const eng::Node& node) {
    const eng::AffineTransform world = drawnTransform(node);
    const eng::Size size = node.getContentSize();
    // All four corners are needed because a rotated node's extremes can lie at any of them: a 10
    // by 20 node turned by 90 degrees gives a 20 by 10 rectangle.
    const eng::Vec2 corners[4] = {world.apply({0, 0}), world.apply({size.width, 0}),
                                  world.apply({size.width, size.height}),
                                  world.apply({0, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

eng::Vec2 WidgetFinder::worldCentre(const eng::Node& node) {
    const eng::Size size = node.getContentSize();
    return node.getNodeToWorldTransform().apply({size.width / 2, size.height / 2});
}

std::string WidgetFinder::typeName(const eng::Node& node) {
    // Taken through a reference to a polymorphic class, typeid gives the object's real class, not
    // Node.
    const char* mangled = typeid(node).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. On failure
    // the pointer is null and the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string WidgetFinder::describe(const eng::Node& node) {
    return typeName(node) + (node.getName().empty() ? " (no name)" : " '" + node.getName() + "'");
}

}  // namespace aha
