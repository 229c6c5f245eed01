// Sprite sheets: the packer's geometry strings, formats 0 to 3, rotation and trimming checked
// against real pixels of fixtures/sheets/sheet.png, and what a broken sheet costs.
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "support/EngineReset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using eng::Color4B;
using eng::Rect;
using eng::Size;
using eng::SpriteFrameCache;
using eng::Vec2;

namespace {

// Absolute, like every path the engine resolves (__FILE__ is relative when ccache rewrites it).
const fs::path kFixtures =
    fs::absolute(fs::path(__FILE__).parent_path() / "fixtures").lexically_normal();

// sheet.png (8x8) holds three frames:
//   plain.png    red 4x4 at (0,0)
//   rotated.png  upright 4 wide, 2 high, stored turned clockwise as a blue 2x4 block at (4,0);
//                its upright top-left pixel is green and its bottom-left yellow
//   trimmed.png  white 3x2 at (0,4), cut out of a 5x4 original at (2,0) from the top-left
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kYellow{255, 255, 0, 255};

// The metadata goes in behind the closed frames dictionary, so it must bring its own key; an empty
// string gives a sheet without metadata. Neither argument is escaped: both have to be finished
// XML, which also lets a test plant an entry that is not a dictionary.
std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" +
           frames + "</dict>" + metadata + "</dict></plist>\n";
}

// The rect goes in word for word, so a test can pass "junk" as easily as "{{0,0},{1,1}}". The
// source size stays {1,1} whatever the rect says, so original sizes and trimming can't be checked
// with frames made here.
std::string format2Frame(const std::string& name, const std::string& rect) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>{1,1}</string></dict>";
}

std::string metadata(int format, const std::string& texture) {
    return "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string></dict>";
}

// The frame is asked where the point lies in the sheet, so a turned frame is read in upright
// coordinates. Casting drops the fraction: pass pixel centres such as 0.5, because on a turned
// frame a whole number can land on the far edge of the block, one pixel outside it. The texture
// must not be null, and reading a pixel decodes it if that has not happened yet.
Color4B pixelAt(const eng::SpriteFrame& frame, Vec2 pointInFrame) {
    Vec2 p = frame.mapToTexture(pointInFrame);
    return frame.getTexture()->getPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

// Gives each test an empty directory of its own beside the read-only fixtures. Tests that need a
// faulty or vanishing sheet build it in there, and the loader finds both places through the search
// paths.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the test name keeps
        // the tests of one process apart.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        tmp_ = fs::temp_directory_path() /
               ("aha-sheets-" + std::to_string(::getpid()) + "-" + info->name());
        // An aborted run never reaches TearDown, and process ids come round again. Leftovers would
        // make copySheetPng throw, since copying refuses to overwrite; clearing a directory that
        // does not exist does no harm.
        fs::remove_all(tmp_);
        fs::create_directories(tmp_);
        // Only the fixture root is searched: a sheet's texture must be found next to the sheet.
        eng::FileUtils::getInstance()->setSearchPaths(
            {kFixtures.string() + "/", tmp_.string() + "/"});
    }
    // Runs even when an ASSERT has left the test body early, so a failed test hands neither its
    // engine state nor its files to the next one.
    void TearDown() override {
        eng::test::resetEngine();
        fs::remove_all(tmp_);
    }
    // An existing file of that name is replaced, which OlderFormatsLoad relies on. The stream is a
    // temporary and closes at the end of the statement, so the text is on disk when this returns.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(tmp_ / name, std::ios::binary) << text;
    }
    // Throws if the name is already taken, so call it once per name in a test and keep it out of
    // loops over cases.
    void copySheetPng(const std::string& name) {
        fs::copy_file(kFixtures / "sheets" / "sheet.png", tmp_ / name);
    }
    // Asks for the instance on every call instead of keeping a reference, because some tests
    // destroy the cache halfway and a kept reference would then dangle.
    SpriteFrameCache& cache() { return *SpriteFrameCache::getInstance(); }
    fs::path tmp_;
};

}  // namespace

TEST(SheetGeometry, ParsesPackerStringsAndRejectsTheRest) {
    enum Kind { RECT, VEC2, SIZE };
    struct Case {
        const char* text;
        Kind kind;
        bool ok;
        float a = 0, b = 0, c = 0, d = 0;
    };
    // Blanks around numbers and braces are accepted, missing commas and trailing text are not. The
    // sign matters by place: an origin or vector may be negative (y = -2, x = -0.5), a width may
    // not (-3, -1).
    const Case cases[] = {
        {"{{1,2},{3,4}}", RECT, true, 1, 2, 3, 4},
        {" { {1.5, -2} ,{ 30 , 4 } } ", RECT, true, 1.5f, -2, 30, 4},
        {"{{1,2},{3}}", RECT, false},
        {"{{1,2}{3,4}}", RECT, false},
        {"{{1,2},{3,4}}x", RECT, false},
        {"{{1,2},{3,4},{5,6}}", RECT, false},
        {"{{1,2},{-3,4}}", RECT, false},
        {"{{1,2},{nan,4}}", RECT, false},
        {"{{1,2},{3,4}", RECT, false},
        {"junk", RECT, false},
        {"", RECT, false},
        {"{-0.5,1}", VEC2, true, -0.5f, 1},
        {"{1}", VEC2, false},
        {"{1,2", VEC2, false},
        {"{4,2}", SIZE, true, 4, 2},
        {"{-1,2}", SIZE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The outputs start at -9 so that a failed parse which zeroed or half filled them would
        // show. A size of -9 can't come out of a successful parse either, as negative sizes are
        // refused.
        Rect r{-9, -9, -9, -9};
        Vec2 v{-9, -9};
        Size s{-9, -9};
        bool ok = c.kind == RECT   ? SpriteFrameCache::parseRect(c.text, r)
                  : c.kind == VEC2 ? SpriteFrameCache::parseVec2(c.text, v)
                                   : SpriteFrameCache::parseSize(c.text, s);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            // A failed parse leaves the output alone.
            EXPECT_EQ(r, Rect(-9, -9, -9, -9));
            EXPECT_EQ(v, Vec2(-9, -9));
            EXPECT_EQ(s, Size(-9, -9));
        } else if (c.kind == RECT) {
            EXPECT_EQ(r, Rect(c.a, c.b, c.c, c.d));
        } else if (c.kind == VEC2) {
            EXPECT_EQ(v, Vec2(c.a, c.b));
        } else {
            EXPECT_EQ(s, Size(c.a, c.b));
        }
    }
}

TEST_F(SheetTest, BothFormatsGiveTheSameFramesWithTheTextureBesideThePlist) {
    struct Case {
        const char* plist;
        size_t logLines;  // format2.plist carries one malformed frame
    };
    // Both sheets face the same expectations below; only the number of log lines differs.
    for (const Case& c : {Case{"sheets/format2.plist", 1}, Case{"sheets/format3.plist", 0}}) {
        SCOPED_TRACE(c.plist);
        eng::LogCapture capture;
        ASSERT_TRUE(cache().addSpriteFramesWithFile(c.plist));
        EXPECT_EQ(capture.lines().size(), c.logLines);

        auto plain = cache().getSpriteFrameByName("plain.png");
        auto rotated = cache().getSpriteFrameByName("rotated.png");
        auto trimmed = cache().getSpriteFrameByName("trimmed.png");
        ASSERT_TRUE(plain && rotated && trimmed);

        // sheets/sheet.png, not a search-path match at the fixture root
        ASSERT_TRUE(plain->getTexture()->isValid());
        EXPECT_EQ(plain->getTexture()->getPath(), (kFixtures / "sheets" / "sheet.png").string());
        // Pointer equality, not equal paths: the frames of a sheet share one texture object, and
        // the list of sheet textures names it once, not once per frame.
        EXPECT_EQ(rotated->getTexture(), plain->getTexture());
        EXPECT_EQ(trimmed->getTexture(), plain->getTexture());
        EXPECT_EQ(cache().getSheetTexture(c.plist), plain->getTexture());
        EXPECT_EQ(cache().getSheetTextures(), std::vector<eng::Texture2DPtr>{plain->getTexture()});

        EXPECT_EQ(cache().getSheetTexture("sheets/none.plist"), nullptr);
        EXPECT_EQ(plain->getRect(), Rect(0, 0, 4, 4));
        EXPECT_FALSE(plain->isRotated());
        EXPECT_EQ(plain->getOriginalSize(), Size(4, 4));
        EXPECT_EQ(plain->getTrimmedRectInOriginal(), Rect(0, 0, 4, 4));
        // The centre (3.5, 3.5) becomes pixel (3, 3), the last red one. Its right neighbour (4, 3)
        // already belongs to the blue block, so a slip of one column would show.
        EXPECT_EQ(pixelAt(*plain, {3.5f, 3.5f}), kRed);

        // The rect keeps the upright size; the stored block is turned clockwise.
        EXPECT_TRUE(rotated->isRotated());
        EXPECT_EQ(rotated->getRect(), Rect(4, 0, 4, 2));
        EXPECT_EQ(rotated->getRectInTexture(), Rect(4, 0, 2, 4));
        EXPECT_EQ(rotated->getOriginalSize(), Size(4, 2));
        // Turned clockwise, an upright point (x, y) of this 4x2 frame is stored at (4 + 2 - y, x).
        // So (0.5, 0.5) reads pixel (5, 0), (0.5, 1.5) reads (4, 0) and (3.5, 1.5) reads (4, 3). A
        // turn the wrong way would swap the corner colours or miss them.
        EXPECT_EQ(pixelAt(*rotated, {0.5f, 0.5f}), kGreen);   // upright top-left
        EXPECT_EQ(pixelAt(*rotated, {0.5f, 1.5f}), kYellow);  // upright bottom-left
        EXPECT_EQ(pixelAt(*rotated, {3.5f, 1.5f}), kBlue);

        // Trimmed 3x2 at (2,0) from the top-left of a 5x4 original is (2,2) from its
        // bottom-left, which is what the {1,1} offset says.
        EXPECT_EQ(trimmed->getRect(), Rect(0, 4, 3, 2));
        // The offset runs from centre to centre with y up. The original's centre is (2.5, 2), the
        // trimmed part's is (2 + 1.5, 2 + 1) = (3.5, 3), and the difference is (1, 1).
        EXPECT_EQ(trimmed->getOffset(), Vec2(1, 1));
        EXPECT_EQ(trimmed->getOriginalSize(), Size(5, 4));
        EXPECT_EQ(trimmed->getTrimmedRectInOriginal(), Rect(2, 2, 3, 2));

        // Both caches go, so the second sheet starts from nothing. Otherwise its frames would
        // replace those of the first, which logs a line per frame and breaks the count of 0
        // expected for format3.plist.
        SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
    }
}

TEST_F(SheetTest, MalformedFrameIsSkippedAndNamedTheRestLoads) {
    eng::LogCapture capture;
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/format2.plist"));
    // Must stop the test on failure, since the next line takes the first entry. The line has to
    // name the sheet, the entry and the offending text, enough to find the fault by hand.
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string& line = capture.lines()[0];
    EXPECT_NE(line.find("format2.plist"), std::string::npos) << line;
    EXPECT_NE(line.find("broken.png"), std::string::npos) << line;
    EXPECT_NE(line.find("{{1,2},{3}}"), std::string::npos) << line;
    EXPECT_FALSE(cache().hasSpriteFrame("broken.png"));
    EXPECT_EQ(cache().getSpriteFrameCount(), 3u);
}

TEST_F(SheetTest, BadFramesAreSkippedOneByOne) {
    struct Case {
        const char* name;
        std::string entry;
        const char* fault;
    };
    // Each entry breaks a different rule. In outside.png the rect starts at 6 and is 4 wide, so it
    // ends at 10 in a texture of 8x8; the real picture is copied in below so that there is a size
    // to check against.
    const Case cases[] = {
        {"junk.png", format2Frame("junk.png", "junk"), "malformed \"frame\""},
        {"outside.png", format2Frame("outside.png", "{{6,6},{4,4}}"), "outside its texture"},
        {"nodict.png", "<key>nodict.png</key><string>{{0,0},{1,1}}</string>", "not a dictionary"},
        {"noframe.png", "<key>noframe.png</key><dict><key>rotated</key><true/></dict>",
         "missing \"frame\""},
        {"badoffset.png",
         "<key>badoffset.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string>"
         "<key>offset</key><string>{1;2}</string></dict>",
         "malformed \"offset\""},
    };
    std::string frames = format2Frame("good.png", "{{0,0},{1,1}}");
    for (const Case& c : cases) {
        frames += c.entry;
    }
    write("bad.plist", plist(frames, metadata(2, "bad.png")));
    copySheetPng("bad.png");

    eng::LogCapture capture;
    ASSERT_TRUE(cache().addSpriteFramesWithFile("bad.plist"));
    EXPECT_TRUE(cache().hasSpriteFrame("good.png"));
    EXPECT_EQ(cache().getSpriteFrameCount(), 1u);
    // One line per bad entry and none for the good one: five cases, five lines.
    EXPECT_EQ(capture.lines().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(cache().hasSpriteFrame(c.name));
        // Without this the loop below would pass unnoticed for a name that was never logged. Names
        // are looked up as parts of a line, so no case may have a name contained in another's.
        ASSERT_EQ(capture.count(c.name), 1u);
        for (const std::string& line : capture.lines()) {
            if (line.find(c.name) != std::string::npos) {
                EXPECT_NE(line.find("bad.plist"), std::string::npos) << line;
                EXPECT_NE(line.find(c.fault), std::string::npos) << line;
            }
        }
    }
}

TEST_F(SheetTest, AliasesShareTheirFrame) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/format3.plist"));
    auto plain = cache().getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("plain_alias.png"), plain);
    EXPECT_EQ(cache().getSpriteFrameByName("icon_home.png"), plain);
    // Aliases count as names of their own: plain, rotated and trimmed make three, the two aliases
    // bring it to five.
    EXPECT_EQ(cache().getSpriteFrameCount(), 5u);
}

TEST_F(SheetTest, SecondAddIsALookupOnly) {
    fs::copy_file(kFixtures / "sheets" / "format3.plist", tmp_ / "ui.plist");
    // The plist was renamed but its picture keeps its name, because the sheet's metadata names the
    // texture and goes before the name of the plist.
    copySheetPng("sheet.png");
    ASSERT_TRUE(cache().addSpriteFramesWithFile("ui.plist"));
    // Gone from disk: a second add that read anything would fail and log.
    fs::remove(tmp_ / "ui.plist");
    fs::remove(tmp_ / "sheet.png");
    // Capturing starts after the first load, so only the second add is held to silence.
    eng::LogCapture capture;
    EXPECT_TRUE(cache().addSpriteFramesWithFile("ui.plist"));
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("ui.plist"));
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(cache().getSpriteFrameCount(), 5u);
    // The sheet's texture is measured, not decoded: a screen decodes it when it draws it.
    EXPECT_EQ(eng::TextureCache::getInstance()->getDecodeCount(), 0u);
}

TEST_F(SheetTest, WithoutMetadataTheTextureIsNamedAfterThePlist) {
    // No metadata at all, so the format is also told from the frame's keys.
    write("hud.plist", plist(format2Frame("corner.png", "{{0,0},{2,2}}"), ""));
    copySheetPng("hud.png");
    eng::LogCapture capture;
    ASSERT_TRUE(cache().addSpriteFramesWithFile("hud.plist"));
    auto corner = cache().getSpriteFrameByName("corner.png");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getTexture()->getPath(), (tmp_ / "hud.png").string());
    EXPECT_EQ(pixelAt(*corner, {1, 1}), kRed);
    // Checked after pixelAt, so it covers the decode of the picture as well as the reading of the
    // sheet.
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(SheetTest, OlderFormatsLoad) {
    struct Case {
        int format;
        const char* entry;
    };
    // Both entries describe trimmed.png, once in separate numbers and once in strings. The
    // original height of -4 in format 0 must come out as 4. Original 5x4, part 3x2 and offset (1,
    // 1) then give a left edge of 2.5 + 1 - 1.5 = 2 and a bottom edge of 2 + 1 - 1 = 2.
    const Case cases[] = {
        {0,
         "<key>old.png</key><dict><key>x</key><integer>0</integer><key>y</key><real>4</real>"
         "<key>width</key><integer>3</integer><key>height</key><integer>2</integer>"
         "<key>offsetX</key><real>1</real><key>offsetY</key><real>1</real>"
         "<key>originalWidth</key><integer>5</integer><key>originalHeight</key>"
         "<integer>-4</integer></dict>"},
        {1,
         "<key>old.png</key><dict><key>frame</key><string>{{0,4},{3,2}}</string>"
         "<key>offset</key><string>{1,1}</string><key>sourceSize</key><string>{5,4}</string>"
         "</dict>"},
    };
    copySheetPng("old.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        write("old.plist", plist(c.entry, metadata(c.format, "old.png")));
        eng::LogCapture capture;
        ASSERT_TRUE(cache().addSpriteFramesWithFile("old.plist"));
        auto frame = cache().getSpriteFrameByName("old.png");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), Rect(0, 4, 3, 2));
        EXPECT_EQ(frame->getOriginalSize(), Size(5, 4));
        EXPECT_EQ(frame->getTrimmedRectInOriginal(), Rect(2, 2, 3, 2));
        EXPECT_TRUE(capture.lines().empty());
        // The next round rewrites the same old.plist. With the cache still alive, adding it would
        // be a mere lookup, and format 0 would be checked twice while format 1 was never read.
        SpriteFrameCache::destroyInstance();
    }
}

TEST_F(SheetTest, BrokenSheetsLogAndLoadNothing) {
    struct Case {
        const char* file;
        std::string text;  // empty: the file does not exist
        const char* fault;
    };
    // Text that is not XML is reported like a sheet without frames: both lack "frames". The last
    // case is well formed apart from its format number, so only that can be the reason it is
    // refused.
    const Case cases[] = {
        {"nope.plist", "", "file not found"},
        {"noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>", "\"frames\""},
        {"notxml.plist", "{{0,0},{1,1}} <dict", "\"frames\""},
        {"future.plist", plist(format2Frame("a.png", "{{0,0},{1,1}}"), metadata(9, "x.png")),
         "unsupported format 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.text.empty()) {
            write(c.file, c.text);
        }
        eng::LogCapture capture;
        EXPECT_FALSE(cache().addSpriteFramesWithFile(c.file));
        // A failed sheet is not remembered as loaded. The cache is not reset between cases, so the
        // frame count of 0 also shows that no earlier case left anything behind.
        EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded(c.file));
        EXPECT_EQ(cache().getSpriteFrameCount(), 0u);
        EXPECT_TRUE(capture.contains(c.fault));
        EXPECT_GE(capture.count(c.file), 1u);
    }
}

TEST_F(SheetTest, FramesSurviveAMissingTexture) {
    write("lonely.plist", plist(format2Frame("a.png", "{{0,0},{1,1}}"), metadata(2, "gone.png")));
    eng::LogCapture capture;
    ASSERT_TRUE(cache().addSpriteFramesWithFile("lonely.plist"));
    auto frame = cache().getSpriteFrameByName("a.png");
    ASSERT_NE(frame, nullptr);
    // The frame gets a texture object that is not valid, rather than null, so code that draws can
    // go on calling it. With no picture there is no size to hold the rect against, and the frame
    // is kept. The missing picture is the only thing logged.
    ASSERT_NE(frame->getTexture(), nullptr);
    EXPECT_FALSE(frame->getTexture()->isValid());
    EXPECT_EQ(capture.count("gone.png"), 1u);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(SheetTest, MissingFrameLogsOncePerName) {
    eng::LogCapture capture;
    EXPECT_FALSE(cache().hasSpriteFrame("icon_lock.png"));
    // Stands for a screen that asks again at every redraw: each lookup returns null, only the
    // first one logs. A different name still gets its own line, which makes two in all.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(cache().getSpriteFrameByName("icon_lock.png"), nullptr);
    }
    EXPECT_EQ(cache().getSpriteFrameByName("icon_star.png"), nullptr);
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0], "sprite frame not found: icon_lock.png");
    EXPECT_EQ(capture.lines()[1], "sprite frame not found: icon_star.png");
}

TEST_F(SheetTest, RemovingASheetLeavesWhatAnotherSheetReplaced) {
    eng::LogCapture capture;
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/format2.plist"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/format3.plist"));
    // Counts only the replacement lines, since format2.plist also logs its broken frame into the
    // same capture.
    EXPECT_EQ(capture.count("replaces"), 3u);  // plain, rotated, trimmed
    auto newer = cache().getSpriteFrameByName("plain.png");

    // The three shared names now belong to format3.plist, so removing the older sheet must take
    // none of them. The same pointer for plain.png and a count still at 5 show that it goes by who
    // owns a frame, not by name alone.
    cache().removeSpriteFramesFromFile("sheets/format2.plist");
    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("sheets/format2.plist"));
    EXPECT_EQ(cache().getSpriteFrameByName("plain.png"), newer);
    EXPECT_EQ(cache().getSpriteFrameCount(), 5u);

    cache().removeSpriteFramesFromFile("sheets/format3.plist");
    EXPECT_EQ(cache().getSpriteFrameCount(), 0u);
    // Removed means forgotten: adding again reads the file again.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/format3.plist"));
    EXPECT_EQ(cache().getSpriteFrameCount(), 5u);
}
