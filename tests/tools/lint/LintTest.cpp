// aha-lint on a tiny pack: the clean pack passes, and each packaging fault the game would show
// as a broken screen is named with its file and thing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tools/lint/lib/CreditsCheck.h"
#include "tools/lint/lib/Linter.h"
#include "tools/lint/lib/PrintfCheck.h"
#include "tools/lint/lib/Requirements.h"

namespace fs = std::filesystem;
using eng::lint::Fault;
using eng::lint::Requirements;

namespace {

// The path comes from __FILE__, so the fixtures are read from the source tree as it stood at
// compile time. The tests need that tree in place when they run.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";

// Binary mode keeps the bytes as they are, which the PNG case needs. A file that can't be opened
// gives an empty string, not an error, so replaceIn then reports its search text as not found.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are on disk before the next lint(). It makes no folders: the parent must exist.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Changes only the first match, so a case whose text occurs more than once in a file depends on
// the order within that file.
void replaceIn(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = readText(path);
    size_t at = text.find(from);
    // A fixture edited out of step with a case fails here with the text it lacks. ASSERT returns
    // from this helper only; the calling test records the failure and carries on with the file
    // unchanged.
    ASSERT_NE(at, std::string::npos) << from << " not in " << path;
    writeText(path, text.replace(at, from.size(), to));
}

// A fresh copy of the fixture pack per test, so a case can break it freely.
class LintPack : public ::testing::Test {
protected:
    // A fatal failure in here skips the test body, but TearDown still runs and clears the folders.
    void SetUp() override {
        // The test's name in the folder keeps tests that run at the same time in separate
        // processes off each other's files.
        pack_ = fs::temp_directory_path() /
                ("aha-lint-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An earlier run that was cut short may have left this folder behind. The copy below has
        // no overwrite option and would throw on files that already exist.
        fs::remove_all(pack_);
        fs::copy(kFixtures / "pack", pack_, fs::copy_options::recursive);
        // Beside the pack, not inside it, so the art's files never count as part of the pack.
        sources_ = pack_.string() + "-sources";
        fs::remove_all(sources_);
        fs::copy(kFixtures / "sources", sources_, fs::copy_options::recursive);
        std::string error;
        // Read from the fixtures themselves, not from the copy, so nothing a case does to its pack
        // changes what is demanded of it.
        auto req = Requirements::fromFile((kFixtures / "requirements.json").string(), &error);
        ASSERT_TRUE(req) << error;
        // Each test holds its own copy and may change it before linting, as the credits test does
        // with creditsFile.
        req_ = *req;
    }
    void TearDown() override {
        fs::remove_all(pack_);
        fs::remove_all(sources_);
    }

    // Lints the pack as it now lies on disk and keeps the linter's order of faults, which the
    // cases with two lines rely on.
    std::vector<std::string> lint() {
        std::vector<std::string> lines;
        for (const Fault& f : eng::lint::lintPack(pack_.string(), req_, sources_.string()))
            lines.push_back(f.line());
        return lines;
    }

    fs::path pack_;
    fs::path sources_;  // the art's words, for the glossary
    Requirements req_;
};

// Ends each line with a newline, so no faults give "" and one fault gives its line plus "\n".
// Comparing the joined text shows the full list when a case fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// The baseline for the broken packs: since the untouched copy gives no line at all, a line in
// another case comes from what that case changed.
TEST_F(LintPack, CleanPackHasNoFault) {
    EXPECT_EQ(joined(lint()), "");
}

struct BrokenPack {
    const char* name;
    // Gets the root of the fresh copy and edits it in place, before the lint.
    std::function<void(const fs::path&)> breakIt;
    const char* expected;  // the whole fault line; {pack} stands for the pack's folder
};

TEST_F(LintPack, HoldsEveryTextAgainstTheGlossary) {
    const struct {
        const char* name;
        // Takes both folders, because a stray word can sit in the pack's settings or in the
        // sources of the art. An empty expected text means the change must pass.
        std::function<void(const fs::path& pack, const fs::path& sources)> breakIt;
        const char* expected;
    } cases[] = {
        {"a stray form in the settings",
         [](const fs::path& p, const fs::path&) {
             // The "<" ties the match to the end of the string element and is put back, so the
             // plist stays well formed.
             replaceIn(p / "settings.plist", "Go Hi<", "Go HiHi<");
         },
         "aha-lint: settings.plist: dialog/back_top says \"HiHi\" where the glossary says \"Hi\" "
         "(the greeting) (one name for each thing)"},
        {"a stray form on the art",
         [](const fs::path&, const fs::path& s) {
             // Only the sources change here. The fault gives the path relative to the sources
             // folder, not the pack.
             replaceIn(s / "sheets/ui.json", "\"Hi 0\"", "\"HiHi 0\"");
         },
         "aha-lint: sheets/ui.json: hint.png text says \"HiHi\" where the glossary says \"Hi\" "
         "(the greeting) (one name for each thing)"},
        {"a quoted name no button reads",
         [](const fs::path& p, const fs::path&) {
             // "Goo" differs by one letter from the "Go" that a button reads, so a near match must
             // not count as a known name.
             replaceIn(p / "settings.plist", "Go Hi<", "\"Goo\"<");
         },
         "aha-lint: settings.plist: dialog/back_top names \"Goo\", which no button reads and the "
         "glossary does not know (a text names a button by its words) (one name for each thing)"},
        {"a button's words may be quoted",
         [](const fs::path& p, const fs::path&) {
             replaceIn(p / "settings.plist", "Go Hi<", "\"Go\"<");
         },
         ""},
        {"a glossary name may be quoted",
         [](const fs::path& p, const fs::path&) {
             replaceIn(p / "settings.plist", "Go Hi<", "\"Hi\"<");
         },
         ""},
    };
    // Both folders are copied afresh for each case; otherwise one case's stray form would show up
    // in the next one's output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(pack_);
        fs::copy(kFixtures / "pack", pack_, fs::copy_options::recursive);
        fs::remove_all(sources_);
        fs::copy(kFixtures / "sources", sources_, fs::copy_options::recursive);
        c.breakIt(pack_, sources_);
        // The whole output is compared, so an extra fault fails the case as surely as an absent
        // one.
        EXPECT_EQ(joined(lint()), *c.expected ? std::string(c.expected) + "\n" : "");
    }
}

TEST_F(LintPack, NamesEachFaultWithPathAndWhy) {
    const BrokenPack cases[] = {
        {"removed file", [](const fs::path& p) { fs::remove(p / "splash.png"); },
         "aha-lint: splash.png: missing file (splash)"},
        {"removed widget",
         [](const fs::path& p) { replaceIn(p / "Play.json", "\"imgOwakari\"", "\"imgOwari\""); },
         "aha-lint: Play.json: widget 'imgOwakari' is missing (prompt fades in)"},
        {"widget under the wrong parent",
         [](const fs::path& p) {
             // Takes the widget out of its place and puts one of the same name, also invisible,
             // under 'imgOwakari'. It exists and its starting state is right, so the parent is the
             // one thing left to report.
             replaceIn(p / "Play.json",
                       "{ \"type\": \"ImageView\", \"name\": \"imgCount1\", \"visible\": false, "
                       "\"image\": { \"frame\": \"key_0.png\" } }",
                       "");
             replaceIn(p / "Play.json", "\"opacity\": 0,",
                       "\"opacity\": 0, \"children\": [ { \"type\": \"ImageView\", \"name\": "
                       "\"imgCount1\", \"visible\": false } ],");
         },
         "aha-lint: Play.json: widget 'imgCount1' is under 'imgOwakari', not under "
         "'imgGameStart' (countdown)"},
        {"wrong initial state",
         [](const fs::path& p) { replaceIn(p / "Play.json", "\"opacity\": 0,", ""); },
         "aha-lint: Play.json: widget 'imgOwakari' should start at opacity 0, not 255 (prompt "
         "fades in)"},
        {"missing settings entry",
         [](const fs::path& p) {
             // Key and value go together, since a plist dict is read in pairs and a leftover key
             // would break the file instead of the entry.
             replaceIn(p / "settings.plist", "<key>back_top</key><string>Go Hi</string>", "");
         },
         "aha-lint: settings.plist: missing entry dialog/back_top (back dialog)"},
        {"settings entry of the wrong type",
         [](const fs::path& p) {
             replaceIn(p / "settings.plist", "<integer>3</integer>", "<string>3</string>");
         },
         "aha-lint: settings.plist: entry door/1/need is a string, not an integer (door price)"},
        {"bad %d text",
         [](const fs::path& p) { replaceIn(p / "settings.plist", "Hi %d", "Hi %s"); },
         "aha-lint: settings.plist: entry dialog/stage_select has the conversion \"%s\" where "
         "only a plain %d may be (board message)"},
        {"missing glyph in a settings text",
         [](const fs::path& p) { replaceIn(p / "settings.plist", "Go Hi", "Go Hi!"); },
         "aha-lint: fonts/menu.fnt: no glyph for U+0021 '!' used by settings.plist dialog/back_top "
         "(back dialog)"},
        {"missing glyph in a layout text",
         [](const fs::path& p) { replaceIn(p / "Play.json", "\"Go\"", "\"Gox\""); },
         "aha-lint: fonts/menu.fnt: no glyph for U+0078 'x' used by widget 'title' in Play.json "
         "(play scene)"},
        {"frame missing from its sheet",
         [](const fs::path& p) { replaceIn(p / "ui.plist", "key_1.png", "key_one.png"); },
         "aha-lint: key_1.png: no sprite sheet holds this frame (point digits)\n"
         "aha-lint: ui.plist: missing frame 'key_1.png' (navigator)"},
        // The sheet's geometry is fine; its picture only fails when decoded.
        {"sheet picture damaged inside its pixel data",
         [](const fs::path& p) {
             // XOR with a nonzero value is sure to change the byte, whatever it was. The file
             // keeps its length, and the middle byte lies well past the header, so only decoding
             // the pixels can notice.
             std::string png = readText(p / "ui.png");
             png[png.size() / 2] ^= 0x5A;
             writeText(p / "ui.png", png);
         },
         "aha-lint: ui.plist: reader says: image: {pack}/ui.png: corrupt PNG data: Read Error "
         "(shared sheet)"},
        // The layout reader's own line, beside a label's glyph fault that is not said twice.
        {"misspelt layout field and a missing glyph",
         [](const fs::path& p) {
             // The correct "opacity": 0 stays beside the misspelt field, so the widget still
             // starts as required and no initial state fault joins the two expected lines.
             replaceIn(p / "Play.json", "\"opacity\": 0,", "\"opacity\": 0, \"opactiy\": 0,");
             replaceIn(p / "Play.json", "\"Go\"", "\"Gox\"");
         },
         "aha-lint: Play.json: reader says: layout: Play.json: widget 'imgOwakari': field "
         "\"opactiy\" is not used by a ImageView; ignored (play scene)\n"
         "aha-lint: fonts/menu.fnt: no glyph for U+0078 'x' used by widget 'title' in Play.json "
         "(play scene)"},
        {"missing movement",
         [](const fs::path& p) { replaceIn(p / "Navi.ExportJson", "Stand01", "Stand1"); },
         "aha-lint: Navi.ExportJson: armature 'Navi' has no movement 'Stand01' (navigator)"},
        {"cued sound missing from the catalogue",
         [](const fs::path& p) { replaceIn(p / "sounds.plist", "<key>34</key>", "<key>35</key>"); },
         "aha-lint: sounds.plist: no sound for id 34 (cued by scenario/1/1/playSeId)"},
        {"catalogue names a missing file",
         [](const fs::path& p) { fs::remove(p / "sounds/tap.wav"); },
         "aha-lint: sounds/tap.wav: missing file, named by id 20 in sounds.plist (button tap)"},
        {"dialog text that runs into its button",
         [](const fs::path& p) {
             // Two words fit on a line, so these eight make four lines. The last line is a full
             // "Go Hi", which keeps the lone word fault of the next case out of this one.
             replaceIn(p / "settings.plist", "Go Hi<", "Go Hi Go Hi Go Hi Go Hi<");
         },
         "aha-lint: settings.plist: dialog/back_top in Dialog.json runs 4 lines and overlaps "
         "'btnClose' by 4 (2 wanted) (back dialog)"},
        {"dialog text that leaves a word alone",
         [](const fs::path& p) { replaceIn(p / "settings.plist", "Go Hi<", "Go Hi Go<"); },
         "aha-lint: settings.plist: dialog/back_top in Dialog.json wraps and leaves \"Go\" alone "
         "on its last line (back dialog)"},
        {"dialog text wider than its room",
         [](const fs::path& p) {
             // The text stays as it is and its room shrinks from 40 to 20 wide, so the fault comes
             // from the layout though the line names the settings entry.
             replaceIn(p / "Dialog.json", "\"imgCard\", \"size\": [40, 40]",
                       "\"imgCard\", \"size\": [20, 40]");
         },
         "aha-lint: settings.plist: dialog/back_top in Dialog.json runs 1 line and passes the "
         "right edge of its room in 'imgCard' by 8 (back dialog)"},
        {"dialog text too small on screen",
         [](const fs::path& p) {
             // Half scale shows the text at 12.5 px, which makes it 25 px at full scale: above the
             // limit of 20 before the change and below it after.
             replaceIn(p / "Dialog.json", "\"size\": [40, 40],",
                       "\"size\": [40, 40], \"scale\": 0.5,");
         },
         "aha-lint: settings.plist: dialog/back_top in Dialog.json shows at 12.5 px on screen, "
         "under the 20 px a player can read (scale 'imgDialog' up) (back dialog)"},
        {"a story line another story already says",
         [](const fs::path& p) {
             // One string serves both stories, so they match to the letter. It carries finished =
             // true, or both would also be reported as never ending.
             const std::string story =
                 "<dict><key>1</key><dict><key>contents</key><string>Go Hi</string>"
                 "<key>finished</key><true/></dict></dict>";
             // The later story is the one at fault and the earlier one is quoted as its source:
             // 102 repeats 101.
             replaceIn(p / "settings.plist", "<key>scenario</key>\n    <dict>",
                       "<key>scenario</key>\n    <dict><key>101</key>" + story + "<key>102</key>" +
                           story);
         },
         "aha-lint: settings.plist: entry scenario/102/1 repeats scenario/101/1 word for word "
         "(each photo's story tells its own facts)"},
        {"scenario that never ends",
         [](const fs::path& p) {
             replaceIn(p / "settings.plist", "<key>finished</key><true/>", "");
         },
         "aha-lint: settings.plist: the last line of scenario 1 lacks finished = true, so it "
         "never ends (the navigator's tutorials and stage stories)"},
        {"tutorials over their page budget",
         [](const fs::path& p) {
             // Scenario 2 gets three entries, but the middle one only plays a sound and has no
             // contents, so it counts as 2 pages. With the 2 of scenario 1 that makes 4, over the
             // budget of 3. Sound 34 is in the catalogue and the last entry is finished, so
             // nothing else is reported.
             replaceIn(p / "settings.plist", "<key>scenario</key>\n    <dict>",
                       "<key>scenario</key>\n    <dict><key>2</key><dict><key>1</key><dict>"
                       "<key>contents</key><string>Hi</string></dict><key>2</key><dict>"
                       "<key>playSeId</key><integer>34</integer></dict><key>3</key><dict>"
                       "<key>contents</key><string>Go</string><key>finished</key><true/>"
                       "</dict></dict>");
         },
         "aha-lint: settings.plist: scenarios 1, 2 hold 4 pages (2 + 2), more than the 3 a new "
         "player should read in a row (the first play)"},
        {"the navigator in a tutorial that asks where the change is",
         [](const fs::path& p) {
             // The navi entry goes in right after the text of scenario 1's second line, inside the
             // same dict, which is why the fault names scenario/1/2.
             replaceIn(p / "settings.plist", "<string>Go</string>",
                       "<string>Go</string><key>navi</key><dict><key>position</key>"
                       "<integer>1</integer></dict>");
         },
         "aha-lint: settings.plist: entry scenario/1/2 brings the navigator in (it asks where)"},
    };
    for (const BrokenPack& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the pack is renewed, because these cases leave the sources alone.
        fs::remove_all(pack_);
        fs::copy(kFixtures / "pack", pack_, fs::copy_options::recursive);
        c.breakIt(pack_);
        std::string expected = c.expected;
        // The temporary folder is known only at run time, so it is filled in here. The 6 is the
        // length of "{pack}", and only the first one in a line is replaced.
        if (size_t at = expected.find("{pack}"); at != std::string::npos) {
            expected.replace(at, 6, pack_.string());
        }
        EXPECT_EQ(joined(lint()), expected + "\n");
    }
}

// Damages four files at once, in different ways: JSON and a plist that stop midway, an empty font
// and a sheet that is no plist. Each must still get its own line, so one unreadable file may not
// end the run.
TEST_F(LintPack, CorruptFilesAreReportedNotFatal) {
    writeText(pack_ / "Play.json", "{ \"root\": ");
    writeText(pack_ / "settings.plist", "<plist><dict><key>");
    writeText(pack_ / "fonts/menu.fnt", "");
    writeText(pack_ / "ui.plist", "junk");
    std::string out = joined(lint());
    // Only the start of each line is checked, since the rest is the reader's own wording.
    EXPECT_NE(out.find("aha-lint: Play.json: reader says: "), std::string::npos) << out;
    EXPECT_NE(out.find("aha-lint: settings.plist: reader says: "), std::string::npos) << out;
    EXPECT_NE(out.find("aha-lint: fonts/menu.fnt: "), std::string::npos) << out;
    EXPECT_NE(out.find("aha-lint: ui.plist: "), std::string::npos) << out;
}

TEST(LintRequirements, ShapeFaultsNameTheirPlace) {
    // Each pair is a requirements text and a part of the error it must give. Places are written as
    // paths with indexes from 0, so the first widget of the first layout is
    // .groups[0].layouts[0].widgets[0].
    const std::pair<const char*, const char*> cases[] = {
        {"[", "not valid JSON"},
        {"{}", "top level: 'groups' is missing"},
        {R"({"groups": [{"feature": "A", "layouts": [{"path": "a.json", "why": "w",
             "widgets": [{"name": 3}]}]}]})",
         ".groups[0].layouts[0].widgets[0]: 'name' must be a string"},
        {R"({"groups": [{"feature": "A", "frames": [{"name": "a_%s.png", "range": [1, 2],
             "why": "w"}]}]})",
         "a 'range' needs exactly one %d-style conversion in 'a_%s.png'"},
        {R"({"groups": [{"feature": "A", "settings": [{"path": "x", "type": "text",
             "why": "w"}]}]})",
         "unknown 'type' \"text\""},
        {R"({"groups": [{"feature": "A", "texts": [{"layout": "a.json", "panel": "p",
             "settings": [], "font": "f.fnt", "why": "w"}]}]})",
         ".groups[0].texts[0]: 'settings' must name at least one text"},
        {R"({"groups": [{"feature": "A", "texts": [{"layout": "a.json", "panel": "p",
             "settings": ["x"], "font": "f.fnt", "align": "middle", "why": "w"}]}]})",
         "unknown 'align' \"middle\""},
        {R"({"tutorials": {"budgets": [{"scenarios": [1, "2"], "maxPages": 3, "why": "w"}]},
             "groups": []})",
         "tutorials.budgets[0]: 'scenarios' must be a list of whole numbers"},
        {R"({"tutorials": {"budgets": [{"scenarios": [1], "why": "w"}]}, "groups": []})",
         "tutorials.budgets[0]: needs the 'scenarios' it counts and a 'maxPages' of at least 1"},
    };
    for (const auto& [json, expected] : cases) {
        // A new string each time round, so a message left by the previous case can't satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(Requirements::fromJson(json, &error)) << json;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(LintRequirements, RangesExpandInOrder) {
    // Both ends of the range count: 1 to 3 gives three names, and %02d pads them to two digits.
    eng::lint::NamePattern p{"syougou_%02d.png", std::make_pair(1, 3)};
    EXPECT_EQ(p.expand(),
              (std::vector<std::string>{"syougou_01.png", "syougou_02.png", "syougou_03.png"}));
    // Without a range the name comes back alone and unchanged. The extra parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((eng::lint::NamePattern{"text.png", std::nullopt}).expand(),
              std::vector<std::string>{"text.png"});
}

TEST(LintRequirements, ShippedTableReads) {
    std::string error;
    // The path is a macro that the build has to define; this reads the real table, not the
    // fixture's.
    auto req = Requirements::fromFile(AHA_LINT_REQUIREMENTS, &error);
    ASSERT_TRUE(req) << error;
    // A table that reads well but has no groups would ask nothing of a pack, so it fails here.
    EXPECT_FALSE(req->groups.empty());
}

TEST(LintPrintf, OneIntFormatRule) {
    // The rule is exactly one bare %d. "%%" is a literal percent sign and doesn't count, so "%d%%
    // done" passes, while "%02d" fails for its width and "100%" for its unfinished conversion.
    const std::pair<const char*, bool> cases[] = {
        {"Stage %d", true}, {"%d%% done", true}, {"no number", false}, {"%d and %d", false},
        {"%s", false},      {"%02d", false},     {"100%", false},      {"%d %s", false},
    };
    for (const auto& [text, ok] : cases) {
        // The check returns its complaint as text, so empty means the format is accepted.
        EXPECT_EQ(eng::lint::checkOneIntFormat(text).empty(), ok) << text;
    }
}

TEST(LintCredits, FindsTheLicenceTextsATextNames) {
    struct Case {
        const char* text;
        // File names without the folder, in the order they first appear and without repeats.
        std::vector<std::string> names;
    };
    // The full stop that ends a sentence is not part of the name, but dots within it are:
    // "licenses/MIT.txt." gives MIT.txt, and LGPL-2.1.txt stays whole.
    const Case cases[] = {
        {"the MIT License: licenses/MIT.txt.", {"MIT.txt"}},
        {"(licenses/LGPL-2.1.txt) and licenses/CC-BY-SA-3.0.txt, licenses/MIT.txt",
         {"LGPL-2.1.txt", "CC-BY-SA-3.0.txt", "MIT.txt"}},
        {"licenses/GPL-2.txt twice: licenses/GPL-2.txt", {"GPL-2.txt"}},
        {"libsdl2-2.0-0 2.26.5: licenses/libsdl2-2.0-0.txt", {"libsdl2-2.0-0.txt"}},
        // Not the pack's folder: a Debian path, the folder itself, a placeholder.
        {"/usr/share/common-licenses/GPL-2, the licenses/ folder, licenses/<name>", {}},
        {"see docs/licenses/x.txt", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::lint::namedLicences(c.text), c.names) << c.text;
    }
}

TEST_F(LintPack, APackWithoutItsCreditsOrTheTextsTheyNameFails) {
    // The fixture pack has no credits.txt and passes without this line; naming the file is what
    // makes the linter ask for it. The steps below build on one another in the same folder, so
    // their order matters.
    req_.creditsFile = "credits.txt";
    const std::string missing =
        "aha-lint: credits.txt: missing file (the credits and licence "
        "texts every pack ships)";
    EXPECT_EQ(lint(), std::vector<std::string>{missing});

    writeText(pack_ / "credits.txt", "Code: licenses/MIT.txt. Photos: licenses/GPL-2.txt.\n");
    // Has to come before the two writes into it, since writeText can't create the folder.
    fs::create_directories(pack_ / "licenses");
    writeText(pack_ / "licenses/MIT.txt", "MIT License\n");
    writeText(pack_ / "licenses/GPL-2.txt", "GPL\n");
    EXPECT_EQ(lint(), std::vector<std::string>{}) << "the credits and their texts are there";

    // Breaks the link both ways at once: the credits still name GPL-2.txt, which is gone, and
    // Unused.txt is there with nothing naming it.
    fs::remove(pack_ / "licenses/GPL-2.txt");
    writeText(pack_ / "licenses/Unused.txt", "?\n");
    EXPECT_EQ(joined(lint()),
              "aha-lint: licenses/GPL-2.txt: missing file, named by credits.txt (the credits and "
              "licence texts every pack ships)\n"
              "aha-lint: licenses/Unused.txt: named nowhere in credits.txt (the credits and "
              "licence texts every pack ships)\n");

    writeText(pack_ / "credits.txt", "Thanks to everyone.\n");
    // The texts must go too: with credits that name none, any left in the folder would be reported
    // as named nowhere and add lines to the one expected.
    fs::remove_all(pack_ / "licenses");
    EXPECT_EQ(joined(lint()),
              "aha-lint: credits.txt: names no licence text (licenses/<name>) (the credits and "
              "licence texts every pack ships)\n");
}

}  // namespace
