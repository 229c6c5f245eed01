// The story overlay of a scene: the text box in which a line is typed letter by letter, the
// arrow that shows when a line is complete, and the navigator who walks in and stands beside
// the box. Owned by its scene layer; everything it shows hangs under that layer.
#pragma once

#include <string>

#include "engine/armature/Armature.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Widget.h"

class TextBox {
public:
    static constexpr int kOverlayTag = 1110;
    static constexpr int kOverlayZ = 20;
    static constexpr int kNavigatorTag = 1120;
    // The overlay's pieces of dim over the bands a tall window leaves above and below it.
    static constexpr int kShieldZ = -1000;
    static constexpr int kArrowTag = 1130;

    explicit TextBox(eng::Node& layer) : layer_(layer) {}

    // Builds the overlay for scenario `scenarioNumber` (stories above 100 get a darker veil).
    void create(int scenarioNumber);
    // The overlays built from now on show the print of `stage` beside the box once the detail
    // tutorial is done (the detail scene's stories); 0, the default, shows none.
    void showPrintOf(int stage) { printStage_ = stage; }
    // Types `text` into the box, one UTF-16 index after the other at the pace of its script
    // (TypingPace.h).
    void showText(const std::string& text);
    // The whole line at once; typing is over.
    void showTextAll(const std::string& text);
    // Empties the box (the previous line's label and its pending letters).
    void clearText();
    // The navigator's entry at position 1 (right edge) or 2 (centre); standing follows on the
    // entry's first movement event.
    void addNaviChara(int position);
    void showStandAnime(int position);

    bool isTyping() const { return typing_; }
    eng::ui::Widget* overlay() const { return overlay_.get(); }
    eng::ui::Widget* textArea() const { return textArea_.get(); }
    eng::Armature* arrow() const { return arrow_.get(); }

private:
    eng::LabelPtr makeLabel(const std::string& text) const;
    void finishTyping();
    void shieldBands(eng::ui::Widget* overlay);
    static float navigatorTop(const eng::Node& overlay);

    eng::Node& layer_;
    eng::Weak<eng::ui::Widget> overlay_;
    eng::Weak<eng::ui::Widget> textArea_;
    eng::Weak<eng::Armature> arrow_;
    bool typing_ = false;
    int printStage_ = 0;
};
