// Bitmap-font labels: UTF-16 letter indices, letters as real children, glyph placement, line
// breaking and alignment, colour cascading, and fonts or text that are broken.
#include "engine/nodes/Label.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Diagnostics.h"
#include "engine/base/Log.h"
#include "engine/media/BMFontCache.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"
#include "engine/scene/Scheduler.h"
#include "support/EngineReset.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// label.fnt: lineHeight 20, base 16, one 64 x 32 page. Glyphs (rect size, xoffset, yoffset,
// xadvance): ' ' 0x0 0 0 5, 'a' 8x10 1 6 10, 'b' 8x14 0 2 9, 'c' 6x10 1 6 8, 'W' 14x14 0 2 12
// (its pixels reach past its advance), 'あ' 'い' 'う' 16x16 1 2 18; kerning a->b -2. Every
// glyph but the space ends on the baseline and lies inside its line box. No 'Z'.
const std::string kFont =
    (fs::path(__FILE__).parent_path() / "fixtures" / "label" / "label.fnt").string();
constexpr float kLineHeight = 20;
constexpr float kBase = 16;

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll() { eng::test::resetEngine(); }

    // Anchored at its bottom-left at the origin, so label space is world space in the quads.
    static LabelPtr make(const std::string& text, TextHAlignment align = TextHAlignment::LEFT,
                         int width = 0) {
        LabelPtr label = Label::createWithBMFont(kFont, text, align, width);
        label->setAnchorPoint(Vec2(0, 0));
        return label;
    }

    // The frame the label draws, as a root.
    static RecordingRenderer draw(Label& label) {
        RecordingRenderer renderer;
        renderer.beginFrame();
        label.visit(renderer, AffineTransform::identity());
        renderer.endFrame();
        return renderer;
    }

    // The drawn quad of one letter, or an empty rect when it drew nothing.
    static Rect quadOf(Label& label, int index) {
        RecordingRenderer renderer = draw(label);
        for (const DrawCommand& command : renderer.commands()) {
            if (command.node == label.getLetter(index)) {
                return RecordingRenderer::boundsOf(command);
            }
        }
        return Rect();
    }

    // Which line a letter sits on, counted from the top: a letter's middle is inside its line.
    static int lineOf(Label& label, int index) {
        Sprite* letter = label.getLetter(index);
        if (letter == nullptr) {
            return -1;
        }
        float fromTop = label.getContentSize().height - letter->getPositionY();
        return static_cast<int>(std::floor(fromTop / label.getLineHeight()));
    }
};

// ---- text and letter indices ----

TEST_F(LabelTest, IndexesLettersByUtf16CodeUnit) {
    struct Case {
        const char* text;
        const char* letters;  // per index: 'x' a letter, '.' none
    } cases[] = {
        {"abc", "xxx"},
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", "xxx"},  // あいう: nine bytes, three units
        {"a\nb", "x.x"},
        {"aZb", "x.x"},                  // 'Z' is not in the font
        {"a \xF0\x9F\x98\x80", "xx.."},  // a space is a letter; an emoji is two missing units
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture cap;
        LabelPtr label = make(c.text);
        const std::string expected = c.letters;
        ASSERT_EQ(label->getStringLength(), static_cast<int>(expected.size()));
        size_t letters = 0;
        for (int i = 0; i < label->getStringLength(); ++i) {
            Sprite* letter = label->getLetter(i);
            EXPECT_EQ(letter != nullptr, expected[i] == 'x') << "index " << i;
            if (letter) {
                EXPECT_EQ(letter->getParent(), label.get());
                ++letters;
            }
        }
        EXPECT_EQ(label->getChildrenCount(), letters);
        EXPECT_EQ(label->getString(), c.text);
    }
}

TEST_F(LabelTest, LineBreakMovesTheNextLetterOneLineDown) {
    LabelPtr label = make("a\nb");
    EXPECT_EQ(label->getLineCount(), 2);
    Rect a = quadOf(*label, 0);
    Rect b = quadOf(*label, 2);
    // Same pen start; each glyph's top is its yoffset below its own line's top.
    EXPECT_FLOAT_EQ(b.minX(), 0);
    EXPECT_FLOAT_EQ(a.minX(), 1);
    EXPECT_FLOAT_EQ(a.maxY(), 2 * kLineHeight - 6);
    EXPECT_FLOAT_EQ(b.maxY(), kLineHeight - 2);
}

TEST_F(LabelTest, MissingGlyphsAreLoggedOncePerText) {
    LogCapture cap;
    LabelPtr label = make("aZZ\tb");
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_TRUE(cap.contains("U+005A"));
    EXPECT_TRUE(cap.contains("2 character(s)")) << cap.lines().front();  // the tab is not counted

    cap.clear();
    label->setString("\xF0\x9F\x98\x80");
    EXPECT_TRUE(cap.contains("U+1F600"));
}

// A checker tells a missing glyph by its kind, and reads the font and the character from it.
TEST_F(LabelTest, MissingGlyphIsADiagnosticWithFontAndCodePoint) {
    const std::pair<const char*, char32_t> cases[] = {
        {"aZZ\tb", U'Z'}, {"a\xF0\x9F\x98\x80", 0x1F600},  // the surrogate pair, not its first half
    };
    for (const auto& [text, codePoint] : cases) {
        SCOPED_TRACE(text);
        LogCapture log;
        DiagnosticsCapture capture;
        make(text);
        ASSERT_EQ(capture.diagnostics().size(), 1u);
        const Diagnostic& d = capture.diagnostics()[0];
        EXPECT_EQ(d.kind, DiagnosticKind::MissingGlyph);
        EXPECT_EQ(d.subject, kFont);
        EXPECT_EQ(d.codePoint, codePoint);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(d.message, log.lines()[0]);
    }
}

TEST_F(LabelTest, GetLetterOutOfRangeIsNullAndLogged) {
    LabelPtr label = make("ab");
    LogCapture cap;
    EXPECT_EQ(label->getLetter(2), nullptr);
    EXPECT_EQ(label->getLetter(-1), nullptr);
    EXPECT_EQ(cap.count("out of range"), 2u);
}

// ---- letters are children ----

TEST_F(LabelTest, EachLetterHidesAndFadesOnItsOwn) {
    LabelPtr label = make("abc");
    label->getLetter(1)->setVisible(false);
    label->getLetter(2)->setOpacity(100);

    RecordingRenderer renderer = draw(*label);
    ASSERT_EQ(renderer.commands().size(), 2u);
    EXPECT_EQ(renderer.commands()[0].node, label->getLetter(0));
    EXPECT_EQ(renderer.commands()[0].color.a, 255);
    EXPECT_EQ(renderer.commands()[1].node, label->getLetter(2));
    EXPECT_EQ(renderer.commands()[1].color.a, 100);
}

TEST_F(LabelTest, TypewriterRevealsLettersOneByOne) {
    NodePtr stage = Node::create();
    stage->onEnter();
    LabelPtr label = make("abc");
    stage->addChild(label);
    for (int i = 0; i < label->getStringLength(); ++i) {
        Sprite* letter = label->getLetter(i);
        letter->setVisible(false);
        letter->runAction(
            Sequence::create(DelayTime::create(0.1f * static_cast<float>(i + 1)), Show::create()));
    }

    std::vector<size_t> drawn;
    for (int frame = 0; frame < 4; ++frame) {
        drawn.push_back(draw(*label).commands().size());
        Director::getInstance()->getScheduler().update(0.1f);
    }
    EXPECT_EQ(drawn, (std::vector<size_t>{0, 1, 2, 3}));
    stage->onExit();
    stage->cleanup();
}

TEST_F(LabelTest, SetStringReplacesLettersWithCleanup) {
    NodePtr stage = Node::create();
    stage->onEnter();
    LabelPtr label = make("ab");
    stage->addChild(label);
    // Held strongly, as the game might, so a new letter cannot reuse the address.
    SpritePtr held = Weak<Sprite>(label->getLetter(1)).lock();
    held->runAction(MoveBy::create(1, Vec2(10, 0)));

    label->setString("ab");  // the same text keeps the letters and their actions
    EXPECT_EQ(label->getLetter(1), held.get());
    EXPECT_EQ(held->getNumberOfRunningActions(), 1u);

    label->setString("cab");
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(held->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(label->getChildrenCount(), 3u);
    EXPECT_EQ(label->getString(), "cab");
    stage->onExit();
    stage->cleanup();
}

TEST_F(LabelTest, LetterTheGameRemovedIsNotRemovedAgain) {
    LabelPtr label = make("ab");
    label->getLetter(0)->removeFromParent();
    LogCapture cap;
    label->setString("c");
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(label->getChildrenCount(), 1u);
}

// ---- placement ----

TEST_F(LabelTest, PlacesGlyphsFromTheFontMetrics) {
    LabelPtr label = make("ab");
    // 'a' at its xoffset 1; the pen moves 10, kerning pulls 'b' back 2; both end on the baseline.
    EXPECT_EQ(quadOf(*label, 0), Rect(1, kLineHeight - kBase, 8, 10));
    EXPECT_EQ(quadOf(*label, 1), Rect(8, kLineHeight - kBase, 8, 14));
    // Width runs to the pen after 'b' (8 + 9); one line tall.
    EXPECT_EQ(label->getContentSize(), Size(17, kLineHeight));
    EXPECT_FLOAT_EQ(label->getLineHeight(), kLineHeight);

    // Kerning is per ordered pair: "ba" has none, nor a pair with a missing glyph between.
    label->setString("ba");
    EXPECT_FLOAT_EQ(quadOf(*label, 1).minX(), 9 + 1);
    label->setString("aZb");
    EXPECT_FLOAT_EQ(quadOf(*label, 2).minX(), 10);

    // Trailing spaces take no width; leading ones indent.
    label->setString("ab  ");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 17);
    label->setString(" a");
    EXPECT_FLOAT_EQ(quadOf(*label, 1).minX(), 5 + 1);
}

TEST_F(LabelTest, SamplesTheGlyphRectShiftedByTheImageOffset) {
    struct Case {
        Vec2 offset;
        Rect expected;
    } cases[] = {
        {Vec2(), Rect(0, 0, 8, 10)},
        {Vec2(4, 16), Rect(4, 16, 8, 10)},
    };
    for (const Case& c : cases) {
        LabelPtr label = Label::createWithBMFont(kFont, "a", TextHAlignment::LEFT, 0, c.offset);
        RecordingRenderer renderer = draw(*label);
        ASSERT_EQ(renderer.commands().size(), 1u);
        EXPECT_EQ(renderer.commands()[0].textureRect, c.expected);
    }
}

TEST_F(LabelTest, LineHeightOverrideMovesLaterLines) {
    LabelPtr label = make("a\na");
    float secondTop = quadOf(*label, 2).maxY();
    EXPECT_FLOAT_EQ(quadOf(*label, 0).maxY() - secondTop, kLineHeight);

    label->setLineHeight(30);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 30);
    EXPECT_EQ(label->getContentSize(), Size(10, 60));
    EXPECT_FLOAT_EQ(quadOf(*label, 0).maxY() - quadOf(*label, 2).maxY(), 30);
    EXPECT_FLOAT_EQ(quadOf(*label, 0).maxY(), 60 - 6);

    label->setLineHeight(0);  // back to the font's
    EXPECT_FLOAT_EQ(label->getLineHeight(), kLineHeight);
    EXPECT_EQ(label->getContentSize(), Size(10, 40));
}

TEST_F(LabelTest, AlignsEachLineInsideTheContentWidth) {
    // "ab" is 17 wide, "c" 8; a wrapped line is as wide as its words, not its trailing space.
    struct Case {
        const char* text;
        TextHAlignment align;
        int width;
        float firstLeft, secondLeft;  // left edges of letters 0 and 3 (xoffset 1 each)
    } cases[] = {
        {"ab\nc", TextHAlignment::LEFT, 0, 1, 1},
        {"ab\nc", TextHAlignment::CENTER, 0, 1, 1 + 4.5f},
        {"ab\nc", TextHAlignment::RIGHT, 0, 1, 1 + 9},
        {"ab\nc", TextHAlignment::CENTER, 37, 1 + 10, 1 + 14.5f},
        {"ab\nc", TextHAlignment::RIGHT, 37, 1 + 20, 1 + 29},
        {"ab ab", TextHAlignment::RIGHT, 35, 1 + 18, 1 + 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(static_cast<int>(c.align));
        SCOPED_TRACE(c.width);
        LabelPtr label = make(c.text, c.align, c.width);
        EXPECT_EQ(label->getLineCount(), 2);
        EXPECT_FLOAT_EQ(quadOf(*label, 0).minX(), c.firstLeft);
        EXPECT_FLOAT_EQ(quadOf(*label, 3).minX(), c.secondLeft);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width > 0 ? c.width : 17);
    }
    // Changing alignment afterwards moves the letters without rebuilding them.
    LabelPtr label = make("ab\nc");
    Sprite* c = label->getLetter(3);
    label->setAlignment(TextHAlignment::RIGHT);
    EXPECT_EQ(label->getLetter(3), c);
    EXPECT_FLOAT_EQ(quadOf(*label, 3).minX(), 10);
}

TEST_F(LabelTest, WrapsAtSpacesAndInsideLongWords) {
    // Advances: a 10, b 9 (8 after 'a'), space 5, あ 18. Lines per index, '.' for no letter or
    // a space swallowed by a wrap (it stays on the line it ends).
    struct Case {
        const char* text;
        int width;
        const char* lines;
    } cases[] = {
        {"ab ab", 40, "00000"},      // 39 wide: fits
        {"ab ab", 30, "00011"},      // breaks at the space
        {"ab  ab", 30, "000011"},    // a run of spaces is one break
        {"aaaaa", 25, "00112"},      // no space: breaks between letters
        {"ab aaaa", 25, "0001122"},  // the word moves down, then breaks itself
        {"a\nb", 100, "0.1"},        // an explicit break always breaks
        {"a\n\nb", 0, "0..2"},       // an empty line still takes its height
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", 40, "001"},
        {"aa", 5, "01"},  // a letter wider than the width still gets a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.width);
        LabelPtr label = make(c.text, TextHAlignment::LEFT, c.width);
        std::string lines;
        int count = 0;
        for (int i = 0; i < label->getStringLength(); ++i) {
            int line = lineOf(*label, i);
            lines += line < 0 ? '.' : static_cast<char>('0' + line);
            count = std::max(count, line + 1);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(label->getLineCount(), count);
        EXPECT_EQ(label->getContentSize().height, count * kLineHeight);
    }
}

TEST_F(LabelTest, SetWidthAndMaxLineWidthWrapAlike) {
    LabelPtr label = make("ab ab");
    EXPECT_EQ(label->getLineCount(), 1);
    label->setWidth(30);
    EXPECT_EQ(label->getLineCount(), 2);
    EXPECT_EQ(label->getContentSize(), Size(30, 2 * kLineHeight));
    label->setMaxLineWidth(0);
    EXPECT_EQ(label->getLineCount(), 1);
    EXPECT_EQ(label->getContentSize(), Size(39, kLineHeight));
    label->setMaxLineWidth(30);
    EXPECT_EQ(label->getLineCount(), 2);
}

TEST_F(LabelTest, DrawnQuadsLieInsideTheContentSize) {
    struct Case {
        const char* text;
        TextHAlignment align;
        int width;
    } cases[] = {
        {"ab cW\ncab", TextHAlignment::LEFT, 0},  // W sticks out of its advance at the end
        {"ab cW\ncab", TextHAlignment::RIGHT, 0},
        {"ab Wc cab b a", TextHAlignment::CENTER, 33},
        {"\xE3\x81\x82\xE3\x81\x84 Wa\xE3\x81\x86", TextHAlignment::RIGHT, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LabelPtr label = make(c.text, c.align, c.width);
        const Size size = label->getContentSize();
        RecordingRenderer renderer = draw(*label);
        ASSERT_FALSE(renderer.commands().empty());
        float minX = size.width, minY = size.height, maxX = 0, maxY = 0;
        for (const DrawCommand& command : renderer.commands()) {
            Rect r = RecordingRenderer::boundsOf(command);
            minX = std::min(minX, r.minX());
            minY = std::min(minY, r.minY());
            maxX = std::max(maxX, r.maxX());
            maxY = std::max(maxY, r.maxY());
        }
        EXPECT_GE(minX, 0);
        EXPECT_GE(minY, 0);
        EXPECT_LE(maxX, size.width);
        EXPECT_LE(maxY, size.height);
        // Tight in height: the top line's tall glyphs reach within their yoffset of the top.
        EXPECT_FLOAT_EQ(maxY, size.height - 2);
    }
}

// ---- colour, opacity, transform ----

TEST_F(LabelTest, ColourAndOpacityReachEveryLetter) {
    LabelPtr label = make("abc");
    label->setColor(Color3B{255, 0, 0});
    label->setOpacity(128);
    label->getLetter(2)->setOpacity(128);

    RecordingRenderer renderer = draw(*label);
    ASSERT_EQ(renderer.commands().size(), 3u);
    EXPECT_EQ(renderer.commands()[0].color, (Color4B{255, 0, 0, 128}));
    EXPECT_EQ(renderer.commands()[1].color, (Color4B{255, 0, 0, 128}));
    EXPECT_EQ(renderer.commands()[2].color, (Color4B{255, 0, 0, 64}));

    // Letters made later pick up the label's colour too.
    label->setString("ba");
    EXPECT_EQ(draw(*label).commands()[1].color, (Color4B{255, 0, 0, 128}));
}

TEST_F(LabelTest, ScaleAndPositionMoveTheWholeText) {
    LabelPtr label = make("ab");
    label->setPosition(100, 50);
    label->setScale(2);
    EXPECT_EQ(quadOf(*label, 0), Rect(100 + 2, 50 + 8, 16, 20));
    EXPECT_EQ(quadOf(*label, 1), Rect(100 + 16, 50 + 8, 16, 28));

    // By default a label is placed by its middle.
    LabelPtr centred = Label::createWithBMFont(kFont, "ab");
    centred->setPosition(100, 50);
    EXPECT_EQ(centred->getBoundingBox(), Rect(100 - 8.5f, 50 - 10, 17, 20));
}

// ---- bad input ----

TEST_F(LabelTest, MissingFontGivesAnEmptyLabelThatStillCountsItsText) {
    LogCapture cap;
    LabelPtr label =
        Label::createWithBMFont("fonts/nowhere.fnt", "a\nb", TextHAlignment::CENTER, 50);
    ASSERT_TRUE(label);
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_TRUE(cap.contains("nowhere.fnt"));
    EXPECT_EQ(label->getStringLength(), 3);
    EXPECT_EQ(label->getString(), "a\nb");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(label->getLetter(i), nullptr);
    }
    EXPECT_EQ(label->getChildrenCount(), 0u);
    EXPECT_EQ(label->getLineCount(), 0);
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_TRUE(draw(*label).commands().empty());

    // Everything else keeps working without a font.
    label->setString("abc");
    label->setLineHeight(30);
    label->setAlignment(TextHAlignment::RIGHT);
    EXPECT_EQ(label->getStringLength(), 3);
    EXPECT_EQ(label->getChildrenCount(), 0u);

    // A font that loads later brings the letters.
    label->setBMFontFilePath(kFont);
    EXPECT_EQ(label->getChildrenCount(), 3u);
    EXPECT_EQ(label->getBMFontFilePath(), kFont);
}

TEST_F(LabelTest, FontThatFailsToLoadKeepsTheCurrentOne) {
    LabelPtr label = make("ab");
    Sprite* a = label->getLetter(0);
    LogCapture cap;
    label->setBMFontFilePath("fonts/nowhere.fnt");
    EXPECT_EQ(cap.lines().size(), 2u);  // the cache's reason, then what the label does
    EXPECT_TRUE(cap.contains("keeping font"));
    EXPECT_EQ(label->getBMFontFilePath(), kFont);
    EXPECT_EQ(label->getLetter(0), a);
    EXPECT_EQ(draw(*label).commands().size(), 2u);
}

TEST_F(LabelTest, MissingPageKeepsLettersThatDrawNothing) {
    fs::path dir = fs::temp_directory_path() / ("label_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "nopage.fnt") << "common lineHeight=20 base=16 scaleW=64 scaleH=32\n"
                                         "page id=0 file=\"missing.png\"\n"
                                         "char id=97 x=0 y=0 width=8 height=10 xoffset=1 "
                                         "yoffset=6 xadvance=10\n";
    LogCapture cap;
    LabelPtr label = make("");
    label->setBMFontFilePath((dir / "nopage.fnt").string());
    label->setString("aa");
    EXPECT_EQ(cap.count("missing.png"), 1u);
    ASSERT_NE(label->getLetter(1), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(20, 20));
    EXPECT_TRUE(draw(*label).commands().empty());
    fs::remove_all(dir);
}

TEST_F(LabelTest, BadArgumentsAreLoggedAndHarmless) {
    for (const char* text : {"a\xFF"
                             "b",
                             "a\xC3"}) {
        SCOPED_TRACE(text);
        LogCapture cap;
        LabelPtr label = make(text);
        EXPECT_TRUE(cap.contains("not valid UTF-8"));
        EXPECT_EQ(label->getString(), text);
        EXPECT_EQ(label->getLetter(1), nullptr);  // each bad byte is one U+FFFD
        EXPECT_EQ(label->getLetter(0), label->getChildren().front().get());
    }

    LabelPtr label = make("a");

    LogCapture cap;
    label->setLineHeight(-4);
    label->setLineHeight(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(label->getLineHeight(), kLineHeight);
    label->setMaxLineWidth(-5);
    EXPECT_FLOAT_EQ(label->getMaxLineWidth(), 0);
    EXPECT_EQ(cap.lines().size(), 3u);
}

}  // namespace
}  // namespace eng
