/*
 * Makes bitmap-font labels and computes their line heights. create takes the font file from
 * fontFor and scales the label to the wanted size; the line heights depend on the size alone.
 */
#include "game/story/FontLabel.h"

#include "engine/base/FileUtils.h"

std::string FontLabel::fontFor(const std::string& fontFile) {
    auto* files = eng::FileUtils::getInstance();
    const std::string dir = files->getWritablePath();
    const std::string fnt = dir + "newest_font.fnt";
    const std::string png = dir + "newest_font.png";
    // Looked up on each call, so a font that arrives later serves the labels made after it.
    if (files->isFileExist(fnt) && files->isFileExist(png)) {
        return fnt;
    }
    return fontFile;
}

eng::LabelPtr FontLabel::create(const std::string& text, const std::string& fontFile, int size) {
    auto label =
        eng::Label::createWithBMFont(fontFor(fontFile), text, eng::TextHAlignment::LEFT, 0);
    label->setScale(static_cast<float>(size) / 25.0f);
    return label;
}

int FontLabel::scenarioLineHeight(float size) {
    // Evaluated in this order, in floats, on purpose (see the header).
    const float factor = (25.0f / size) * 1.4f;
    // The cast drops the fraction, so a product just under 35 gives 34.
    return static_cast<int>(size * factor);
}

int FontLabel::lineHeight(float size) {
    const float factor = (25.0f / size) * 1.3f;
    return static_cast<int>(size * factor);
}
