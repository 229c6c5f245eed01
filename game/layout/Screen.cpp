#include "game/layout/Screen.h"

#include <algorithm>
#include <cmath>

#include "engine/media/SpriteFrameCache.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

namespace Screen {

eng::Size winSize() {
    return eng::Director::getInstance()->getWinSize();
}

void hangFromTop(eng::Node* node) {
    node->setAnchorPoint(eng::Vec2(0, 1));
    node->setPosition(eng::Vec2(0, winSize().height));
    fillBelow(node);
    stretchBackground(node);
    fitBackdrop(node);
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
    // A layout that keeps touches from the screen beneath (a dim, the ending) keeps them there too.
    fill->setTouchEnabled(layout->isTouchEnabled());
    layout->addChild(fill, kBehindEverything);
}

void stretchBackground(eng::Node* node) {
    // A screen with a textured page behind it would otherwise end in a flat band on a tall
    // window: the page itself reaches down to the bottom edge there (a little taller).
    // Only some screens have such a page, as a direct child: ask the root itself, so a screen
    // without one logs no missing widget.
    auto* page = node->getChildByName<eng::ui::Widget>(kBackgroundName);
    const float height = winSize().height;
    const float designHeight = node->getContentSize().height;
    if (!page || height <= designHeight) {
        return;
    }
    const eng::Size size = page->getContentSize();
    const eng::Vec2 anchor = page->getAnchorPoint();
    // The root's own y of the window's bottom edge is designHeight - height.
    page->setContentSize(eng::Size(size.width, height));
    page->setPositionY(designHeight - height + anchor.y * height);
}

void fitBackdrop(eng::Node* node) {
    // On a tablet the whole design shows between bars at its sides. The bars carry on the
    // screen's own background: its colour, and beside a textured page the page itself,
    // mirrored at each edge of the design so its gradient and dots meet without a seam.
    auto* director = eng::Director::getInstance();
    const eng::Rect frame = director->getFrameRectInWorld();
    const eng::Size visible = director->getVisibleSize();
    if (frame.size.width <= visible.width + 0.5f && frame.size.height <= visible.height + 0.5f) {
        director->setBackdrop(nullptr);
        return;
    }
    auto* layout = dynamic_cast<eng::ui::Layout*>(node);
    const bool solid =
        layout && layout->getBackGroundColorType() == eng::ui::Layout::BackGroundColorType::SOLID;
    auto backdrop = eng::ui::Layout::create();
    backdrop->setName("backdrop");
    backdrop->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    backdrop->setBackGroundColor(solid ? layout->getBackGroundColor() : kPaper);
    backdrop->setContentSize(frame.size);
    backdrop->setPosition(frame.origin);
    auto* page = node->getChildByName<eng::ui::ImageView>(kBackgroundName);
    if (page && eng::SpriteFrameCache::getInstance()->hasSpriteFrame(page->getImageName())) {
        const eng::Size design(visible.width, node->getContentSize().height);
        for (const bool right : {false, true}) {
            auto mirror = eng::Sprite::createWithSpriteFrameName(page->getImageName());
            const eng::Size size = mirror->getContentSize();
            if (size.width <= 0 || size.height <= 0) {
                continue;
            }
            mirror->setFlippedX(true);
            mirror->setAnchorPoint(eng::Vec2(right ? 0.0f : 1.0f, 0));
            mirror->setScale(design.width / size.width, design.height / size.height);
            // In the backdrop's space, whose origin is the frame's bottom-left corner.
            mirror->setPosition(eng::Vec2((right ? design.width : 0) - frame.origin.x,
                                          visible.height - design.height - frame.origin.y));
            backdrop->addChild(mirror);
        }
    }
    director->setBackdrop(backdrop);
}

eng::NodePtr edgeFill(eng::Color3B color, float bottom, float height) {
    auto fill = eng::ui::Layout::create();
    fill->setName("edgeFill");
    fill->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    fill->setBackGroundColor(color);
    fill->setContentSize(eng::Size(winSize().width, height));
    fill->setPosition(eng::Vec2(0, bottom));
    return fill;
}

namespace {

// A node's content rectangle in window coordinates, for a node under unrotated parents.
eng::Rect windowBox(const eng::Node& node) {
    const eng::Vec2 a = node.convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Size size = node.getContentSize();
    const eng::Vec2 b = node.convertToWorldSpace(eng::Vec2(size.width, size.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                     std::abs(b.y - a.y));
}

// Moves and scales `node` so that its anchor lands on the window point `to`.
void placeAt(eng::Node* node, eng::Vec2 to, float scale) {
    eng::Node* parent = node->getParent();
    node->setPosition(parent ? parent->convertToNodeSpace(to) : to);
    node->setScale(node->getScaleX() * scale, node->getScaleY() * scale);
}

eng::Vec2 anchorInWindow(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

void fitBlockAboveBottom(eng::Node* root, const std::vector<std::string>& names, float ceiling) {
    std::vector<eng::Node*> block;
    float top = 0;
    float bottom = 0;
    float left = 0;
    float right = 0;
    for (const std::string& name : names) {
        eng::Node* node = eng::ui::Helper::find<eng::Node>(root, name);
        if (!node) {
            continue;
        }
        const eng::Rect box = windowBox(*node);
        if (block.empty()) {
            top = box.maxY();
            bottom = box.minY();
            left = box.minX();
            right = box.maxX();
        }
        top = std::max(top, box.maxY());
        bottom = std::min(bottom, box.minY());
        left = std::min(left, box.minX());
        right = std::max(right, box.maxX());
        block.push_back(node);
    }
    if (block.empty() || bottom >= kBottomRowMargin || top <= bottom) {
        return;
    }
    const float newTop = std::min(std::max(ceiling, top), top + (kBottomRowMargin - bottom));
    const float scale = std::min(1.0f, (newTop - kBottomRowMargin) / (top - bottom));
    const float centre = (left + right) / 2;
    for (eng::Node* node : block) {
        const eng::Vec2 at = anchorInWindow(node);
        placeAt(node, eng::Vec2(centre + (at.x - centre) * scale, newTop - (top - at.y) * scale),
                scale);
    }
}

void fitInsideWindow(eng::Node* panel) {
    const float height = winSize().height;
    const eng::Rect box = windowBox(*panel);
    const float room = height - 2 * kBottomRowMargin;
    if ((box.minY() >= kBottomRowMargin && box.maxY() <= height - kBottomRowMargin) ||
        box.size.height <= 0 || room <= 0) {
        return;
    }
    const float scale = std::min(1.0f, room / box.size.height);
    const float half = box.size.height * scale / 2;
    const float midX = box.minX() + box.size.width / 2;
    const float midY = box.minY() + box.size.height / 2;
    const float centre =
        std::clamp(midY, kBottomRowMargin + half, height - kBottomRowMargin - half);
    const eng::Vec2 at = anchorInWindow(panel);
    placeAt(panel, eng::Vec2(midX + (at.x - midX) * scale, centre + (at.y - midY) * scale), scale);
}

float tallDrop() {
    return std::max(0.0f, winSize().height - 1136 - kBannerStrip);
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
