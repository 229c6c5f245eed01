// The baker end to end on fixtures/sample: what the engine reads back, incremental stamps,
// determinism, and what a broken source costs (a named fault, nothing else lost).
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "support/EngineReset.h"
#include "tests/tools/bake/BakeTestFiles.h"
#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/Baker.h"
#include "tools/bake/lib/CopyStep.h"
#include "tools/bake/lib/PlistWriter.h"
#include "tools/bake/lib/SheetStep.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using eng::Color4B;
using eng::bake::BakeOptions;
using eng::bake::Baker;
using eng::bake::BakeReport;
using Names = std::vector<std::string>;

namespace {

// Runs the baker on a private copy of the sample tree and checks the report, the log and the files
// it wrote, some of them through the engine's own loaders. Each call of bake() makes a new Baker
// with new steps, so a later bake in a test knows the earlier one by the stamp file and outputs
// left on disk. Most tests therefore bake once, change a source, an output or the stamps, and bake
// again. Scripted steps stand in where a version change, an exception or a clash is needed, and
// the last tests try glob matching and plist writing on their own.
const fs::path kSample = fs::path(__FILE__).parent_path() / "fixtures" / "sample";

using eng::bake::testing::readFile;
using eng::bake::testing::writeFile;

// Every file under dir (relative path -> bytes), to prove what a bake did or did not touch.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) {
            // Keys are relative and use forward slashes, so packs baked into different folders
            // compare equal: one/ui/sample.png and four/ui/sample.png both become ui/sample.png.
            files[e.path().lexically_relative(dir).generic_string()] = readFile(e.path());
        }
    }
    return files;
}

// Changes the first match only. A text that is not found fails the test here, so a case cannot go
// on quietly with an unchanged source; the assertion leaves this helper, though, not the test that
// called it.
void replaceInFile(const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = readFile(p);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << p;
    text.replace(at, from.size(), to);
    writeFile(p, text);
}

// The copy and sheet steps as makeDefaultSteps() builds them, without the font and sound
// families, whose sources the sample does not have.
eng::bake::BakeStepList sampleSteps(const fs::path& src) {
    // The copy goes first and the sheets follow in the order the glob gives them. The tests
    // compare the report's lists in that same order: copy, sheet:sample, sheet:second.
    eng::bake::BakeStepList steps;
    steps.push_back(std::make_unique<eng::bake::CopyStep>());
    for (const auto& manifest : eng::bake::globSources(src, "sheets/*.json")) {
        steps.push_back(std::make_unique<eng::bake::SheetStep>(manifest));
    }
    return steps;
}

class BakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("aha-bake-" + std::to_string(::getpid()) + "-" + info->name());
        // A run that was cut short may have left a folder of this name, and its stamps would make
        // steps look up to date.
        fs::remove_all(root_);
        src_ = root_ / "src";
        out_ = root_ / "out";
        fs::create_directories(root_);
        // Tests edit and delete sources freely, so they work on a copy and the fixture stays as it
        // is.
        fs::copy(kSample, src_, fs::copy_options::recursive);
    }
    void TearDown() override {
        // The engine's caches and FileUtils are shared by the whole process. Without the reset,
        // the next test could be given this test's frames under the same names.
        eng::test::resetEngine();
        fs::remove_all(root_);
    }

    BakeReport bake(BakeOptions options = {}) {
        // The source folder is always the fixture's, whatever the caller passed, while an output
        // folder set by the caller is kept.
        options.srcDir = src_;
        if (options.outDir.empty()) {
            options.outDir = out_;
        }
        Baker baker(options);
        // The steps are made from the tree as it is now, so a manifest edited since the last bake
        // is read afresh.
        baker.addSteps(sampleSteps(src_));
        return baker.run();
    }

    fs::path root_, src_, out_;
};

// Reads relative to the frame's corner in the sheet, without a bounds check against the frame.
// That is how the tests reach the border: for a frame at (10, 10), x = -2 reads column 8. It takes
// the frame as unrotated.
Color4B pixel(const eng::SpriteFrame& frame, int x, int y) {
    const auto& r = frame.getRect();
    return frame.getTexture()->getPixel(static_cast<int>(r.origin.x) + x,
                                        static_cast<int>(r.origin.y) + y);
}

}  // namespace

TEST_F(BakerTest, SheetReadsBackThroughTheEngineWithEveryPixelInPlace) {
    // Captured from before the bake, so that a failure can print what the baker said.
    eng::LogCapture log;
    ASSERT_TRUE(bake().ok()) << ::testing::PrintToString(log.lines());

    auto& cache = *eng::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile((out_ / "ui/sample.plist").string()));
    EXPECT_EQ(cache.getSpriteFrameCount(), 4u);
    EXPECT_FALSE(log.contains("skipped"));

    auto red = cache.getSpriteFrameByName("red.png");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->getRect().size.width, 8);
    EXPECT_EQ(red->getRect().size.height, 6);
    EXPECT_FALSE(red->isRotated());
    EXPECT_EQ(red->getOriginalSize().width, 8);
    // The frame is 8 x 6 with two pixels of border on each side, so x runs from -2 to 9 and y from
    // -2 to 7.
    for (int y = -2; y < 8; ++y) {  // the frame and its extruded border
        for (int x = -2; x < 10; ++x) {
            EXPECT_EQ(pixel(*red, x, y), (Color4B{255, 0, 0, 255})) << x << "," << y;
        }
    }

    // The source image comes through unchanged: opaque pixels exactly, the half-transparent
    // one within cairo's premultiplied rounding, the clear one clear.
    eng::Image art;
    ASSERT_TRUE(art.initWithFile((src_ / "art/dot.png").string()));
    auto dot = cache.getSpriteFrameByName("dot.png");
    ASSERT_TRUE(dot);
    // Sizes are asserted before the loops, which use the source's size to read the frame.
    ASSERT_EQ(dot->getRect().size.width, art.getWidth());
    ASSERT_EQ(dot->getRect().size.height, art.getHeight());
    for (int y = 0; y < art.getHeight(); ++y) {
        for (int x = 0; x < art.getWidth(); ++x) {
            // Four bytes a pixel, row after row: in an image 5 wide, pixel (2, 1) starts at byte
            // (1 * 5 + 2) * 4 = 28.
            const uint8_t* want = &art.rgba()[(y * art.getWidth() + x) * 4];
            Color4B got = pixel(*dot, x, y);
            EXPECT_EQ(got.a, want[3]) << x << "," << y;
            if (want[3] == 255) {
                EXPECT_EQ(got, (Color4B{want[0], want[1], want[2], 255})) << x << "," << y;
            } else if (want[3] > 0) {
                // Colour is stored multiplied by alpha and divided again on reading, which loses a
                // little: at alpha 128 a red of 200 is kept as 100 and comes back as 199.
                EXPECT_NEAR(got.r, want[0], 2) << x << "," << y;
                EXPECT_NEAR(got.g, want[1], 2) << x << "," << y;
                EXPECT_NEAR(got.b, want[2], 2) << x << "," << y;
            }
        }
    }
    // Extrusion repeats the edge: left of column 0, above row 0, and the corner.
    EXPECT_EQ(pixel(*dot, -1, 1), pixel(*dot, 0, 1));
    EXPECT_EQ(pixel(*dot, -2, 1), pixel(*dot, 0, 1));
    EXPECT_EQ(pixel(*dot, 2, -2), pixel(*dot, 2, 0));
    EXPECT_EQ(pixel(*dot, -2, -2), pixel(*dot, 0, 0));
    // The far corner: two past the last pixel, (4, 3), both ways.
    EXPECT_EQ(pixel(*dot, 6, 5), pixel(*dot, 4, 3));

    // Drawn art: the panel's fill in the middle, its rounded corner left clear.
    auto panel = cache.getSpriteFrameByName("panel.png");
    ASSERT_TRUE(panel);
    EXPECT_EQ(pixel(*panel, 20, 15), (Color4B{248, 240, 224, 255}));
    EXPECT_EQ(pixel(*panel, 0, 0).a, 0);

    // The button's label is white text on an orange face.
    auto button = cache.getSpriteFrameByName("ok_button.png");
    ASSERT_TRUE(button);
    int white = 0, orange = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 96; ++x) {
            Color4B c = pixel(*button, x, y);
            // Each test adds 0 or 1. Blended pixels on the edges of the letters may fit neither
            // colour, so the counts below are lower bounds, not totals: 1500 orange is well under
            // half of the 3840 pixels.
            white += c.r > 240 && c.g > 240 && c.b > 240 && c.a == 255;
            orange += c.r > 200 && c.g > 120 && c.g < 200 && c.b < 100 && c.a == 255;
        }
    }
    EXPECT_GT(white, 30);
    EXPECT_GT(orange, 1500);
}

TEST_F(BakerTest, CopiesLayoutsAndListedFilesUnchanged) {
    ASSERT_TRUE(bake().ok());
    EXPECT_EQ(readFile(out_ / "cocostudio/Sample.json"), readFile(src_ / "layouts/Sample.json"));
    eng::ValueMap settings =
        eng::FileUtils::getInstance()->getValueMapFromFile((out_ / "tiny.plist").string());
    // Parsed by the engine as well, which shows that the copied plist can be used and not only
    // that it is there.
    EXPECT_EQ(settings["greeting"].asString(), "hello");
}

TEST_F(BakerTest, SecondBakeSkipsEverythingAndForceRebakesAll) {
    const Names all{"copy", "sheet:sample", "sheet:second"};
    ASSERT_EQ(bake().baked, all);
    // Kept to show that a bake with nothing to do leaves the stamp file's bytes as they were.
    const std::string stamps = readFile(out_ / Baker::kStampFile);

    eng::LogCapture log;
    BakeReport again = bake();
    EXPECT_TRUE(again.ok());
    EXPECT_TRUE(again.baked.empty());
    EXPECT_EQ(again.upToDate, all);
    EXPECT_TRUE(log.contains("up to date: sheet:sample"));
    EXPECT_EQ(readFile(out_ / Baker::kStampFile), stamps);

    BakeOptions force;
    force.force = true;
    // The stamps still match here, so only the force option can make the steps run.
    EXPECT_EQ(bake(force).baked, all);
}

TEST_F(BakerTest, ChangingOneSourceRebakesOnlyItsStep) {
    ASSERT_TRUE(bake().ok());
    // The cases share one tree and their changes pile up. Each bake stamps what it rebuilt, so the
    // next one reports only the newest change; the exact list also shows that the other steps
    // stayed idle.
    const struct {
        const char* what;
        std::function<void()> change;
        Names rebaked;
    } cases[] = {
        {"a sheet manifest",
         [&] { replaceInFile(src_ / "sheets/second.json", "[24, 24]", "[20, 20]"); },
         {"sheet:second"}},
        {"a source image",
         [&] {
             // Four pixels of four bytes make the 16 bytes, all of them 200.
             eng::Image img;
             img.initWithRgba(2, 2, std::vector<uint8_t>(16, 200));
             img.saveToPng((src_ / "art/dot.png").string());
         },
         {"sheet:sample"}},
        {"a layout", [&] { replaceInFile(src_ / "layouts/Sample.json", "568", "569"); }, {"copy"}},
        {"a listed file",
         [&] { replaceInFile(src_ / "settings/tiny.plist", "hello", "hi"); },
         {"copy"}},
        {"a deleted output", [&] { fs::remove(out_ / "ui/second.png"); }, {"sheet:second"}},
        {"a new layout", [&] { writeFile(src_ / "layouts/New.json", "{}"); }, {"copy"}},
    };
    for (const auto& c : cases) {
        c.change();
        BakeReport r = bake();
        EXPECT_TRUE(r.ok()) << c.what;
        // The deleted output is the one case where no source changed: matching stamps are not
        // enough when a file they stand for is gone.
        EXPECT_EQ(r.baked, c.rebaked) << c.what;
    }
    EXPECT_TRUE(fs::exists(out_ / "cocostudio/New.json"));
}

TEST_F(BakerTest, SameSourcesGiveByteIdenticalOutputsWhateverTheJobs) {
    BakeOptions one, four;
    // Separate output folders, or the second bake would find the first one's stamps and do
    // nothing.
    one.outDir = root_ / "one";
    one.jobs = 1;
    four.outDir = root_ / "four";
    four.jobs = 4;
    eng::LogCapture logOne;
    ASSERT_TRUE(bake(one).ok());
    // A copy, taken before the second bake, so lines logged later cannot get into it.
    const auto linesOne = logOne.lines();
    eng::LogCapture logFour;
    ASSERT_TRUE(bake(four).ok());
    // Even the order of the log must not depend on how the four jobs happen to finish.
    EXPECT_EQ(logFour.lines(), linesOne);
    EXPECT_EQ(snapshot(one.outDir), snapshot(four.outDir));
    // cairo must not stamp the PNG with the time it was written.
    EXPECT_EQ(readFile(one.outDir / "ui/sample.png").find("tIME"), std::string::npos);
}

TEST_F(BakerTest, ABrokenSourceFailsItsStepByNameAndLosesNothingElse) {
    // Each case swaps one piece of text in one source file, then names the single step that must
    // fail and the fragments its log must contain.
    const struct {
        const char* what;
        const char* file;
        const char* from;
        const char* to;
        const char* step;
        std::vector<std::string> logged;
    } cases[] = {
        {"missing source",
         "sheets/sample.json",
         "art/dot.png",
         "art/nope.png",
         "sheet:sample",
         {"sheets/sample.json: frame dot.png: source art/nope.png not found"}},
        {"unknown routine",
         "sheets/sample.json",
         "\"draw\": \"fill\"",
         "\"draw\": \"sparkle\"",
         "sheet:sample",
         {"sheets/sample.json: frame red.png: unknown art routine \"sparkle\"", "known: badge"}},
        {"malformed manifest",
         "sheets/second.json",
         "\"frames\": [",
         "\"frames\" [",
         "sheet:second",
         {"sheets/second.json: malformed JSON", "line 4"}},
        {"frame too large",
         "sheets/second.json",
         "[24, 24]",
         "[5000, 24]",
         "sheet:second",
         {"sheets/second.json: frame badge.png: size 5000x24 is larger than a texture"}},
        {"bad param",
         "sheets/sample.json",
         "[255, 0, 0]",
         "\"red\"",
         "sheet:sample",
         {"frame red.png: params \"color\": expected a colour"}},
        {"label without font",
         "sheets/sample.json",
         "\"font\": \"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf\"",
         "\"font\": \"fonts/none.ttf\"",
         "sheet:sample",
         {"frame ok_button.png: params \"font\": file not found"}},
        {"malformed layout",
         "layouts/Sample.json",
         "\"root\":",
         "\"root\"",
         "copy",
         {"layouts/Sample.json: malformed JSON"}},
        {"missing listed file",
         "files.json",
         "settings/tiny.plist",
         "settings/gone.plist",
         "copy",
         {"settings/gone.plist: file not found"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Unlike the cases above, these do not build on each other: each starts from a fresh tree
        // and an empty pack.
        fs::remove_all(src_);
        fs::remove_all(out_);
        fs::copy(kSample, src_, fs::copy_options::recursive);
        // A good bake comes first, so that there are finished outputs for the broken one to leave
        // alone.
        ASSERT_TRUE(bake().ok());
        const auto before = snapshot(out_);
        const std::string original = readFile(src_ / c.file);
        replaceInFile(src_ / c.file, c.from, c.to);

        eng::LogCapture log;
        BakeReport r = bake();
        EXPECT_FALSE(r.ok());
        // The whole list is compared, so a fault that spread to a second step would show here.
        EXPECT_EQ(r.failed, Names{c.step});
        for (const auto& fragment : c.logged) {
            EXPECT_TRUE(log.contains(fragment)) << fragment << "\n"
                                                << ::testing::PrintToString(log.lines());
        }
        EXPECT_TRUE(log.contains(std::string("FAILED: ") + c.step));
        // Every output is still there and whole (the stamps file aside); no temp file is left.
        auto after = snapshot(out_);
        // The stamps are meant to change when a step fails, so they are left out of the byte
        // comparison. The copy in before keeps its entry, which is why the loop over before has to
        // let that path through.
        after.erase(Baker::kStampFile);
        for (const auto& [path, bytes] : after) {
            EXPECT_EQ(path.find(".bake-tmp"), std::string::npos) << path;
            if (path != Baker::kStampFile && before.count(path)) {
                EXPECT_EQ(bytes, before.at(path)) << path;
            }
        }
        // The loop above cannot notice a file that has vanished, as it walks only what is there
        // now; this one walks the earlier pack.
        for (const auto& [path, bytes] : before) {
            EXPECT_TRUE(after.count(path) || path == Baker::kStampFile) << path;
        }

        // A failed step is not stamped: it runs (and fails) again until fixed.
        EXPECT_EQ(bake().failed, Names{c.step});
        writeFile(src_ / c.file, original);
        // With the source restored, only the step that failed runs. The others kept their stamps
        // through both failed bakes.
        EXPECT_EQ(bake().baked, Names{c.step});
    }
}

TEST_F(BakerTest, AMalformedStampFileOnlyCostsARebake) {
    ASSERT_TRUE(bake().ok());
    writeFile(out_ / Baker::kStampFile, "{ not json");
    eng::LogCapture log;
    BakeReport r = bake();
    EXPECT_TRUE(r.ok());
    // With no stamps to read, no step can be shown to be up to date, so the copy and both sheets
    // run again.
    EXPECT_EQ(r.baked.size(), 3u);
    EXPECT_TRUE(log.contains(".bake-stamps.json is malformed"));
}

TEST_F(BakerTest, OnlyPicksStepsOrFamilies) {
    // A name picks a whole step or the family before the colon, so "sheet" takes both sheets. Part
    // of a family's name, such as "shee", picks nothing and counts as unknown.
    const struct {
        std::vector<std::string> only;
        Names baked;
        bool unknown;
    } cases[] = {
        {{"sheet:second"}, {"sheet:second"}, false},
        {{"sheet"}, {"sheet:sample", "sheet:second"}, false},
        {{"copy"}, {"copy"}, false},
        {{"copy", "sheet:second"}, {"copy", "sheet:second"}, false},  // several add up
        {{"shee"}, {}, true},
        {{"copy", "shee"}, {}, true},  // one unknown name stops the bake
    };
    for (const auto& c : cases) {
        const std::string label = ::testing::PrintToString(c.only);
        // With the outputs and stamps gone, no chosen step can be up to date, so baked lists
        // exactly what the selection let through.
        fs::remove_all(out_);
        BakeOptions o;
        o.only = c.only;
        eng::LogCapture log;
        BakeReport r = bake(o);
        // For "copy" with "shee" the list is empty: the names are checked before any step runs, so
        // the good one is not baked either.
        EXPECT_EQ(r.baked, c.baked) << label;
        EXPECT_EQ(r.unknownStep, c.unknown) << label;
        EXPECT_EQ(log.contains("no step named"), c.unknown) << label;
    }
}

// Steps made in the test, for what the sample cannot show.
namespace {

// Runs an optional body and then writes its own name into a single output file. The body is where
// a test throws or reports a failure, and the name, version and path are free, so tests can make
// steps clash or change version at will.
class ScriptedStep : public eng::bake::BakeStep {
public:
    ScriptedStep(std::string name, std::string version, std::string output,
                 std::function<void(eng::bake::BakeContext&)> body = {})
        : name_(std::move(name)),
          version_(std::move(version)),
          output_(std::move(output)),
          body_(std::move(body)) {}
    std::string name() const override { return name_; }
    std::string version() const override { return version_; }
    // All scripted steps depend on the same source, which the tests using them leave alone, so a
    // rebake comes from the version or the outputs and not from an input.
    std::vector<std::string> inputs(const fs::path&) const override { return {"files.json"}; }
    void run(eng::bake::BakeContext& ctx) override {
        // Calling an empty std::function throws, so a step without a body must skip the call.
        if (body_) {
            body_(ctx);
        }
        ctx.writeOutput(output_, name_);
    }

private:
    std::string name_, version_, output_;
    std::function<void(eng::bake::BakeContext&)> body_;
};

}  // namespace

TEST_F(BakerTest, StepVersionsFaultsAndClashesAreHandledPerStep) {
    // Every call has the same four steps and passes the version to the first alone; the other
    // three must fail whatever it is.
    auto runSteps = [&](const std::string& version) {
        Baker baker({src_, out_});
        baker.addStep(std::make_unique<ScriptedStep>("a", version, "a.txt"));
        baker.addStep(std::make_unique<ScriptedStep>(
            "throws", "1", "t.txt", [](auto&) { throw std::runtime_error("boom"); }));
        baker.addStep(std::make_unique<ScriptedStep>("clash", "1", "a.txt"));
        baker.addStep(std::make_unique<ScriptedStep>("escape", "1", "../outside.txt"));
        return baker.run();
    };
    eng::LogCapture log;
    BakeReport first = runSteps("1");
    EXPECT_EQ(first.baked, Names{"a"});
    // Failures are listed in the order the steps were added. The exception stays inside its own
    // step, since the two after it still run and report their own faults.
    EXPECT_EQ(first.failed, (Names{"throws", "clash", "escape"}));
    EXPECT_TRUE(log.contains("throws: error: unexpected error: boom"));
    EXPECT_TRUE(log.contains("clash: error: a.txt: also written by step a"));
    EXPECT_TRUE(log.contains("escape: error: ../outside.txt: output path must stay inside"));
    EXPECT_FALSE(fs::exists(root_ / "outside.txt"));

    // The clash over a.txt neither took the file from the first step nor spoiled its stamp.
    EXPECT_EQ(runSteps("1").upToDate, Names{"a"});
    {
        // Two steps of one name would share one entry in the stamps, so the bake is refused even
        // though their outputs differ.
        Baker twice({src_, out_});
        twice.addStep(std::make_unique<ScriptedStep>("a", "1", "a.txt"));
        twice.addStep(std::make_unique<ScriptedStep>("a", "1", "b.txt"));
        EXPECT_FALSE(twice.run().ok());
        EXPECT_TRUE(log.contains("two steps are named 'a'"));
    }
    EXPECT_EQ(runSteps("2").baked, Names{"a"});  // new code, same sources
}

// A pack baked again after a rename holds only what the steps write now: what a step no longer
// writes and all that a step that is gone wrote are removed; a failed step keeps its old files,
// and a damaged record never reaches outside the pack.
TEST_F(BakerTest, WhatNoStepWritesAnyMoreIsRemovedFromThePack) {
    // Steps are held by unique_ptr, so the list is taken by value and each step is moved into the
    // baker, which owns it from then on.
    auto runSteps = [&](std::vector<std::unique_ptr<eng::bake::BakeStep>> steps) {
        Baker baker({src_, out_});
        for (auto& step : steps) {
            baker.addStep(std::move(step));
        }
        return baker.run();
    };
    // The flag is captured by value because the body runs long after this call has returned.
    auto step = [](const char* name, const char* version, const char* output, bool fails = false) {
        return std::make_unique<ScriptedStep>(name, version, output, [fails](auto& ctx) {
            if (fails) {
                ctx.fail("broken");
            }
        });
    };
    std::vector<std::unique_ptr<eng::bake::BakeStep>> first;
    first.push_back(step("renamed", "1", "old.txt"));
    first.push_back(step("gone", "1", "gone.txt"));
    first.push_back(step("breaks", "1", "kept.txt"));
    ASSERT_TRUE(runSteps(std::move(first)).ok());
    // It lies beside the output folder, just where "../outside.txt" leads from inside the pack.
    writeFile(root_ / "outside.txt", "not the baker's");

    std::vector<std::unique_ptr<eng::bake::BakeStep>> second;
    // The new version makes the step run again under its old name, now with another output, so
    // old.txt is left with no writer.
    second.push_back(step("renamed", "2", "new.txt"));
    second.push_back(step("breaks", "2", "other.txt", true));
    eng::LogCapture log;
    BakeReport r = runSteps(std::move(second));
    // One file from each cause: gone.txt belonged to a step that no longer exists, old.txt to one
    // that now writes elsewhere. They are listed by name, not in the order they were first
    // written.
    EXPECT_EQ(r.removed, (Names{"gone.txt", "old.txt"}));
    EXPECT_TRUE(log.contains("removed: old.txt (no step writes it any more)"));
    EXPECT_FALSE(fs::exists(out_ / "old.txt"));
    EXPECT_FALSE(fs::exists(out_ / "gone.txt"));
    EXPECT_TRUE(fs::exists(out_ / "new.txt"));
    // The failing step did not write kept.txt this time either, but a failure is no proof that the
    // file is unwanted.
    EXPECT_TRUE(fs::exists(out_ / "kept.txt"));
    // The quotes make this match the step's name alone and not a longer string such as "gone.txt".
    EXPECT_EQ(readFile(out_ / Baker::kStampFile).find("\"gone\""), std::string::npos);

    // A record naming files outside the pack, as a damaged or hostile file might.
    writeFile(
        out_ / Baker::kStampFile,
        R"({"steps": {"stale": {"hash": "x", "outputs": ["../outside.txt", "/etc/hostname"]}}})");
    std::vector<std::unique_ptr<eng::bake::BakeStep>> third;
    // The step named in the record is not among these, so its listed outputs are what the baker
    // would otherwise remove as left over.
    third.push_back(step("renamed", "2", "new.txt"));
    EXPECT_TRUE(runSteps(std::move(third)).removed.empty());
    EXPECT_TRUE(fs::exists(root_ / "outside.txt"));
}

TEST_F(BakerTest, DefaultStepsStartWithTheCopyAndOneStepPerSheet) {
    Names names;
    for (const auto& step : eng::bake::makeDefaultSteps(src_)) {
        names.push_back(step->name());
    }
    // Fatal, because the next check takes an iterator three places in, which a shorter list does
    // not have.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(Names(names.begin(), names.begin() + 3),
              (Names{"copy", "sheet:sample", "sheet:second"}));
}

TEST(SourceGlob, MatchesSegmentsAndDeepFolders) {
    const struct {
        const char* pattern;
        const char* path;
        bool match;
    } cases[] = {
        {"sheets/*.json", "sheets/common.json", true},
        {"sheets/*.json", "sheets/common.png", false},
        {"sheets/*.json", "sheets/sub/common.json", false},
        {"art/**/*.png", "art/a.png", true},
        {"art/**/*.png", "art/x/y/a.png", true},
        {"art/**", "art/x/y/a.png", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*", "", false},
        {"*b*", "abc", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::bake::globMatch(c.pattern, c.path), c.match) << c.pattern << " " << c.path;
    }
}

TEST(PlistWriter, WritesWhatTheEngineReadsBack) {
    // One value of each simple kind, since a number or a flag that came back as another type would
    // spoil the comparison of the whole tree.
    eng::ValueMap inner{{"n", 3}, {"f", 0.5}, {"yes", true}, {"no", false}};
    // The text holds characters that mean something in XML, so it survives only if the writer
    // escapes them.
    eng::ValueMap root{{"text", "a < b & c"},
                       {"inner", inner},
                       {"list", eng::ValueVector{eng::Value("x"), eng::Value(7)}},
                       {"empty", eng::ValueMap{}}};
    const std::string xml = eng::bake::writePlist(root);
    eng::ValueMap back =
        eng::FileUtils::getInstance()->getValueMapFromData(xml.data(), xml.size(), "test");
    EXPECT_EQ(eng::Value(back), eng::Value(root));
    // A fixed key order lets the same data always give the same bytes, which the stamps and the
    // pack comparison rely on.
    EXPECT_LT(xml.find("<key>empty</key>"), xml.find("<key>inner</key>"));  // sorted keys
    // This test has no fixture to reset the engine after it, so it drops the FileUtils it made
    // itself.
    eng::FileUtils::destroyInstance();
}
