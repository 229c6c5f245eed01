// Bitmap fonts: the fixture font, page paths, every kind of malformed line, refused files and
// the load-once cache.
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/BMFont.h"
#include "engine/media/BMFontCache.h"
#include "support/EngineReset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using eng::BMFont;
using eng::BMFontCache;
using eng::LogCapture;
using eng::Rect;

namespace {

// Absolute, like every path the engine resolves (__FILE__ is relative when ccache rewrites it).
const fs::path kFixtures =
    fs::absolute(fs::path(__FILE__).parent_path() / "fixtures" / "fontdata").lexically_normal();

// The name is relative to kFixtures; an absolute name would replace that base, as path's /
// operator does. Tests also use the result as the expected value for page paths, which is why it
// is a plain string.
std::string fixture(const std::string& name) {
    return (kFixtures / name).string();
}

// A font every line of which is good; malformed cases add one line after it.
const std::string kSmallFont =
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
    "page id=0 file=\"f.png\"\n"
    "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n"
    "kerning first=65 second=66 amount=-1\n";

// The capture exists before the load so that any complaint about a good file is caught. The
// message after << is evaluated only when the check fails, so front() is never called on an empty
// list.
TEST(BMFont, LoadsTheFixtureFont) {
    LogCapture cap;
    std::shared_ptr<BMFont> font = BMFont::loadFile(fixture("fonts/score.fnt"));
    ASSERT_TRUE(font);
    EXPECT_TRUE(cap.lines().empty()) << cap.lines().front();

    EXPECT_EQ(font->face(), "Round Gothic Bold");
    EXPECT_EQ(font->size(), 32);
    EXPECT_EQ(font->lineHeight(), 36);
    EXPECT_EQ(font->base(), 29);
    EXPECT_EQ(font->scaleW(), 256);
    EXPECT_EQ(font->scaleH(), 128);
    EXPECT_EQ(font->charCount(), 4u);
    EXPECT_EQ(font->kerningCount(), 2u);

    // Quoted file names may hold spaces; both resolve beside the .fnt.
    EXPECT_EQ(font->pageFiles(), (std::vector<std::string>{"score_0.png", "score 1.png"}));
    // The font was loaded by its absolute path, so its pages come out absolute too. A glyph's page
    // number picks from this list: the hiragana below is on page 1, "score 1.png".
    EXPECT_EQ(font->pagePaths(), (std::vector<std::string>{fixture("fonts/score_0.png"),
                                                           fixture("fonts/score 1.png")}));

    const eng::BMFontChar* a = font->findChar(u'A');
    ASSERT_TRUE(a);
    EXPECT_EQ(a->id, 65u);
    EXPECT_EQ(a->rect, Rect(10, 0, 20, 24));
    EXPECT_EQ(a->xOffset, -2);
    EXPECT_EQ(a->yOffset, -3);
    EXPECT_EQ(a->xAdvance, 18);
    EXPECT_EQ(a->page, 0);

    const eng::BMFontChar* hiragana = font->findChar(u'\u3042');
    ASSERT_TRUE(hiragana);
    EXPECT_EQ(hiragana->page, 1);
    EXPECT_EQ(hiragana->rect, Rect(0, 40, 30, 30));

    // A space has nothing to draw but must still be found, or its advance would be lost. An entry
    // with an empty rect and a missing entry (nullptr) are different answers.
    ASSERT_TRUE(font->findChar(u' '));
    EXPECT_EQ(font->findChar(u' ')->rect.size, eng::Size(0, 0));
    EXPECT_EQ(font->findChar(u'Z'), nullptr);
    // This code point needs more than 16 bits; cut down to char16_t it would become 0xF600 and ask
    // for another character.
    EXPECT_EQ(font->findChar(U'\U0001F600'), nullptr);
}

// The two pairs have different amounts (A,V is -3 and V,A is -2), so a lookup that swapped or
// sorted the pair would fail here. A pair without an entry gives 0, whether or not its characters
// are in the font.
TEST(BMFont, KerningIsPerOrderedPair) {
    std::shared_ptr<BMFont> font = BMFont::loadFile(fixture("fonts/score.fnt"));
    ASSERT_TRUE(font);
    struct Case {
        char16_t first, second;
        int amount;
    };
    const Case cases[] = {
        {u'A', u'V', -3}, {u'V', u'A', -2}, {u'A', u'A', 0}, {u'V', u'Z', 0}, {0xFFFF, u'A', 0}};
    for (const Case& c : cases) {
        // The casts make the trace show code numbers, such as 65,86 for A and V.
        SCOPED_TRACE(testing::Message() << int(c.first) << "," << int(c.second));
        EXPECT_EQ(font->kerning(c.first, c.second), c.amount);
    }
    // Checked apart from the table because Case holds char16_t, which cannot carry this code
    // point.
    EXPECT_EQ(font->kerning(U'\U0001F600', u'A'), 0);
}

TEST(BMFont, PagesResolveAgainstTheFontsDirectory) {
    struct Case {
        std::string fntPath, pageFile, expected;
    };
    // In order: a page beside the font, one in a subdirectory, a font path with no directory (the
    // page gets no prefix), an absolute font path, and an absolute page path, which wins over the
    // font's directory.
    const Case cases[] = {
        {"fonts/ui/title.fnt", "title.png", "fonts/ui/title.png"},
        {"fonts/ui/title.fnt", "pages/title.png", "fonts/ui/pages/title.png"},
        {"title.fnt", "title.png", "title.png"},
        {"/data/fonts/title.fnt", "title.png", "/data/fonts/title.png"},
        {"fonts/title.fnt", "/shared/title.png", "/shared/title.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fntPath + " + " + c.pageFile);
        // parse() gets the text directly, so the font path serves as a name and a base for pages
        // and need not exist on disk. One common line and one page line are enough for a usable
        // font, even without characters.
        std::shared_ptr<BMFont> font =
            BMFont::parse("common lineHeight=20 base=16 scaleW=64 scaleH=64\npage id=0 file=\"" +
                              c.pageFile + "\"\n",
                          c.fntPath);
        ASSERT_TRUE(font);
        // The name stays as written in the file; only pagePaths() holds the resolved form.
        EXPECT_EQ(font->pageFiles().at(0), c.pageFile);
        EXPECT_EQ(font->pagePaths().at(0), c.expected);
    }
}

TEST(BMFont, MalformedLineIsSkippedWithOneLogLine) {
    struct Case {
        const char* label;
        std::string line;  // becomes line 5 of kSmallFont
        std::string logFragment;
    };
    // The duplicates carry values unlike the first ones (xadvance 99 against 10, lineHeight 99
    // against 20, other.png against f.png), so an overwrite would show in the checks below. The
    // 20-digit x exceeds even 64 bits and must be reported, not wrapped. Id 128512 is 0x1F600,
    // past the 16-bit range.
    const Case cases[] = {
        {"missing field", "char id=66 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 page=0",
         "has no xadvance"},
        {"junk number", "char id=66 x=1a y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9",
         "bad x \"1a\""},
        {"number too large",
         "char id=66 x=99999999999999999999 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9",
         "bad x"},
        {"negative size", "char id=66 x=0 y=0 width=-8 height=10 xoffset=0 yoffset=0 xadvance=9",
         "bad width"},
        {"character above U+FFFF",
         "char id=128512 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9", "above U+FFFF"},
        {"page not listed",
         "char id=66 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9 page=3",
         "page 3, which is not listed"},
        {"character listed twice",
         "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=99 page=0",
         "char 65 listed twice"},
        {"kerning without amount", "kerning first=65 second=67", "has no amount"},
        {"unterminated quote", "page id=1 file=\"second.png", "unterminated quote"},
        {"page without file", "page id=1", "has no file"},
        {"page listed twice", "page id=0 file=\"other.png\"", "page id listed twice"},
        {"second common", "common lineHeight=99 base=1 scaleW=8 scaleH=8", "second 'common'"},
        {"junk count", "chars count=many", "bad count"},
        {"unknown line", "glyph id=66", "unknown line 'glyph'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture cap;
        std::shared_ptr<BMFont> font = BMFont::parse(kSmallFont + c.line + "\n", "ui/small.fnt");
        ASSERT_TRUE(font);
        // Fatal, because the messages below index the first line. The capture is new for each
        // case, so the count covers this parse alone.
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_TRUE(cap.contains("ui/small.fnt:5: ")) << cap.lines()[0];
        EXPECT_TRUE(cap.contains(c.logFragment)) << cap.lines()[0];
        // Nothing else was lost, and the first of a duplicate wins.
        EXPECT_EQ(font->lineHeight(), 20);
        // Comparing the whole list also shows that none of the bad page lines added an entry.
        EXPECT_EQ(font->pagePaths(), std::vector<std::string>{"ui/f.png"});
        ASSERT_TRUE(font->findChar(u'A'));
        EXPECT_EQ(font->findChar(u'A')->xAdvance, 10);
        EXPECT_EQ(font->charCount(), 1u);
        // The pair is kept although B (66) has no glyph in this font; kerning lines are not
        // checked against the characters.
        EXPECT_EQ(font->kerning(u'A', u'B'), -1);
        EXPECT_EQ(font->kerningCount(), 1u);
    }
}

TEST(BMFont, UnusableFileIsRefusedWithOneLogLine) {
    struct Case {
        const char* label;
        std::string text;
        std::string logFragment;
    };
    // These faults belong to the file as a whole, so the expected message has no line number after
    // the name. In the last case pages=1 only announces a page; without a page line the font is
    // still refused.
    const Case cases[] = {
        {"empty", "", "no usable 'common'"},
        {"no common",
         "page id=0 file=\"f.png\"\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 "
         "yoffset=0 xadvance=1\n",
         "no usable 'common'"},
        {"no page", "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n",
         "no usable 'page'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture cap;
        EXPECT_EQ(BMFont::parse(c.text, "broken.fnt"), nullptr);
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_TRUE(cap.contains("broken.fnt: " + c.logFragment)) << cap.lines()[0];
    }
}

// Each of the 50 lines is malformed, so reporting them one by one would give at least 50 log
// lines. The limit of 12 demands a cap on those reports, and the final reason for the refusal must
// still get through it.
TEST(BMFont, GarbageDoesNotFloodTheLog) {
    std::string garbage;
    for (int i = 0; i < 50; ++i) {
        garbage += "\x89PNG\x01\x02 junk=\"\n";
    }
    LogCapture cap;
    EXPECT_EQ(BMFont::parse(garbage, "not-a-font.fnt"), nullptr);
    EXPECT_LE(cap.lines().size(), 12u);
    EXPECT_TRUE(cap.contains("no usable 'common'"));
}

TEST(BMFont, MissingFileIsNullWithALogLine) {
    LogCapture cap;
    EXPECT_EQ(BMFont::loadFile(fixture("fonts/nowhere.fnt")), nullptr);
    EXPECT_EQ(cap.count("nowhere.fnt"), 1u);
    // With the count above, this shows that the single line logged is the one naming the file.
    EXPECT_EQ(cap.lines().size(), 1u);
}

// A directory of its own, so the cache can be shown not to read a file twice.
class BMFontCacheTest : public testing::Test {
protected:
    // The process id and test name keep tests running in parallel out of each other's directory.
    // Only the .fnt is copied, not its page images: loading a font does not need them. copy_file
    // throws if the target already exists.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("fontdata-cache-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        fs::copy_file(fixture("fonts/score.fnt"), dir_ / "score.fnt");
    }
    // The cache and the search paths are reached through getInstance() and outlive a test, while
    // tests here expect a fontCount() of exactly 1, so state must not carry over to the next one.
    void TearDown() override {
        eng::test::resetEngine();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(BMFontCacheTest, ParsesEachFileOnce) {
    std::string path = (dir_ / "score.fnt").string();
    BMFontCache* cache = BMFontCache::getInstance();
    std::shared_ptr<BMFont> first = cache->getFont(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(cache->isLoaded(path));

    // Proof that the second call does not read: the file is gone by then.
    fs::remove(dir_ / "score.fnt");
    LogCapture cap;
    // This compares pointers: the same object must come back, not an equal copy.
    EXPECT_EQ(cache->getFont(path), first);
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(cache->fontCount(), 1u);

    // After removal the next getFont() has to go to the disk, where the file is gone, so it
    // returns null and logs the one line counted below.
    cache->removeFont(path);
    EXPECT_FALSE(cache->isLoaded(path));
    EXPECT_EQ(cache->getFont(path), nullptr);
    EXPECT_EQ(cap.count("score.fnt"), 1u);
    EXPECT_EQ(first->lineHeight(), 36);  // a holder keeps its font after removal
}

TEST_F(BMFontCacheTest, TwoNamesForOneFileShareTheFont) {
    // With this path added, the bare name and the full path lead to the same file. The cache must
    // therefore go by the resolved path; keyed by the name as given, it would hold two fonts.
    eng::FileUtils::getInstance()->addSearchPath(dir_.string());
    BMFontCache* cache = BMFontCache::getInstance();
    std::shared_ptr<BMFont> byName = cache->getFont("score.fnt");
    ASSERT_TRUE(byName);
    EXPECT_EQ(cache->getFont((dir_ / "score.fnt").string()), byName);
    EXPECT_EQ(cache->fontCount(), 1u);
}

// The file appears only after the first request has failed. A cache that remembered the null
// result would keep returning it, so failures must not be stored. The single log line comes from
// that first attempt.
TEST_F(BMFontCacheTest, FailedLoadIsTriedAgain) {
    BMFontCache* cache = BMFontCache::getInstance();
    std::string path = (dir_ / "later.fnt").string();
    LogCapture cap;
    EXPECT_EQ(cache->getFont(path), nullptr);
    fs::copy_file(dir_ / "score.fnt", path);
    EXPECT_TRUE(cache->getFont(path));
    EXPECT_EQ(cap.lines().size(), 1u);
}

}  // namespace
