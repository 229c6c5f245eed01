// Lookups over a widget tree, e.g. finding the "play" button of a screen loaded from a file.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/ui/Widget.h"

namespace eng::ui {

class Helper {
public:
    // The first widget named `name` in a depth-first walk (the root itself, then each child in
    // drawing order with all of its descendants before the next child), or nullptr. The walk
    // passes through plain nodes too, so widgets under a non-widget container are found.
    static Widget* seekWidgetByName(Widget* root, const std::string& name);

    // The first node named `name` that is a T, in the same walk (any node, widget or not), or
    // nullptr with one log line: `ui: no 'btnX' under 'root'`, or `ui: 'btnX' under 'root' is
    // not a Button` when only nodes of other types have that name. A null root is logged too.
    template <class T>
    static T* find(Node* root, const std::string& name) {
        Node* found = findNamed(
            root, name, [](Node* node) { return dynamic_cast<T*>(node) != nullptr; }, typeid(T));
        return dynamic_cast<T*>(found);
    }

private:
    static Node* findNamed(Node* root, const std::string& name, bool (*isWanted)(Node*),
                           const std::type_info& wanted);
};

}  // namespace eng::ui
