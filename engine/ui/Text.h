// A text widget on a bitmap font: a Label inside a widget, so text in a layout file can be
// named, positioned and touched like anything else, and its letters still take actions.
#pragma once

#include <memory>
#include <string>

#include "engine/nodes/Label.h"
#include "engine/nodes/TextAlignment.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class Text;
using TextPtr = std::shared_ptr<Text>;

class Text : public Widget {
public:
    static TextPtr create();
    static TextPtr create(const std::string& text, const std::string& fntFile);
    Text();

    // A font that does not load keeps the current one (the font cache logs why).
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return label_->getBMFontFilePath(); }
    void setString(const std::string& utf8);
    const std::string& getString() const { return label_->getString(); }
    // UTF-16 code units, as the label counts its letters.
    int getStringLength() const { return label_->getStringLength(); }

    // Lines are aligned inside the text's width: the wrapping width, or the widest line.
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return label_->getAlignment(); }
    // In the widget's own units (font scale applied); 0 = no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return wrapWidth_; }
    // In the widget's own units (font scale applied); 0 = the font's own line height.
    void setLineHeight(float height);
    float getLineHeight() const { return label_->getLineHeight() * fontScale_; }
    // Multiplies the widget's displayed colour.
    void setTextColor(const Color3B& color);
    const Color3B& getTextColor() const { return textColor_; }
    // The size the font is drawn at: 0.5 shows a 48-pixel font at 24 units. Positive only.
    void setFontScale(float scale);
    float getFontScale() const { return fontScale_; }

    // The label itself, for per-letter effects. Change its text through this widget, which
    // keeps its own size in step.
    Label* getLabel() const { return label_.get(); }

private:
    void fitToLabel();

    LabelPtr label_;
    Color3B textColor_ = Color3B::white();
    float fontScale_ = 1;
    float wrapWidth_ = 0;
    float lineHeight_ = 0;
};

}  // namespace eng::ui
