#include "game/layout/Screen.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"

namespace Screen {

eng::Size winSize() {
    return eng::Director::getInstance()->getWinSize();
}

void hangFromTop(eng::Node* node) {
    node->setAnchorPoint(eng::Vec2(0, 1));
    node->setPosition(eng::Vec2(0, winSize().height));
    fillBelow(node);
}

void fillBelow(eng::Node* node) {
    // A tall phone would otherwise show a black band under every screen.
    auto* layout = dynamic_cast<eng::ui::Layout*>(node);
    // The layer stands at the window's origin, so the layout's bottom in the layer is the
    // height of the band the window shows below it.
    const float band = node->getBoundingBox().minY();
    if (!layout || band <= 0 ||
        layout->getBackGroundColorType() != eng::ui::Layout::BackGroundColorType::SOLID) {
        return;
    }
    auto fill = eng::ui::Layout::create();
    fill->setName("fillBelow");
    fill->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    fill->setBackGroundColor(layout->getBackGroundColor());
    fill->setBackGroundColorOpacity(layout->getBackGroundColorOpacity());
    fill->setContentSize(eng::Size(node->getContentSize().width, band));
    fill->setPosition(eng::Vec2(0, -band));
    layout->addChild(fill, kBehindEverything);
}

void fitRowsToWindow(eng::Node* root, const std::vector<std::string>& rows) {
    const float lift = kDesignHeight - winSize().height;
    std::vector<eng::Node*> found;
    float top = 0;
    float bottom = kDesignHeight;
    for (const std::string& name : rows) {
        if (auto* row = eng::ui::Helper::find<eng::Node>(root, name)) {
            const eng::Rect box = row->getBoundingBox();
            top = std::max(top, box.maxY());
            bottom = std::min(bottom, box.minY());
            found.push_back(row);
        }
    }
    // In the root's (design) units the window's bottom edge sits at `lift`.
    const float lowest = lift + kListBottomMargin;
    if (found.empty() || bottom >= lowest || top <= lowest) {
        return;
    }
    const float scale = (top - lowest) / (top - bottom);
    for (eng::Node* row : found) {
        row->setPositionY(top - (top - row->getPositionY()) * scale);
        row->setScale(row->getScaleX() * scale, row->getScaleY() * scale);
    }
}

void fitDialogToWindow(eng::Node* root) {
    root->setPositionY(root->getPositionY() - (kDesignHeight - winSize().height));
}

}  // namespace Screen
