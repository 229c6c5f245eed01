// Helper: depth-first searches over a widget tree.
#include "engine/ui/Helper.h"

#include <functional>

namespace eng::ui {

namespace {

Widget* seek(Node* node, const std::function<bool(const Widget&)>& matches) {
    if (auto* widget = dynamic_cast<Widget*>(node); widget != nullptr && matches(*widget)) {
        return widget;
    }
    for (const NodePtr& child : node->getChildren()) {
        if (Widget* found = seek(child.get(), matches)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    if (root == nullptr) {
        return nullptr;
    }
    return seek(root, [&name](const Widget& w) { return w.getName() == name; });
}

Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    if (root == nullptr) {
        return nullptr;
    }
    return seek(root, [tag](const Widget& w) { return w.getTag() == tag; });
}

}  // namespace eng::ui
