// aha-stage on a tiny pack: the good stage passes with the cells its pixels cover, and each way a
// pack can be wrong (settings that disagree with the pixels, a missing frame, a broken file) is
// one clear line naming the file or frame, never a crash.
#include "tools/stage/FixturePack.h"
#include "tools/stage/lib/StageCheck.h"
#include "tools/stage/lib/StagePack.h"

#include <gtest/gtest.h>

#include <functional>

using eng::Value;
using eng::ValueMap;
using eng::stage::checkStage;
using eng::stage::StagePack;
using eng::stage::StageReport;
using stagetest::FixturePack;
using stagetest::writeFile;
namespace fs = std::filesystem;

namespace {

// Each test writes a small pack through FixturePack, may alter it, and compares what checkStage
// says of stage 1 with the wording expected. checkFirstStage opens the folder and returns the
// report; faultText flattens pack faults and stage faults into lines, which the table test splits
// again and matches one by one. Each check opens its own StagePack, so a test must finish writing
// its files before the check and can change them and check again. The last test needs no pack: it
// hands shareInCells an analysis filled in by hand.
StageReport checkFirstStage(const fs::path& dir, std::vector<std::string>* packFaults = nullptr) {
    StagePack pack(dir);
    // The caller's list is replaced, not added to, so one vector can serve several checks in a
    // test.
    if (packFaults) {
        *packFaults = pack.faults();
    }
    return checkStage(1, pack.settings(1), pack.photos(1));
}

// Pack faults as "pack: ..." lines, then the stage's fault lines.
std::string faultText(const fs::path& dir) {
    std::vector<std::string> packFaults;
    const StageReport report = checkFirstStage(dir, &packFaults);
    std::string text;
    for (const std::string& fault : packFaults) {
        text += "pack: " + fault + "\n";
    }
    for (const std::string& line : report.faultLines()) {
        text += line + "\n";
    }
    return text;
}

TEST(StageCheck, GoodStagePassesWithTheCellsItsPixelsCover) {
    FixturePack fixture;
    std::vector<std::string> packFaults;
    const StageReport report = checkFirstStage(fixture.dir(), &packFaults);
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(packFaults.empty()) << packFaults.front();
    EXPECT_TRUE(report.good()) << report.faults.front();
    EXPECT_TRUE(report.measured);
    EXPECT_EQ(report.analysis.cells, FixturePack::kCells);
    // The numbers follow from the 80 x 60 box: 4800 of 640 x 480 = 307200 pixels is 1.56 %. Cells
    // are 64 x 48 px, ten to a row and counted from 1. Columns 140 to 219 touch the third and
    // fourth cell across, rows 110 to 169 the third and fourth down, which gives 23, 24, 33 and
    // 34.
    EXPECT_EQ(report.summary(),
              "stage 1: change 1.56 % (4800 px) in 1 place, box 140,110 80x60, cells 23 24 33 34, "
              "settings 23 24 33 34, time 12 s");
}

// The after photo is a trimmed overlay: drawn over the before photo where its sheet says, it
// gives the same change as a whole after photo.
TEST(StageCheck, TrimmedOverlayIsDrawnOverTheBeforePhoto) {
    FixturePack fixture;
    fixture.writeTrimmedSheet("{{140,110},{80,60}}");
    std::vector<std::string> packFaults;
    const StageReport report = checkFirstStage(fixture.dir(), &packFaults);
    EXPECT_TRUE(packFaults.empty()) << packFaults.front();
    EXPECT_TRUE(report.good()) << report.faults.front();
    EXPECT_EQ(report.analysis.cells, FixturePack::kCells);

    // 600 + 80 = 680 reaches past the 640 px width, so the overlay has no valid place on the
    // photo. The rewritten sheet is seen because the next check opens the pack afresh.
    fixture.writeTrimmedSheet("{{600,110},{80,60}}");
    const StageReport outside = checkFirstStage(fixture.dir(), &packFaults);
    // ASSERT rather than EXPECT: the test must stop here on an empty list, since the next
    // statement reads front().
    ASSERT_FALSE(outside.faults.empty());
    EXPECT_EQ(outside.faults.front(),
              "other_image/stage01.plist: frame aha_01a.png has a "
              "sourceColorRect that does not fit its sourceSize");
}

TEST(StageCheck, SettingsListedInAnyOrderStillMatch) {
    FixturePack fixture;
    // The order is shuffled and the time fractional; the summary must still list the cells
    // ascending and print 7.5 as it stands.
    fixture.writeSettings({34, 23, 33, 24}, 7.5);
    const StageReport report = checkFirstStage(fixture.dir());
    EXPECT_TRUE(report.good()) << report.faults.front();
    EXPECT_NE(report.summary().find("settings 23 24 33 34, time 7.5 s"), std::string::npos)
        << report.summary();
}

// One row of the fault table: breakIt damages a freshly made good pack, and the check must then
// give exactly the expected lines, no more and no fewer.
struct BrokenPack {
    const char* name;
    std::function<void(FixturePack&)> breakIt;
    // Every line, in order; a line ending in '*' need only start with the text before it (for
    // messages worded by the engine's readers or the analysis, not by aha-stage).
    std::vector<std::string> expected;
};

// Only a final '*' is special. For "pack: settings.plist: *" the first 22 characters are compared;
// a line shorter than that prefix does not match, as compare then sees unequal lengths.
bool matches(const std::string& line, const std::string& pattern) {
    if (!pattern.empty() && pattern.back() == '*') {
        return line.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return line == pattern;
}

TEST(StageCheck, EachFaultIsOneLineNamingItsPlace) {
    const std::string fault = "stage 1: fault: ";
    // A row lists follow-on faults too. A sheet that cannot be parsed gives a pack line and also
    // one line for each photo, because both frames are listed in that sheet. A missing
    // stage25a.plist gives the pack line alone, as stage 1 draws nothing from it.
    const BrokenPack cases[] = {
        {"settings cells differ from the pixels",
         [](FixturePack& p) {
             // Of the 4800 changed pixels, cell 23 holds 52 x 34 = 1768 and cell 24 holds 28 x 34
             // = 952. Together that is 2720, or 56.67 %, so the share fault joins the mismatch.
             p.writeSettings({23, 24}, 12);
         },
         {fault + "the settings' answer cells 23 24 differ from the cells the change covers 23 "
                  "24 33 34",
          fault + "only 56.67 % of the changed pixels lie in the settings' answer cells (at least "
                  "95.00 % must)"}},
        {"one cell too many",
         [](FixturePack& p) {
             // Cell 35 holds no changed pixel, yet the listed cells still cover the whole change,
             // so only the mismatch is reported and not the share.
             p.writeSettings({23, 24, 33, 34, 35}, 12);
         },
         {fault + "the settings' answer cells 23 24 33 34 35 differ from the cells the change "
                  "covers 23 24 33 34"}},
        {"empty answer",
         [](FixturePack& p) { p.writeSettings({}, 12); },
         {fault + "settings.plist: entry stage/1/answer is empty, so no tap could ever find the "
                  "change"}},
        {"cell off the grid",
         [](FixturePack& p) {
             // The bad cell is reported and then left out, so the other checks run on 23, 24 and
             // 33: 1768 + 952 + 1352 = 4072 of 4800 pixels, or 84.83 %.
             p.writeSettings({23, 24, 33, 134}, 12);
         },
         {fault + "settings.plist: entry stage/1/answer/4 is 134, not a cell 1 ... 100",
          fault + "the settings' answer cells 23 24 33 differ from the cells the change covers "
                  "23 24 33 34",
          fault + "only 84.83 % of the changed pixels lie in the settings' answer cells (at least "
                  "95.00 % must)"}},
        {"cell listed twice",
         [](FixturePack& p) {
             // The repeat is the only fault: with cell 24 taken once, the list equals the cells
             // the change covers.
             p.writeSettings({23, 24, 33, 34, 24}, 12);
         },
         {fault + "settings.plist: entry stage/1/answer lists cell 24 twice"}},
        {"no time",
         [](FixturePack& p) { p.writeSettings(FixturePack::kCells, 0); },
         {fault + "settings.plist: entry stage/1/time is 0, not a positive number of seconds"}},
        {"answer keys with a gap",
         [](FixturePack& p) {
             // Four entries mean keys 1 to 4. Key 4 is absent and the cell under key 5 is not
             // used, so 34 drops out and the share falls to 84.83 % as in the off-grid case.
             ValueMap cells{{"1", Value(23)}, {"2", Value(24)}, {"3", Value(33)}, {"5", Value(34)}};
             p.writeStages({{"1", Value(ValueMap{{"time", Value(12)}, {"answer", Value(cells)}})}});
         },
         {fault + "settings.plist: entry stage/1/answer has no key 4 (its keys must run 1 ... 4)",
          fault + "the settings' answer cells 23 24 33 differ from the cells the change covers "
                  "23 24 33 34",
          fault + "only 84.83 % of the changed pixels lie in the settings' answer cells (at least "
                  "95.00 % must)"}},
        {"cell given as text",
         [](FixturePack& p) {
             // The only entry is unreadable, which leaves no cell to compare; the type fault
             // stands alone, without mismatch or share lines.
             ValueMap cells{{"1", Value("23")}};
             p.writeStages({{"1", Value(ValueMap{{"time", Value(12)}, {"answer", Value(cells)}})}});
         },
         {fault + "settings.plist: entry stage/1/answer/1 is a string, not an integer"}},
        {"no entry for the stage",
         [](FixturePack& p) {
             // The stage dict exists but lacks key 1, so this is a fault of the stage only. The
             // next row removes the dict itself and gets a pack line as well.
             p.writeStages({{"answer_time", Value(5)}});
         },
         {fault + "settings.plist: no entry stage/1"}},
        {"no stage dict at all",
         [](FixturePack& p) { writeFile(p.dir() / "settings.plist", "<plist><dict/></plist>"); },
         {"pack: settings.plist: no entry stage (the stages' times and answers)",
          fault + "settings.plist: no entry stage/1"}},
        {"malformed settings",
         [](FixturePack& p) { writeFile(p.dir() / "settings.plist", "<plist><dict><key>"); },
         {"pack: settings.plist: *", fault + "settings.plist: no entry stage/1"}},
        {"missing after frame",
         [](FixturePack& p) { p.writeSheet("{{0,0},{640,480}}", ""); },
         {fault + "frame aha_01a.png is in none of the stage sheets (other_image/stageNN.plist, "
                  "stageNNa.plist, NN = 01 ... 25)"}},
        {"frame in two sheets",
         [](FixturePack& p) {
             // overwrite_existing lets the copy succeed when the fixture already has a
             // stage01a.plist; without it copy_file would throw.
             fs::copy_file(p.dir() / "other_image/stage01.plist",
                           p.dir() / "other_image/stage01a.plist",
                           fs::copy_options::overwrite_existing);
         },
         {fault + "frame aha_01.jpg is in 2 sheets (other_image/stage01.plist, "
                  "other_image/stage01a.plist); the game would show whichever loads last",
          fault + "frame aha_01a.png is in 2 sheets (other_image/stage01.plist, "
                  "other_image/stage01a.plist); the game would show whichever loads last"}},
        {"frames of different sizes",
         [](FixturePack& p) { p.writeSheet("{{0,0},{640,480}}", "{{0,480},{320,240}}"); },
         {fault + "the photographs differ in size: aha_01.jpg is 640 x 480, aha_01a.png is 320 "
                  "x 240"}},
        {"frame outside its texture",
         [](FixturePack& p) { p.writeSheet("{{0,0},{640,480}}", "{{0,500},{640,480}}"); },
         {fault + "other_image/stage01.plist: frame aha_01a.png {{0,500},{640,480}} reaches "
                  "outside its texture other_image/stage01.png (640 x 960)"}},
        {"malformed frame rectangle",
         [](FixturePack& p) { p.writeSheet("{{0,0},{640}}", "{{0,480},{640,480}}"); },
         {fault + "other_image/stage01.plist: frame aha_01.jpg has the malformed rectangle "
                  "\"{{0,0},{640}}\" (want {{x,y},{w,h}} in whole pixels)"}},
        {"nothing changed",
         [](FixturePack& p) { p.writeSheet("{{0,0},{640,480}}", "{{0,0},{640,480}}"); },
         {fault + "the change is not fair: nothing changed*"}},
        {"texture not an image",
         [](FixturePack& p) { writeFile(p.dir() / "other_image/stage01.png", "not a picture"); },
         {fault + "other_image/stage01.png: unknown format*"}},
        {"texture missing",
         [](FixturePack& p) { fs::remove(p.dir() / "other_image/stage01.png"); },
         {fault + "other_image/stage01.png: *"}},
        {"sheet missing",
         [](FixturePack& p) { fs::remove(p.dir() / "other_image/stage25a.plist"); },
         {"pack: other_image/stage25a.plist: missing file"}},
        {"sheet not a property list",
         [](FixturePack& p) { writeFile(p.dir() / "other_image/stage01.plist", "\x89PNG junk"); },
         {"pack: other_image/stage01.plist: *",
          fault + "frame aha_01.jpg is in none of the stage sheets*",
          fault + "frame aha_01a.png is in none of the stage sheets*"}},
    };
    for (const BrokenPack& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pack for each row, so that damage from one row cannot leak into the next.
        FixturePack fixture;
        c.breakIt(fixture);
        const std::string text = faultText(fixture.dir());
        std::vector<std::string> lines;
        // Takes the text up to each newline: "a\nb\n" gives "a" and "b", and an empty text gives
        // no lines. A fault message containing a newline would count as two lines and fail the
        // row.
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            lines.push_back(text.substr(at, end - at));
        }
        // The loop below indexes expected by line number, so the counts must agree first. A
        // mismatch ends the whole test, and later rows do not run.
        ASSERT_EQ(lines.size(), c.expected.size()) << text;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(matches(lines[i], c.expected[i]))
                << lines[i] << "\nwanted " << c.expected[i];
        }
    }
}

TEST(StageCheck, ShareInCellsCountsEachListedCellOnce) {
    eng::bake::ChangeAnalysis a;
    a.changedPixels = 100;
    // Cell n is counted at index n - 1, so 100 entries stand for cells 1 to 100.
    a.cellPixels.assign(100, 0);
    a.cellPixels[22] = 60;  // cell 23
    a.cellPixels[23] = 40;  // cell 24
    EXPECT_DOUBLE_EQ(eng::stage::shareInCells(a, {23}), 0.6);
    // Cell 23 is listed twice but counts once: 60 + 40 of 100 gives 1.0, where a plain sum would
    // give 1.6.
    EXPECT_DOUBLE_EQ(eng::stage::shareInCells(a, {24, 23, 23}), 1.0);
    // 0 and 101 lie just outside the grid on either side; they must add nothing rather than index
    // outside cellPixels.
    EXPECT_DOUBLE_EQ(eng::stage::shareInCells(a, {0, 101}), 0.0);
    // An analysis with nothing filled in must give 0, not the result of dividing by zero.
    EXPECT_DOUBLE_EQ(eng::stage::shareInCells(eng::bake::ChangeAnalysis{}, {23}), 0.0);
}

}  // namespace
