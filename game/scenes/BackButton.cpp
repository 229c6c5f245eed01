#include "game/scenes/BackButton.h"

#include <initializer_list>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/scenes/Common.h"

namespace {

// Far from the mouse (0) and from the fingers a window numbers from 1.
constexpr int kBackTouchId = 90;

// The buttons that mean "back", by the names the layouts give them, most wanted first: a
// dialog's way out (close, no, the title detail's back to the list), then the navigation bar's
// board, then the top button of a screen or of the bar.
const std::initializer_list<std::initializer_list<const char*>> kWaysBack = {
    {"btnClose", "btnNo", "btnTitleList"},
    {"btnStageSelect"},
    {"btnTop"},
};

bool isShown(const eng::Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// The shown button of one of `names` drawn last under `node`.
void frontMost(eng::Node* node, std::initializer_list<const char*> names, eng::ui::Button*& best) {
    auto* button = dynamic_cast<eng::ui::Button*>(node);
    if (button != nullptr && isShown(button)) {
        for (const char* name : names) {
            if (button->getName() == name &&
                (best == nullptr || button->getGlobalDrawOrder() > best->getGlobalDrawOrder())) {
                best = button;
            }
        }
    }
    for (const auto& child : node->getChildren()) {
        frontMost(child.get(), names, best);
    }
}

void tapCentre(const eng::ui::Button& button) {
    const eng::Size size = button.getContentSize();
    const eng::Vec2 centre =
        button.getNodeToWorldTransform().apply({size.width / 2, size.height / 2});
    auto* director = eng::Director::getInstance();
    const eng::Vec2 pixel = director->convertToUI(centre);
    director->handleTouchBegan(kBackTouchId, pixel);
    director->handleTouchEnded(kBackTouchId, pixel);
}

}  // namespace

namespace BackButton {

void press() {
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (scene == nullptr || director->isInTransition()) {
        eng::log("Back: the scene is changing; nothing to go back from");
        return;
    }
    for (const auto& child : scene->getChildren()) {
        auto* layer = dynamic_cast<Common*>(child.get());
        if (layer != nullptr && layer->scenario().isRunning()) {
            eng::log("Back: the navigator is talking; a tap carries on");
            return;
        }
    }
    for (const auto& names : kWaysBack) {
        eng::ui::Button* best = nullptr;
        frontMost(scene, names, best);
        if (best != nullptr) {
            eng::log("Back: %s", best->getName().c_str());
            tapCentre(*best);
            return;
        }
    }
    eng::log("Back: nowhere to go back to from here");
}

}  // namespace BackButton
