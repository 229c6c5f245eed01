// Bitmap-font labels: turning UTF-8 text into letter sprites, breaking it into lines and placing
// each glyph the way the font file describes it.
#include "engine/nodes/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Diagnostics.h"
#include "engine/base/Log.h"
#include "engine/media/BMFontCache.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/TextureCache.h"
#include "engine/media/Utf.h"

namespace eng {

namespace {

// Break opportunities. The ideographic space counts too: Japanese text has no other.
bool isSpace(char16_t c) {
    return c == u' ' || c == u'\u3000';
}

// A wrap width that a line exactly fills must not wrap because of float rounding.
constexpr float kWidthSlack = 1e-3f;

// Walks one line, pen position and kerning included, so breaking and placing agree.
class Pen {
public:
    explicit Pen(const BMFont& font) : font_(&font) {}

    // Where the glyph's left edge lands, then moves past it.
    float place(char16_t c, const BMFontChar* glyph) {
        if (glyph == nullptr) {
            // Nothing to draw and no kerning across the gap.
            hasPrevious_ = false;
            return x_;
        }
        if (hasPrevious_) {
            x_ += static_cast<float>(font_->kerning(previous_, c));
        }
        float left = x_ + static_cast<float>(glyph->xOffset);
        x_ += static_cast<float>(glyph->xAdvance);
        if (!isSpace(c)) {
            width_ = std::max({width_, x_, left + glyph->rect.size.width});
            hasContent_ = true;
        }
        previous_ = c;
        hasPrevious_ = true;
        return left;
    }

    // The width the line would have with one more glyph, without moving.
    float widthWith(char16_t c, const BMFontChar* glyph) const {
        Pen probe = *this;
        probe.place(c, glyph);
        return probe.width_;
    }

    float width() const { return width_; }
    bool hasContent() const { return hasContent_; }

private:
    const BMFont* font_;
    float x_ = 0;
    float width_ = 0;
    bool hasContent_ = false;
    char16_t previous_ = 0;
    bool hasPrevious_ = false;
};

}  // namespace

LabelPtr Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                 TextHAlignment alignment, int maxLineWidth,
                                 const Vec2& imageOffset) {
    auto label = std::make_shared<Label>();
    label->alignment_ = alignment;
    label->setMaxLineWidth(static_cast<float>(maxLineWidth));
    label->assignText(text);
    label->setBMFontFilePath(fntFile, imageOffset);
    if (!label->font_) {
        // setBMFontFilePath only rebuilds with a font; the length must count the text anyway.
        label->rebuildLetters();
    }
    return label;
}

Label::Label() {
    // Text is positioned by its middle, and tinting or fading the label must reach each letter.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

void Label::setString(const std::string& utf8) {
    if (utf8 == utf8_) {
        return;
    }
    assignText(utf8);
    rebuildLetters();
}

void Label::assignText(const std::string& utf8) {
    bool ok = true;
    utf8_ = utf8;
    text_ = utf8ToUtf16(utf8, &ok);
    if (!ok) {
        // Quote the repaired text: the raw bytes would garble the log too.
        diagnose(DiagnosticKind::BadText, getName(),
                 "Label: text is not valid UTF-8; bad bytes show as U+FFFD: \"%s\"",
                 utf16ToUtf8(text_).c_str());
    }
}

Sprite* Label::getLetter(int index) {
    if (index < 0 || static_cast<size_t>(index) >= letters_.size()) {
        log("Label::getLetter: index %d out of range (length %d)", index, getStringLength());
        return nullptr;
    }
    return letters_[static_cast<size_t>(index)].get();
}

void Label::setLineHeight(float height) {
    if (!std::isfinite(height) || height < 0) {
        diagnose(DiagnosticKind::RefusedValue, getName(),
                 "Label::setLineHeight: %g is not a line height; keeping %g", height,
                 getLineHeight());
        return;
    }
    lineHeightOverride_ = height;
    layoutLetters();
}

float Label::getLineHeight() const {
    if (lineHeightOverride_ > 0) {
        return lineHeightOverride_;
    }
    return font_ ? static_cast<float>(font_->lineHeight()) : 0.0f;
}

void Label::setMaxLineWidth(float width) {
    if (!std::isfinite(width) || width < 0) {
        diagnose(DiagnosticKind::RefusedValue, getName(),
                 "Label::setMaxLineWidth: %g is not a width; wrapping turned off", width);
        width = 0;
    }
    wrapWidth_ = width;
    layoutLetters();
}

void Label::setAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    layoutLetters();
}

void Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset) {
    std::shared_ptr<BMFont> font = BMFontCache::getInstance()->getFont(fntFile);
    if (!font) {
        // The cache has said why; only say what happens to this label if it changes nothing.
        if (font_) {
            diagnose(DiagnosticKind::BadFont, fntFile,
                     "Label: keeping font '%s' because '%s' did not load", fntFile_.c_str(),
                     fntFile.c_str());
        }
        return;
    }
    font_ = std::move(font);
    fntFile_ = fntFile;
    imageOffset_ = imageOffset;
    pages_.clear();
    for (const std::string& path : font_->pagePaths()) {
        // Never null; a missing page gives an invalid texture and its letters draw nothing.
        // Its pixels decode when a letter is first drawn.
        pages_.push_back(TextureCache::getInstance()->addImageLazy(path));
    }
    rebuildLetters();
}

void Label::rebuildLetters() {
    for (const SpritePtr& letter : letters_) {
        // The game may have taken a letter out itself; only remove what is still ours.
        if (letter && letter->getParent() == this) {
            removeChild(letter.get(), true);
        }
    }
    letters_.assign(text_.size(), nullptr);
    glyphs_.assign(text_.size(), nullptr);
    if (font_) {
        for (size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == u'\n') {
                continue;
            }
            const BMFontChar* glyph = font_->findChar(text_[i]);
            if (glyph == nullptr || glyph->page < 0 ||
                static_cast<size_t>(glyph->page) >= pages_.size()) {
                continue;
            }
            glyphs_[i] = glyph;
            SpritePtr letter;
            if (glyph->rect.size.width > 0 && glyph->rect.size.height > 0) {
                Rect rect = glyph->rect;
                rect.origin = rect.origin + imageOffset_;
                letter = Sprite::createWithSpriteFrame(
                    SpriteFrame::create(pages_[static_cast<size_t>(glyph->page)], rect));
            } else {
                // A space: nothing to draw, but it is still a letter the game can address.
                letter = Sprite::create();
            }
            // Letters scale and turn around their middle, as letter effects expect.
            letter->setAnchorPoint(Vec2(0.5f, 0.5f));
            addChild(letter);
            letters_[i] = letter;
        }
        logMissingGlyphs();
    }
    layoutLetters();
}

void Label::logMissingGlyphs() const {
    int missing = 0;
    char32_t first = 0;
    for (size_t i = 0; i < text_.size(); ++i) {
        char16_t c = text_[i];
        // Control characters (a stray '\r' or tab) are not meant to be drawn.
        if (glyphs_[i] != nullptr || c < 0x20) {
            continue;
        }
        if (missing++ == 0) {
            first = c;
            bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text_.size() &&
                        text_[i + 1] >= 0xDC00 && text_[i + 1] <= 0xDFFF;
            if (pair) {
                first = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                        (static_cast<char32_t>(text_[i + 1]) - 0xDC00);
            }
        }
    }
    if (missing > 0) {
        report({DiagnosticKind::MissingGlyph, fntFile_,
                diagnosticMessage(
                    "Label: font '%s' has no glyph for U+%04X; %d character(s) of \"%s\" not shown",
                    fntFile_.c_str(), static_cast<unsigned>(first), missing,
                    utf16ToUtf8(text_).c_str()),
                first});
    }
}

std::vector<Label::Line> Label::breakLines() const {
    std::vector<Line> lines;
    if (text_.empty() || !font_) {
        return lines;
    }
    size_t begin = 0;
    while (true) {
        size_t end = std::min(text_.find(u'\n', begin), text_.size());
        breakParagraph(begin, end, lines);
        if (end == text_.size()) {
            break;
        }
        begin = end + 1;
    }
    return lines;
}

// Greedy: a line takes characters until the next one would pass the wrap width, then goes back
// to its last space; a word with no space before it on the line breaks where it is.
void Label::breakParagraph(size_t begin, size_t end, std::vector<Line>& lines) const {
    Pen pen(*font_);
    size_t lineBegin = begin;
    size_t lastSpace = end;  // the last space after some content: where this line may end
    float widthBeforeSpaces = 0;
    size_t i = begin;
    while (i < end) {
        char16_t c = text_[i];
        const BMFontChar* glyph = glyphs_[i];
        // Spaces never wrap: they hang past the width and are not measured.
        if (wrapWidth_ > 0 && !isSpace(c) && pen.hasContent() &&
            pen.widthWith(c, glyph) > wrapWidth_ + kWidthSlack) {
            Line line;
            line.begin = lineBegin;
            if (lastSpace != end) {
                // The spaces there belong to no line's width; the next word starts a line.
                line.width = widthBeforeSpaces;
                lineBegin = lastSpace;
                while (lineBegin < end && isSpace(text_[lineBegin])) {
                    ++lineBegin;
                }
            } else {
                line.width = pen.width();
                lineBegin = i;
            }
            line.end = lineBegin;
            lines.push_back(line);
            pen = Pen(*font_);
            lastSpace = end;
            i = lineBegin;
            continue;
        }
        if (isSpace(c) && pen.hasContent()) {
            lastSpace = i;
            widthBeforeSpaces = pen.width();
        }
        pen.place(c, glyph);
        ++i;
    }
    Line last;
    last.begin = lineBegin;
    last.end = end;
    last.width = pen.width();
    lines.push_back(last);
}

void Label::layoutLetters() {
    std::vector<Line> lines = breakLines();
    lineCount_ = static_cast<int>(lines.size());
    if (!font_) {
        setContentSize(Size());
        return;
    }
    float widest = 0;
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
    }
    const float width = wrapWidth_ > 0 ? wrapWidth_ : widest;
    const float lineHeight = getLineHeight();
    const float height = lineHeight * static_cast<float>(lines.size());
    setContentSize(Size(width, height));

    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float x = 0;
        if (alignment_ == TextHAlignment::CENTER) {
            x = (width - line.width) / 2;
        } else if (alignment_ == TextHAlignment::RIGHT) {
            x = width - line.width;
        }
        // The font measures down from the top of a line (its baseline sits `base` below it);
        // y grows upwards here, so the first line is at the top of the content.
        const float top = height - lineHeight * static_cast<float>(n);
        Pen pen(*font_);
        for (size_t i = line.begin; i < line.end; ++i) {
            const BMFontChar* glyph = glyphs_[i];
            float left = pen.place(text_[i], glyph);
            if (glyph == nullptr || !letters_[i]) {
                continue;
            }
            const Size& size = glyph->rect.size;
            float glyphTop = top - static_cast<float>(glyph->yOffset);
            letters_[i]->setPosition(x + left + size.width / 2, glyphTop - size.height / 2);
        }
    }
}

}  // namespace eng
