// The ending, played once when every stage is cleared: the celebration with its call button,
// then a black screen with the closing text and its sounds, then back to the top scene.
#pragma once

#include <functional>

#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Widget.h"

class Ending {
public:
    static constexpr int kTag = 1000;
    static constexpr int kZ = 12;
    // The height Ending.json is designed for.
    static constexpr float kDesignHeight = 1136;
    // Room kept between the animation and the hint under it when a short window squeezes them.
    static constexpr float kHintGap = 10;

    // On `layer`; its end goes back to the top scene through `toTop`.
    Ending(eng::Node& layer, std::function<void()> toTop)
        : layer_(layer), toTop_(std::move(toTop)) {}

    void start();
    bool isShown() const { return root_.get() != nullptr; }
    bool isCalled() const { return called_; }

private:
    void raiseBottomRow(eng::ui::Widget* root);
    void fitAnimationAboveHint(eng::ui::Widget* root, eng::Node* animation);
    void call();
    void showClosingText();
    void hideClosingText();
    void finish();

    eng::Node& layer_;
    std::function<void()> toTop_;
    eng::Weak<eng::ui::Widget> root_;
    eng::Weak<eng::ui::Widget> black_;
    eng::Weak<eng::Node> closingText_;
    bool called_ = false;
};
