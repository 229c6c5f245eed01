// Helper: depth-first searches over a widget tree.
#include "engine/ui/Helper.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/base/Log.h"

namespace eng::ui {

namespace {

// Depth first: the node itself, then each child in drawing order with all of its descendants
// before the next child.
Node* firstNode(Node* node, const std::function<bool(Node&)>& matches) {
    if (matches(*node)) {
        return node;
    }
    for (const NodePtr& child : node->getChildren()) {
        if (Node* found = firstNode(child.get(), matches)) {
            return found;
        }
    }
    return nullptr;
}

// Searches all nodes but tests only the widgets, so a plain container is walked through and never
// returned. The static_cast holds because a node is accepted only after its dynamic_cast to Widget
// succeeded; a null result stays null.
Widget* seek(Node* node, const std::function<bool(const Widget&)>& matches) {
    return static_cast<Widget*>(firstNode(node, [&matches](Node& n) {
        auto* widget = dynamic_cast<Widget*>(&n);
        return widget != nullptr && matches(*widget);
    }));
}

// "Button" for eng::ui::Button: what a game developer calls the class.
std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'ed buffer, so it must be released with free and not delete.
    // When demangling fails, the raw type name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // The search for "::" starts at the first '<', so scopes inside template arguments are not
    // cut: a::Box<b::Item> gives Box<b::Item>. Without a '<' the whole name is searched.
    size_t scope = name.rfind("::", name.find('<'));
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace

Node* Helper::findNamed(Node* root, const std::string& name, bool (*isWanted)(Node*),
                        const std::type_info& wanted) {
    if (root == nullptr) {
        log("ui: no '%s' under a null root", name.c_str());
        return nullptr;
    }
    // Tells the two failures apart for the log. A node with the right name but the wrong type sets
    // it and the walk goes on, so a later match of the right type is still found.
    bool nameSeen = false;
    Node* found = firstNode(root, [&](Node& node) {
        if (node.getName() != name) {
            return false;
        }
        nameSeen = true;
        return isWanted(&node);
    });
    if (found == nullptr && !nameSeen) {
        log("ui: no '%s' under '%s'", name.c_str(), root->getName().c_str());
    } else if (found == nullptr) {
        log("ui: '%s' under '%s' is not a %s", name.c_str(), root->getName().c_str(),
            readableTypeName(wanted).c_str());
    }
    return found;
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    if (root == nullptr) {
        return nullptr;
    }
    return seek(root, [&name](const Widget& w) { return w.getName() == name; });
}

}  // namespace eng::ui
