// A line or block of text drawn with a bitmap font, one letter sprite per character, so the game
// can hide, fade or move each letter on its own (the typewriter reveal, bouncing score digits).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/media/BMFont.h"
#include "engine/media/Texture2D.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextAlignment.h"
#include "engine/scene/Node.h"

namespace eng {

class Label;
using LabelPtr = std::shared_ptr<Label>;

class Label : public Node {
public:
    // Never null. A font that does not load leaves the label without letters (the font cache
    // has logged why); the text is still kept and counted, so code that walks the letters by
    // index keeps working. imageOffset shifts every glyph rectangle on the page images, for a
    // font whose pages were packed into a larger atlas.
    static LabelPtr createWithBMFont(const std::string& fntFile, const std::string& text,
                                     TextHAlignment alignment = TextHAlignment::LEFT,
                                     int maxLineWidth = 0, const Vec2& imageOffset = Vec2());

    // Use createWithBMFont; public only so make_shared can reach it. A label is anchored at its
    // middle (0.5, 0.5) and cascades opacity and colour to its letters.
    Label();

    // Rebuilds the letters: the old letter sprites are removed with cleanup (their actions
    // stop). Setting the text it already has keeps the letters untouched.
    void setString(const std::string& utf8);
    const std::string& getString() const { return utf8_; }
    // In UTF-16 code units, the unit getLetter counts in; line breaks and characters the font
    // lacks are counted too.
    int getStringLength() const { return static_cast<int>(text_.size()); }
    // The sprite of the character at a UTF-16 index, a child of this label; nullptr for a line
    // break, a character the font lacks, or an index out of range (logged).
    Sprite* getLetter(int index);
    // Lines after wrapping; 0 for an empty text.
    int getLineCount() const { return lineCount_; }

    // The step from one line to the next. Default (and after setLineHeight(0)): the font's.
    void setLineHeight(float height);
    float getLineHeight() const;
    // The wrapping width in points; 0 = no wrapping. Both names set the same width, the later
    // call wins; with a width set, the content is exactly that wide.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return wrapWidth_; }
    void setWidth(float width) { setMaxLineWidth(width); }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }

    // Switches the font and rebuilds the letters. A font that does not load keeps the current
    // one (if any), so a bad path never blanks text that was showing.
    void setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = Vec2());
    // The font in use; empty while none has loaded.
    const std::string& getBMFontFilePath() const { return fntFile_; }
    const std::shared_ptr<BMFont>& getFont() const { return font_; }

private:
    struct Line {
        size_t begin = 0;  // first UTF-16 index of the line
        size_t end = 0;    // one past its last character, and past the spaces a wrap swallowed
        float width = 0;   // up to the end of its last character that is not a space
    };

    void assignText(const std::string& utf8);
    void rebuildLetters();
    void layoutLetters();
    void breakParagraph(size_t begin, size_t end, std::vector<Line>& lines) const;
    std::vector<Line> breakLines() const;
    void logMissingGlyphs() const;

    std::string utf8_;
    std::u16string text_;
    std::string fntFile_;
    std::shared_ptr<BMFont> font_;
    std::vector<Texture2DPtr> pages_;
    Vec2 imageOffset_;
    // Parallel to text_: the glyph and the letter of each index (null where there is none).
    std::vector<const BMFontChar*> glyphs_;
    std::vector<SpritePtr> letters_;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    float lineHeightOverride_ = 0;
    float wrapWidth_ = 0;
    int lineCount_ = 0;
};

}  // namespace eng
