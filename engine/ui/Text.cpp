// Text: keeps the widget's content size equal to its label's, scaled by the font scale.
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/base/Diagnostics.h"

namespace eng::ui {

TextPtr Text::create() {
    return std::make_shared<Text>();
}

TextPtr Text::create(const std::string& text, const std::string& fntFile) {
    TextPtr widget = create();
    widget->setFntFile(fntFile);
    widget->setString(text);
    return widget;
}

// The member initialisers have run by now, so textColor_ is already white when it becomes the
// label's tint.
Text::Text() : label_(std::make_shared<Label>()) {
    // The label fills the widget from its bottom-left; the widget's anchor does the placing.
    label_->setAnchorPoint(Vec2(0, 0));
    label_->setPosition(0, 0);
    adoptRenderer(label_, textColor_);
}

void Text::setFntFile(const std::string& fntFile) {
    label_->setBMFontFilePath(fntFile);
    fitToLabel();
}

void Text::setString(const std::string& utf8) {
    label_->setString(utf8);
    fitToLabel();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    label_->setAlignment(alignment);
    fitToLabel();
}

void Text::setMaxLineWidth(float width) {
    // Written as a negated comparison so that NaN is refused too; isfinite then catches infinity.
    if (!(width >= 0) || !std::isfinite(width)) {
        diagnose(DiagnosticKind::RefusedValue, getName(),
                 "Text '%s': %g is not a wrapping width; wrapping turned off", getName().c_str(),
                 width);
        width = 0;
    }
    // Kept in widget units, while the label wraps before its scaling: 200 at font scale 0.5 gives
    // the label 400, which shows as 200.
    wrapWidth_ = width;
    label_->setMaxLineWidth(width / fontScale_);
    fitToLabel();
}

void Text::setLineHeight(float height) {
    if (!(height >= 0) || !std::isfinite(height)) {
        diagnose(DiagnosticKind::RefusedValue, getName(),
                 "Text '%s': %g is not a line height; using the font's", getName().c_str(), height);
        height = 0;
    }
    lineHeight_ = height;
    label_->setLineHeight(height / fontScale_);
    fitToLabel();
}

void Text::setTextColor(const Color3B& color) {
    textColor_ = color;
    // Goes through the widget because syncRenderers rewrites the label's colour on every cascade
    // update, so a colour set directly on the label would be lost.
    setRendererTint(label_.get(), color);
}

void Text::setFontScale(float scale) {
    // Zero must not get through, since the wrapping width and line height are divided by the
    // scale.
    if (!(scale > 0) || !std::isfinite(scale)) {
        diagnose(DiagnosticKind::RefusedValue, getName(),
                 "Text '%s': font scale %g must be above 0; keeping %g", getName().c_str(), scale,
                 fontScale_);
        return;
    }
    fontScale_ = scale;
    label_->setScale(scale);
    // Width and line height are kept in widget units, so the label's own values change.
    label_->setMaxLineWidth(wrapWidth_ / scale);
    // A stored 0 stays 0 at any scale, so the font's own line height remains in force.
    label_->setLineHeight(lineHeight_ / scale);
    fitToLabel();
}

// Runs after each change that can alter the label's measurements. The label's content size leaves
// out its own scale, hence the multiplication: 300 x 48 at 0.5 makes the widget 150 x 24.
void Text::fitToLabel() {
    const Size& size = label_->getContentSize();
    Node::setContentSize(Size(size.width * fontScale_, size.height * fontScale_));
}

}  // namespace eng::ui
