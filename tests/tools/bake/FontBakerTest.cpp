// The font baker: glyph sets from the game's texts, the fonts.json rules, packing, and real bakes
// from the Debian font read back through eng::BMFont and eng::Image.
#include "tests/tools/bake/BakeTestFiles.h"
#include "tools/bake/lib/FontBaker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/BMFont.h"
#include "engine/media/Image.h"
#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/Baker.h"
#include "tools/bake/lib/FontConfig.h"
#include "tools/bake/lib/GlyphPacker.h"
#include "tools/bake/lib/GlyphSet.h"
#include "tools/bake/lib/Sha256.h"

namespace fs = std::filesystem;
using namespace eng::bake;

namespace {

// Four parent steps climb from bake to tools to tests to the repository root, so moving this
// source to another depth means changing the number of steps.
const fs::path kRepo = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
const char* kFontFile = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";

using eng::bake::testing::readFile;
using eng::bake::testing::writeFile;

// Matches error lines only, so a fragment that turns up in an ordinary log line does not satisfy a
// test that expects a failure.
bool anyLineContains(const BakeContext& ctx, const std::string& fragment) {
    for (const BakeContext::Line& line : ctx.lines()) {
        if (line.error && line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Joins the error lines for use as a failure message. It is streamed after an assertion, so a bake
// that fails unexpectedly shows its own reasons in the test output.
std::string errorLines(const BakeContext& ctx) {
    std::string all;
    for (const BakeContext::Line& line : ctx.lines()) {
        if (line.error) {
            all += line.text + "\n";
        }
    }
    return all;
}

// The body goes in as raw XML with no escaping, so callers pass complete key and value elements
// and must escape any markup characters themselves.
std::string plist(const std::string& dictBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictBody +
           "</dict></plist>\n";
}

// ---------------------------------------------------------------------------------------------

TEST(Sha256, MatchesPublishedVectors) {
    struct Case {
        std::string input;
        const char* hex;
    };
    // The lengths exercise different padding paths. The million-byte input is exactly 15625 blocks
    // of 64 bytes, so its padding needs a whole block of its own, while "abc" is padded inside its
    // single block.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block, so padding spills over.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sha256::hex(c.input), c.hex) << "input of " << c.input.size() << " bytes";
        // Fed in uneven pieces, the blocks must come out the same.
        Sha256 pieces;
        // Seven does not divide 64, so in the long input pieces straddle block boundaries and the
        // hasher has to carry partial blocks between updates. One million bytes end in a 1-byte
        // piece, which substr clips. For the empty input the loop does not run, which checks
        // finishing without any update.
        for (size_t at = 0; at < c.input.size(); at += 7) {
            pieces.update(std::string_view(c.input).substr(at, 7));
        }
        EXPECT_EQ(pieces.finishHex(), c.hex);
    }
    EXPECT_EQ(Sha256::fileHex("/nonexistent/font.ttf"), "");
}

// ---------------------------------------------------------------------------------------------

TEST(GlyphSet, TextsGiveTheirCharactersWithoutLayoutCharacters) {
    GlyphSet set;
    set.addText("a\nb\tc\u3042a", GlyphUse{"f", "k"});
    EXPECT_EQ(set.size(), 4u);  // a b c あ; line breaks and tabs are not drawn
    EXPECT_TRUE(set.contains(U'\u3042'));
    EXPECT_FALSE(set.contains(U'\n'));
    // The text holds "a" twice, yet its use is recorded once. Otherwise a missing glyph would be
    // reported as often as it occurs in the text.
    EXPECT_EQ(set.characters().at(U'a').size(), 1u) << "one text is blamed once";

    set.addText("\xF0\x9F\x98\x80", GlyphUse{"f", "emoji"});  // a surrogate pair in UTF-16
    EXPECT_TRUE(set.contains(U'\U0001F600'));
    EXPECT_TRUE(set.errors().empty());

    // The byte 0xFF cannot occur in UTF-8. The decoder has to step over it and go on to "z",
    // report the text once, and not ask the font for a replacement character instead.
    set.addText("ok\xFFz", GlyphUse{"f", "broken"});
    ASSERT_EQ(set.errors().size(), 1u);
    EXPECT_EQ(set.errors()[0], "f: broken: not valid UTF-8");
    EXPECT_TRUE(set.contains(U'z')) << "the valid part still counts";
    EXPECT_FALSE(set.contains(U'\uFFFD'));
}

TEST(GlyphSet, BaseSetHoldsAsciiAndJapanesePunctuation) {
    GlyphSet set;
    set.addBase();
    // The list samples the ends of the digit and letter ranges and both ends of printable ASCII,
    // space and "~", so a range that stops one short is caught.
    for (char32_t c : std::u32string(U" 09AZaz~\u3000「」、。！？ー・…")) {
        EXPECT_TRUE(set.contains(c)) << GlyphSet::codePointName(c);
    }
    EXPECT_EQ(GlyphSet::describe(set.characters().at(U'A')[0]), "base set");
}

TEST(GlyphSet, PlistStringsAreKeyedByTheirPath) {
    GlyphSet set;
    // Nested dictionary keys are joined with a slash, and array elements take their zero-based
    // index as the last part. The second string under "tips" therefore gets the key "tips/1".
    ASSERT_TRUE(set.addPlistText(
        plist("<key>dialog</key><dict><key>share_foot_text</key><string>写</string></dict>"
              "<key>tips</key><array><string>x</string><string>真</string></array>"
              "<key>count</key><integer>7</integer>"),
        "settings/settings.plist"));
    const auto& chars = set.characters();
    ASSERT_TRUE(set.contains(U'写'));
    EXPECT_EQ(GlyphSet::describe(chars.at(U'写')[0]),
              "settings/settings.plist: dialog/share_foot_text");
    ASSERT_TRUE(set.contains(U'真'));
    EXPECT_EQ(chars.at(U'真')[0].key, "tips/1");
    EXPECT_FALSE(set.contains(U'7')) << "numbers are not texts";
}

TEST(GlyphSet, LayoutTextsAreKeyedByWidgetNames) {
    GlyphSet set;
    // A widget's key is the chain of names from the root. One without a name is called by "#" and
    // its zero-based place among its siblings, so the unnamed button, second of three children,
    // becomes "Top/#1". The last child has a text without a string, which must add nothing and
    // raise no error.
    ASSERT_TRUE(set.addLayoutText(R"({"root": {"name": "Top", "children": [
        {"name": "panel", "children": [
            {"type": "Text", "name": "title", "text": {"string": "写", "font": "f.fnt"}}]},
        {"type": "Button", "text": {"string": "真"}},
        {"type": "Text", "name": "n", "text": {"font": "f.fnt"}}]}})",
                                  "layouts/Top.json"));
    ASSERT_TRUE(set.contains(U'写'));
    EXPECT_EQ(set.characters().at(U'写')[0].key, "Top/panel/title");
    ASSERT_TRUE(set.contains(U'真'));
    EXPECT_EQ(set.characters().at(U'真')[0].key, "Top/#1");
    EXPECT_TRUE(set.errors().empty());
}

TEST(GlyphSet, BrokenSourcesAreReportedByFile) {
    eng::LogCapture quiet;  // the plist reader logs its own line too
    struct Case {
        bool plist;
        std::string text;
        std::string error;
    };
    // The flag picks the reader and with it the file name in the message. "[1, 2]" is valid JSON
    // of the wrong shape, so it has to be told apart from text that does not parse.
    const Case cases[] = {
        {true, "<plist><dict><key>a</key>", "s.plist: not a readable property list"},
        {false, "{\"root\": ", "l.json: not valid JSON"},
        {false, "[1, 2]", "l.json: the top level is not an object"},
    };
    for (const Case& c : cases) {
        // A new set for each case keeps errors from adding up, so the count of one below holds for
        // every case.
        GlyphSet set;
        bool ok =
            c.plist ? set.addPlistText(c.text, "s.plist") : set.addLayoutText(c.text, "l.json");
        EXPECT_FALSE(ok) << c.text;
        ASSERT_EQ(set.errors().size(), 1u) << c.text;
        EXPECT_EQ(set.errors()[0], c.error);
    }
}

// ---------------------------------------------------------------------------------------------

std::string configJson(const std::string& sha, const std::string& file = kFontFile,
                       const std::string& rest = "") {
    // The file, hash and rest are pasted in unescaped. A non-empty rest replaces the default
    // outputs and must be bare JSON members without outer braces, because it follows the font
    // object's comma. The default red output gives only a colour and leaves the shadow offset and
    // blur to the parser's defaults, which the shadow test relies on.
    return R"({"font": {"name": "Motoya L Maruberi", "package": "fonts-motoya-l-maruberi",
        "file": ")" +
           file + R"(", "sha256": ")" + sha + R"("}, )" +
           (rest.empty() ? R"("outputs": [{"fnt": "fonts/plain.fnt"},
                {"fnt": "fonts/red.fnt", "shadow": {"color": [200, 40, 40]}}])"
                         : rest) +
           "}";
}

// Has the right form, 64 lowercase hex digits, so the parser accepts it. It can then stand for a
// well-formed hash that does not match the font file.
const std::string kAnySha(64, 'a');

TEST(FontConfig, ReadsTheGameConfig) {
    FontConfig config;
    std::string error;
    // Parses the file that the game itself uses, so a change to its sizes, outputs or shadow
    // colours has to be made here as well. The outputs are checked by index, which makes their
    // order part of the expectation.
    ASSERT_TRUE(
        FontConfig::parse(readFile(kRepo / "assets/fonts/fonts.json"), "fonts.json", config, error))
        << error;
    EXPECT_EQ(config.size, 25);
    EXPECT_EQ(config.padding, 2);
    EXPECT_EQ(config.maxPageSide, 1024);
    ASSERT_EQ(config.outputs.size(), 3u);
    EXPECT_EQ(config.outputs[0].fnt, "fonts/a-otf_kyoukasho_ica_pro_m.fnt");
    EXPECT_FALSE(config.outputs[0].shadow.enabled);
    EXPECT_EQ(config.outputs[1].fnt, "fonts/a-otf_kyoukasho_ica_pro_m_black_shadow.fnt");
    EXPECT_TRUE(config.outputs[1].shadow.color == eng::Color3B::black());
    EXPECT_EQ(config.outputs[2].fnt, "fonts/a-otf_kyoukasho_ica_pro_m_red_shadow.fnt");
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the colour would otherwise split the macro's argument.
    EXPECT_TRUE((config.outputs[2].shadow.color == eng::Color3B{200, 40, 40}));
    EXPECT_EQ(config.outputs[2].shadow.dx, 2);
    EXPECT_EQ(config.outputs[2].shadow.dy, 2);
    // The pin must match what the package installs, or every bake fails.
    EXPECT_EQ(Sha256::fileHex(config.file), config.sha256)
        << "install " << config.package << " (scripts/deps.sh)";
}

TEST(FontConfig, RefusesBrokenConfigsNamingTheField) {
    struct Case {
        std::string json;
        std::string error;
    };
    // Apart from the first three, each case starts from a config that is otherwise valid and
    // breaks one field, so the error can only come from that field. List entries are named by
    // zero-based index: the second "a.fnt" is reported at outputs[1], where the repeat stands, not
    // at the first use.
    const Case cases[] = {
        {"{", "f.json: top level: not valid JSON"},
        {"[]", "f.json: top level: not an object"},
        {R"({"outputs": []})", "f.json: font: missing"},
        {configJson("abc"), "f.json: font.sha256: not 64 lowercase hex digits"},
        {configJson(kAnySha, "", R"("outputs": [{"fnt": "a.fnt"}])"), "f.json: font.file: empty"},
        {configJson(kAnySha, kFontFile, R"("outputs": [])"), "f.json: outputs: missing"},
        {configJson(kAnySha, kFontFile, R"("outputs": [{"fnt": "a.png"}])"),
         "f.json: outputs[0].fnt: not a relative path ending in .fnt"},
        {configJson(kAnySha, kFontFile, R"("outputs": [{"fnt": "../a.fnt"}])"),
         "f.json: outputs[0].fnt: not a relative path"},
        {configJson(kAnySha, kFontFile, R"("outputs": [{"fnt": "a.fnt"}, {"fnt": "a.fnt"}])"),
         "f.json: outputs[1].fnt: \"a.fnt\" is listed twice"},
        {configJson(kAnySha, kFontFile,
                    R"("outputs": [{"fnt": "a.fnt", "shadow": {"color": [0, 300, 0]}}])"),
         "f.json: outputs[0].shadow.color: components must be whole numbers 0..255"},
        {configJson(kAnySha, kFontFile,
                    R"("outputs": [{"fnt": "a.fnt", "shadow": {"offset": [2]}}])"),
         "f.json: outputs[0].shadow.offset: not [x, y]"},
        {configJson(kAnySha, kFontFile, R"("size": 0, "outputs": [{"fnt": "a.fnt"}])"),
         "f.json: size: not a whole number from 4 to 256"},
    };
    for (const Case& c : cases) {
        FontConfig config;
        std::string error;
        EXPECT_FALSE(FontConfig::parse(c.json, "f.json", config, error)) << c.json;
        // Looks for a substring, so an expected text may be just the start of the message. "font:
        // missing", for example, also matches "font: missing or not an object".
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    }
}

// ---------------------------------------------------------------------------------------------

TEST(GlyphPacker, PlacesWithoutOverlapInsidePaddedPages) {
    struct Case {
        int maxSide;
        int count;
        bool manyPages;
    };
    // The second case must spill over: the 60 widths add up to 640 and no height is below 9, so
    // the glyphs cover at least 5760 pixels, while a 64 by 64 page has 4096.
    for (const Case& c : {Case{1024, 60, false}, Case{64, 60, true}}) {
        std::vector<GlyphPacker::Sizes> sizes;
        for (int i = 0; i < c.count; ++i) {
            // Widths run from 5 to 17 and heights from 9 to 15. The cycles of 13 and 7 share no
            // factor, so all 60 sizes differ and the packer cannot lean on equal boxes.
            sizes.push_back({5 + i % 13, 9 + i % 7});
        }
        sizes.push_back({0, 0});  // a space takes no room
        GlyphPacking packing;
        std::string error;
        ASSERT_TRUE(GlyphPacker::pack(sizes, c.maxSide, 2, packing, error)) << error;
        EXPECT_EQ(packing.pageCount > 1, c.manyPages);
        EXPECT_LE(packing.pageWidth, c.maxSide);
        EXPECT_LE(packing.pageHeight, c.maxSide);
        // Stops before the last entry, the empty glyph. It has no pixels, so its position is free
        // and the distance rules do not apply to it.
        for (size_t i = 0; i + 1 < sizes.size(); ++i) {
            const GlyphPlacement& a = packing.placements[i];
            EXPECT_GE(a.x, 2);
            EXPECT_GE(a.y, 2);
            EXPECT_LE(a.x + sizes[i].width + 2, packing.pageWidth);
            EXPECT_LE(a.y + sizes[i].height + 2, packing.pageHeight);
            EXPECT_LT(a.page, packing.pageCount);
            for (size_t j = i + 1; j + 1 < sizes.size(); ++j) {
                const GlyphPlacement& b = packing.placements[j];
                // Two glyphs are apart if they are on different pages or if one axis alone leaves
                // the padding between them. With a.x at 2 and a width of 5, a neighbour to the
                // right may start at 9 at the earliest.
                bool apart = a.page != b.page || a.x + sizes[i].width + 2 <= b.x ||
                             b.x + sizes[j].width + 2 <= a.x || a.y + sizes[i].height + 2 <= b.y ||
                             b.y + sizes[j].height + 2 <= a.y;
                EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " closer than padding";
            }
        }
    }

    GlyphPacking packing;
    std::string error;
    // A glyph wider than the page can't be helped by adding pages, so the packer has to refuse it
    // and name the page size rather than loop or drop the glyph.
    EXPECT_FALSE(GlyphPacker::pack({{70, 10}}, 64, 2, packing, error));
    EXPECT_NE(error.find("does not fit a 64 pixel page"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------------

// A source tree with the real font, baked into its own out folder.
class FontBake : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kFontFile)) << "install fonts-motoya-l-maruberi (scripts/deps.sh)";
        // Hashes whatever font is installed, so the bakes below pass the hash check with any
        // version of it. The hash pinned for the game is compared in the test of the game's config
        // instead.
        fontSha_ = Sha256::fileHex(kFontFile);
        // The process id and test name keep tests that run at the same time in separate folders.
        // Anything left behind under the same name is cleared before the sources are written.
        root_ = fs::temp_directory_path() /
                ("fontbake-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        src_ = root_ / "src";
        writeFile(src_ / "fonts/fonts.json", configJson(fontSha_));
        // The characters in this layout and in the settings below are repeated in the test that
        // counts the baked glyphs, so change them together.
        writeFile(src_ / "layouts/Top.json",
                  R"({"root": {"name": "Top", "children": [
                      {"type": "Text", "name": "title", "text": {"string": "写真パズル"}}]}})");
        writeFile(src_ / "settings/settings.plist",
                  plist("<key>dialog</key><dict><key>share_foot_text</key>"
                        "<string>「友達」と遊ぼう！</string></dict>"));
    }
    void TearDown() override { fs::remove_all(root_); }

    // Calls the font baker directly, without the step list and its up-to-date check, so every call
    // really bakes. The returned context carries the log lines and output list that the tests look
    // at.
    BakeContext bake(const std::string& outName = "out") {
        BakeContext ctx(src_, root_ / outName);
        FontBaker::bakeAll(ctx);
        return ctx;
    }
    std::shared_ptr<eng::BMFont> load(const std::string& fnt, const std::string& outName = "out") {
        return eng::BMFont::loadFile((root_ / outName / fnt).string());
    }

    std::string fontSha_;
    fs::path root_;
    fs::path src_;
};

TEST_F(FontBake, EveryTextCharacterReadsBackWithSaneMetrics) {
    BakeContext ctx = bake();
    ASSERT_FALSE(ctx.failed()) << errorLines(ctx);
    std::shared_ptr<eng::BMFont> font = load("fonts/plain.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face(), "Motoya L Maruberi");
    // The fixture's config gives no size, so this is the parser's default. The full-width advance
    // checked further down depends on the same number.
    EXPECT_EQ(font->size(), 25);
    EXPECT_GT(font->lineHeight(), 20);
    EXPECT_GT(font->base(), 15);
    EXPECT_LE(font->base(), font->lineHeight());
    ASSERT_EQ(font->pagePaths().size(), 1u) << "the small set fits one page";
    EXPECT_TRUE(fs::exists(font->pagePaths()[0]));
    EXPECT_EQ(font->pageFiles()[0], "plain_0.png") << "pages are named relative to the .fnt";
    EXPECT_EQ(font->kerningCount(), 0u) << "this font keeps its kerning in GPOS";

    // The brackets and the full-width exclamation mark from the settings text are left out here
    // because the base set already holds them.
    std::u32string wanted = GlyphSet::baseCharacters() + U"写真パズル友達と遊ぼう";
    GlyphSet expected;
    expected.addBase();
    expected.addText("写真パズル「友達」と遊ぼう！", GlyphUse{});
    // The loop below shows that every wanted character is present. The equal count adds the other
    // half: nothing was baked twice or without being asked for.
    EXPECT_EQ(font->charCount(), expected.size());
    for (char32_t c : wanted) {
        const eng::BMFontChar* ch = font->findChar(c);
        ASSERT_NE(ch, nullptr) << GlyphSet::codePointName(c);
        EXPECT_GT(ch->xAdvance, 0) << GlyphSet::codePointName(c);
        EXPECT_GE(ch->rect.minX(), 0);
        EXPECT_GE(ch->rect.minY(), 0);
        EXPECT_LE(ch->rect.maxX(), font->scaleW());
        EXPECT_LE(ch->rect.maxY(), font->scaleH());
        // The ordinary and the full-width space have an advance but no ink, so the checks on drawn
        // size do not apply to them.
        if (c != U' ' && c != U'\u3000') {
            EXPECT_GT(ch->rect.size.width, 0) << GlyphSet::codePointName(c);
            // Glyphs hang from the line's top within a line or so, never far outside it.
            EXPECT_GT(ch->yOffset + ch->rect.size.height, 0) << GlyphSet::codePointName(c);
            EXPECT_LT(ch->yOffset, font->lineHeight()) << GlyphSet::codePointName(c);
        }
    }
    const eng::BMFontChar* space = font->findChar(U' ');
    EXPECT_EQ(space->rect.size.width, 0);
    EXPECT_EQ(space->rect.size.height, 0);
    EXPECT_EQ(font->findChar(U'\u3000')->xAdvance, 25) << "a full-width space is one em";
    EXPECT_GE(font->findChar(U'写')->xAdvance, 24) << "kanji are full width";
    EXPECT_LT(font->findChar(U'i')->xAdvance, font->findChar(U'写')->xAdvance);
    // Offset plus height is the glyph's bottom edge measured down from the top of the line, the
    // same origin as the baseline value, so the two compare directly.
    EXPECT_GT(font->findChar(U'g')->yOffset + font->findChar(U'g')->rect.size.height, font->base())
        << "a descender reaches below the baseline";
}

// The font's Latin sits in fixed half-width cells; the bake spaces letters by their ink (an
// "i" narrow, an "m" wide, the same bearing on both sides of each) and keeps digits fixed.
TEST_F(FontBake, LatinLettersAreSpacedByTheirInk) {
    BakeContext ctx = bake();
    ASSERT_FALSE(ctx.failed()) << errorLines(ctx);
    std::shared_ptr<eng::BMFont> font = load("fonts/plain.fnt");
    ASSERT_TRUE(font);
    const eng::BMFontChar* i = font->findChar(U'i');
    const eng::BMFontChar* m = font->findChar(U'm');
    ASSERT_TRUE(i && m);
    EXPECT_LT(i->xAdvance + 4, m->xAdvance) << "letters keep their own widths";
    for (const eng::BMFontChar* c : {i, m}) {
        // What remains of the advance after the left bearing and the ink is the right bearing. An
        // advance of 8 with an offset of 1 and 6 pixels of ink leaves 1 on the right.
        const int right = c->xAdvance - c->xOffset - static_cast<int>(c->rect.size.width);
        EXPECT_EQ(c->xOffset, right) << "the same bearing either side";
        EXPECT_GT(c->xOffset, 0);
    }
    for (char32_t d = U'0'; d <= U'9'; ++d) {
        EXPECT_EQ(font->findChar(d)->xAdvance, font->findChar(U'0')->xAdvance) << "digits line up";
    }
    EXPECT_LT(font->findChar(U' ')->xAdvance, font->findChar(U'0')->xAdvance) << "a word space";
}

TEST_F(FontBake, GlyphTheFontLacksFailsNamingTheTextKey) {
    // The same missing character is placed in two sources, as UTF-8 bytes here and as a JSON
    // escape in the layout. Both uses have to be reported, each under its own key.
    writeFile(src_ / "settings/settings.plist",
              plist("<key>dialog</key><dict><key>share_foot_text</key>"
                    "<string>ok \xF0\x9F\x98\x80</string></dict>"));
    // In a raw string the escapes reach the JSON parser untouched. It must join the pair D83D DE00
    // into the single code point U+1F600, or the error would name two halves that no font can
    // hold.
    writeFile(src_ / "layouts/Top.json",
              R"({"root": {"name": "Top", "children": [
                  {"type": "Text", "name": "title", "text": {"string": "\ud83d\ude00"}}]}})");
    BakeContext ctx = bake();
    EXPECT_TRUE(ctx.failed());
    EXPECT_TRUE(anyLineContains(
        ctx, "settings/settings.plist: dialog/share_foot_text: U+1F600 not in Motoya L Maruberi"))
        << errorLines(ctx);
    EXPECT_TRUE(anyLineContains(ctx, "layouts/Top.json: Top/title: U+1F600 not in"))
        << errorLines(ctx);
    // The rest of the text is still baked, so the game keeps running meanwhile.
    std::shared_ptr<eng::BMFont> font = load("fonts/plain.fnt");
    ASSERT_TRUE(font);
    EXPECT_NE(font->findChar(U'o'), nullptr);
}

TEST_F(FontBake, MissingOrChangedFontFileFailsWithTheInstallHint) {
    struct Case {
        std::string file;
        std::string sha;
        std::string error;
    };
    // The first case has the right hash but no file, the second a real file with a hash that does
    // not match. Both must stop the bake and tell the reader which package to install.
    const Case cases[] = {
        {"/nonexistent/MTLmr3m.ttf", fontSha_, "font file /nonexistent/MTLmr3m.ttf not found"},
        {kFontFile, kAnySha, "has SHA-256 " + fontSha_ + ", expected " + kAnySha},
    };
    for (const Case& c : cases) {
        writeFile(src_ / "fonts/fonts.json", configJson(c.sha, c.file));
        BakeContext ctx = bake();
        EXPECT_TRUE(ctx.failed());
        EXPECT_TRUE(anyLineContains(ctx, c.error)) << errorLines(ctx);
        EXPECT_TRUE(anyLineContains(ctx, "install fonts-motoya-l-maruberi (scripts/deps.sh)"));
        // A font that fails its check stops the bake before any file is recorded, unlike a missing
        // glyph, which is an error but still leaves a usable font.
        EXPECT_TRUE(ctx.outputs().empty());
    }
    writeFile(src_ / "fonts/fonts.json", "{\"font\": 3}");
    BakeContext ctx = bake();
    EXPECT_TRUE(anyLineContains(ctx, "fonts/fonts.json: font: missing or not an object"))
        << errorLines(ctx);
}

TEST_F(FontBake, SameSourcesBakeByteIdenticalFiles) {
    // Separate output folders keep the second bake from reusing anything of the first. The output
    // lists compare equal because they hold paths relative to each folder.
    BakeContext first = bake("one");
    BakeContext second = bake("two");
    ASSERT_FALSE(first.failed()) << errorLines(first);
    ASSERT_EQ(first.outputs(), second.outputs());
    EXPECT_EQ(first.outputs().size(), 4u);  // two .fnt files with one page each
    for (const std::string& file : first.outputs()) {
        EXPECT_EQ(readFile(root_ / "one" / file), readFile(root_ / "two" / file)) << file;
    }
}

TEST_F(FontBake, ShadowLiesBelowRightOfEachGlyph) {
    BakeContext ctx = bake();
    ASSERT_FALSE(ctx.failed()) << errorLines(ctx);
    auto plain = load("fonts/plain.fnt");
    auto red = load("fonts/red.fnt");
    ASSERT_TRUE(plain && red);
    eng::Image plainPage, redPage;
    ASSERT_TRUE(plainPage.initWithFile(plain->pagePaths()[0]));
    ASSERT_TRUE(redPage.initWithFile(red->pagePaths()[0]));
    EXPECT_NE(readFile(plain->pagePaths()[0]), readFile(red->pagePaths()[0]));

    // Gives the address of a pixel's first byte in rows of four-byte RGBA. On a page 256 wide, x 3
    // and y 2 lie at (2 * 256 + 3) * 4 = 2060, and index 3 from there is the alpha.
    auto pixel = [](const eng::Image& image, int x, int y) {
        return image.rgba().data() + (size_t(y) * size_t(image.getWidth()) + size_t(x)) * 4;
    };
    for (char32_t c : std::u32string(U"HLx写")) {
        const eng::BMFontChar* p = plain->findChar(c);
        const eng::BMFontChar* r = red->findChar(c);
        ASSERT_TRUE(p && r);
        // The shadow reaches right and down only, so the glyph keeps its place on the pen line.
        EXPECT_EQ(r->xOffset, p->xOffset);
        EXPECT_EQ(r->yOffset, p->yOffset);
        EXPECT_EQ(r->xAdvance, p->xAdvance);
        EXPECT_EQ(r->rect.size.width, p->rect.size.width + 3);  // 2 px offset + 1 px blur
        EXPECT_EQ(r->rect.size.height, p->rect.size.height + 3);

        int pw = int(p->rect.size.width), ph = int(p->rect.size.height);
        // Takes coordinates within the glyph's box and answers 0 outside it. The red box is 3
        // pixels larger each way and the shadow lookup goes 2 pixels back, so without the bounds
        // check this would read padding or a neighbouring glyph on the plain page.
        auto plainAlpha = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= pw || y >= ph) {
                return 0;
            }
            return int(pixel(plainPage, int(p->rect.minX()) + x, int(p->rect.minY()) + y)[3]);
        };
        int shadowPixels = 0;
        for (int y = 0; y < int(r->rect.size.height); ++y) {
            for (int x = 0; x < int(r->rect.size.width); ++x) {
                const uint8_t* q = pixel(redPage, int(r->rect.minX()) + x, int(r->rect.minY()) + y);
                // Both fonts have the same offsets, so the same x and y mean the same spot in both
                // boxes. Solid glyph pixels must hide the shadow entirely. Pure shadow is judged
                // where the plain glyph is empty but is solid 2 pixels up and left. Partly covered
                // edge pixels mix both colours and are skipped.
                if (plainAlpha(x, y) == 255) {
                    EXPECT_EQ(q[0], 255) << "the glyph itself stays white";
                    EXPECT_EQ(q[1], 255);
                } else if (plainAlpha(x, y) == 0 && plainAlpha(x - 2, y - 2) == 255) {
                    ++shadowPixels;
                    EXPECT_GT(q[3], 100) << GlyphSet::codePointName(c) << " at " << x << "," << y;
                    EXPECT_NEAR(q[0], 200, 2);
                    EXPECT_NEAR(q[1], 40, 2);
                }
            }
        }
        // Without this the loop could pass with no shadow at all, since the colour checks run only
        // on pixels that met the condition.
        EXPECT_GT(shadowPixels, 3) << GlyphSet::codePointName(c);
    }
}

TEST_F(FontBake, SmallPagesSpreadTheSetOverSeveralPages) {
    // The output sits in a nested folder, so the bake has to create it and the pages must still be
    // found from the .fnt file's own location.
    writeFile(src_ / "fonts/fonts.json",
              configJson(fontSha_, kFontFile,
                         R"("maxPageSide": 128, "outputs": [{"fnt": "fonts/sub/small.fnt"}])"));
    BakeContext ctx = bake();
    ASSERT_FALSE(ctx.failed()) << errorLines(ctx);
    auto font = load("fonts/sub/small.fnt");
    ASSERT_TRUE(font);
    EXPECT_GT(font->pagePaths().size(), 1u);
    EXPECT_EQ(font->scaleW(), 128);
    EXPECT_EQ(font->scaleH(), 128);
    std::vector<bool> used(font->pagePaths().size(), false);
    for (const std::string& path : font->pagePaths()) {
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    for (char32_t c : GlyphSet::baseCharacters()) {
        const eng::BMFontChar* ch = font->findChar(c);
        ASSERT_NE(ch, nullptr);
        // Blank glyphs carry a page number too but draw nothing, so they must not make an empty
        // page count as used.
        if (ch->rect.size.width > 0) {
            used[size_t(ch->page)] = true;
        }
    }
    for (size_t i = 0; i < used.size(); ++i) {
        EXPECT_TRUE(used[i]) << "page " << i << " holds no glyph";
    }
}

TEST_F(FontBake, StepListsItsInputsAndSkipsWhenUnchanged) {
    BakeStepList steps = makeFontSteps(src_);
    ASSERT_EQ(steps.size(), 1u);
    // The list mixes two forms: sources are named relative to the source folder, while the font,
    // which lies outside it, is named by its absolute path.
    std::vector<std::string> inputs = steps[0]->inputs(src_);
    for (const char* wanted :
         {"fonts/fonts.json", kFontFile, "layouts/Top.json", "settings/settings.plist"}) {
        EXPECT_NE(std::find(inputs.begin(), inputs.end(), wanted), inputs.end()) << wanted;
    }
    EXPECT_TRUE(makeFontSteps(root_ / "empty").empty()) << "no fonts.json, no font step";

    eng::LogCapture quiet;
    BakeOptions options;
    options.srcDir = src_;
    options.outDir = root_ / "out";
    Baker first(options);
    first.addSteps(makeFontSteps(src_));
    BakeReport report = first.run();
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.baked, std::vector<std::string>{"fonts"});
    // A second baker with freshly made steps shares only the options with the first, so it can
    // learn that nothing changed only from what the first run left on disk.
    Baker again(options);
    again.addSteps(makeFontSteps(src_));
    EXPECT_EQ(again.run().upToDate, std::vector<std::string>{"fonts"});
}

}  // namespace

// Kerning needs a font with an old-style kern table; DejaVu Sans ships with fontconfig.
TEST(FontFace, KerningFromTheKernTableReachesTheFnt) {
    const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // A missing DejaVu skips this test, whereas the bakes above fail without their font, because
    // the game's own bake does not need this one.
    if (!fs::exists(dejavu)) {
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
    std::string error;
    auto face = FontFace::open(dejavu, 25, error);
    ASSERT_TRUE(face) << error;
    ASSERT_TRUE(face->hasKerning());
    int av = face->kerning(U'A', U'V');
    EXPECT_LT(av, 0);

    fs::path out = fs::temp_directory_path() / ("fontbake-kern-" + std::to_string(getpid()));
    // The face, config and characters are handed over directly, so no source tree is written and
    // one folder serves as both source and output.
    BakeContext ctx(out, out);
    // The size stays at its default of 25, the same value the face was opened with, so the kerning
    // in the file and in the face are in the same pixels.
    FontConfig config;
    config.name = "DejaVu Sans";
    FontOutput output;
    output.fnt = "k.fnt";
    ASSERT_TRUE(FontBaker::bakeFont(*face, config, output, {U'A', U'V'}, ctx));
    auto font = eng::BMFont::loadFile((out / "k.fnt").string());
    // The font is already in memory, so the folder can go before the assertion, and a failed load
    // still cleans up.
    fs::remove_all(out);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->kerning(U'A', U'V'), av);
}

TEST(FontFace, UnreadableFontsAreRefusedWithAReason) {
    fs::path junk = fs::temp_directory_path() / ("fontbake-junk-" + std::to_string(getpid()));
    writeFile(junk, "not a font");
    // A file with the wrong content and a path that does not exist go through the same refusal: a
    // null face and a message that names the path.
    for (const std::string& path : {junk.string(), std::string("/nonexistent.ttf")}) {
        std::string error;
        EXPECT_EQ(FontFace::open(path, 25, error), nullptr);
        EXPECT_NE(error.find(path + ": not a font FreeType can read"), std::string::npos) << error;
    }
    fs::remove(junk);
}
