// The stage step on a two-stage source tree with a made-up photograph: what lands in the pack
// (sheets, detail prints, share pictures, the settings' answers and stories), and that any
// fault names its recipe and leaves the pack untouched.
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/PlistReader.h"
#include "engine/base/Value.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "tests/tools/bake/BakeTestFiles.h"
#include "tools/bake/lib/Baker.h"
#include "tools/bake/lib/Sha256.h"
#include "tools/bake/lib/StageStep.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;
using eng::Value;
using eng::ValueMap;

namespace {

using eng::bake::testing::readFile;
using eng::bake::testing::writeFile;

// The stage dictionary comes first and holds no dictionary of its own, so the first closing dict
// tag in this text is the one that ends it. The hand-written-answer case below inserts its key
// there and relies on that order.
const char* const kSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>stage</key><dict><key>answer_time</key><integer>5</integer></dict>
  <key>scenario</key><dict></dict>
</dict></plist>)";

// The fault cases edit a copy of this text by searching for exact pieces: the jpegQuality entry
// with its value, the first overlay texture's name and the "after" list with its spacing. Reword
// one of those here and the matching search finds nothing, so std::string::replace throws instead
// of building the case.
const char* const kPlan = R"({
  "count": 2, "settings": "settings/settings.plist", "jpegQuality": 90,
  "sheets": [
    {"plist": "other_image/aha01.plist", "texture": "other_image/aha01.jpg", "before": [1, 2]},
    {"plist": "other_image/answer01.plist", "texture": "other_image/answer01.png",
     "after": [1, 2]},
    {"plist": "other_image/answer02.plist", "texture": "other_image/answer02.png",
     "details": true}
  ],
  "detailSize": [360, 286],
  "share": {"size": [600, 315], "title": "Aha Photo", "caption": "Photo {n}",
            "tagline": "Can you spot what changes?",
            "font": "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf"},
  "storyNavi": 1
})";

// A white disc of radius r on the corner (128, 96) of cells 12, 13, 22 and 23 of the 640 x 480
// picture: a quarter in each when it is large, too small to be fair when it is tiny.
std::string recipe(int radius, const std::string& photo = "field",
                   const std::string& color = "255, 255, 255") {
    // Cells are 64 x 48, ten to a row and numbered from 1, so x = 128 and y = 96 are the lines
    // between cells 12 | 13 and rows 12 | 22. A quarter disc of radius 40 covers about 1257 of a
    // cell's 3072 pixels (41 %), radius 36 about 33 %, and radius 5 under 1 %. The photo name and
    // colour are pasted into the JSON unescaped, so the colour must be given as "r, g, b".
    return R"({"photo": ")" + photo + R"(", "crop": [0, 0, 800, 600], "time": 9,
      "edits": [{"op": "tint", "color": [)" +
           color + R"(], "amount": 1,
                 "mask": {"ellipse": [128, 96, )" +
           std::to_string(radius) + ", " + std::to_string(radius) + R"(], "feather": 2}}],
      "story": ["A field.", {"contents": "With a sound.", "playSeId": 36}, "The end."]})";
}

// Builds a complete, valid source tree in a temporary directory, which a test may then alter
// before it calls bake() and reads the result from out_. The members are public because the fault
// table's lambdas reach them through a plain StageStepTest&, which protected access would not
// allow from a derived test class.
class StageStepTest : public ::testing::Test {
public:
    // Runs before each test through gtest, and once more for each case of the fault test, so it
    // has to work over a tree that an earlier call left behind.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running side by side apart, and the test name does
        // the same for tests within one process.
        root_ = fs::temp_directory_path() /
                ("aha-stages-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears the sources and the output of an earlier call; a directory that does not exist
        // yet is no error.
        fs::remove_all(root_);
        src_ = root_ / "src";
        out_ = root_ / "out";
        // A dark, softly varying 800 x 600 "photograph".
        std::vector<uint8_t> rgba(800 * 600 * 4);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                uint8_t* px = &rgba[(static_cast<size_t>(y) * 800 + x) * 4];
                // Integer division makes slow steps: red climbs from 40 to 79 across the width,
                // one level every 20 pixels, and green from 60 to 99 down the height. The white
                // disc of the default recipe therefore stands out strongly wherever it lies.
                px[0] = static_cast<uint8_t>(40 + x / 20);
                px[1] = static_cast<uint8_t>(60 + y / 15);
                px[2] = 50;
                px[3] = 255;
            }
        }
        eng::Image image;
        ASSERT_TRUE(image.initWithRgba(800, 600, std::move(rgba)));
        photoFile_ = root_ / "photos" / "field.png";
        fs::create_directories(photoFile_.parent_path());
        ASSERT_TRUE(image.saveToPng(photoFile_.string()));
        // The catalog records the hash of the PNG's bytes, so it can be written only once the file
        // has been saved.
        writeCatalog(eng::bake::Sha256::fileHex(photoFile_.string()));
        writeFile(src_ / "settings/settings.plist", kSettings);
        writeFile(src_ / "stages/stages.json", kPlan);
        writeFile(src_ / "stages/01.json", recipe(40));
        writeFile(src_ / "stages/02.json", recipe(36));
    }
    void TearDown() override { fs::remove_all(root_); }

    // Takes the hash as a parameter so that a case can record one that does not match the file.
    // The photo's path goes into the JSON unescaped and must hold no quotes or backslashes.
    void writeCatalog(const std::string& sha) {
        writeFile(src_ / "stages/photos.json",
                  R"({"photos": {"field": {"file": ")" + photoFile_.string() +
                      R"(", "package": "test-photos", "sha256": ")" + sha +
                      R"(", "title": "Field", "author": "Us", "licence": "CC0"}}})");
    }

    // Uses a new baker with the stage steps alone on the tree as it stands at the call, so changes
    // to recipes, plan or catalog must be written first.
    eng::bake::BakeReport bake() {
        eng::bake::Baker baker({src_, out_, true});
        baker.addSteps(eng::bake::makeStageSteps(src_));
        return baker.run();
    }

    // The source has this file under settings/, but the baked one lies at the top of the output.
    // The parse is checked with EXPECT because gtest's ASSERT macros need a function returning
    // void; after a failed parse the caller gets whatever root holds.
    Value settings() {
        const std::string bytes = readFile(out_ / "settings.plist");
        Value root;
        EXPECT_TRUE(eng::PlistReader::parse(bytes.data(), bytes.size(), "settings.plist", root));
        return root;
    }

    fs::path root_, src_, out_, photoFile_;
};

}  // namespace

TEST_F(StageStepTest, BakesSheetsPicturesAnswersAndStories) {
    // Must exist before the bake so that its messages are caught and can be printed if the bake
    // fails.
    eng::LogCapture log;
    ASSERT_TRUE(bake().ok()) << ::testing::PrintToString(log.lines());

    Value root = settings();
    const ValueMap& stage = root.asValueMap().at("stage").asValueMap();
    EXPECT_EQ(stage.at("answer_time").asInt(), 5);  // the hand-written entry stays
    for (const char* n : {"1", "2"}) {
        SCOPED_TRACE(n);
        const ValueMap& entry = stage.at(n).asValueMap();
        EXPECT_DOUBLE_EQ(entry.at("time").asDouble(), 9);
        const ValueMap& answer = entry.at("answer").asValueMap();
        // Keyed 1 ... k, ascending.
        std::vector<int> cells;
        // Counting up to the map's own size rules out gaps and stray keys: with four entries 1, 2,
        // 3 and 5, the lookup of 4 fails.
        for (size_t i = 1; i <= answer.size(); ++i) {
            ASSERT_TRUE(answer.count(std::to_string(i))) << i;
            cells.push_back(answer.at(std::to_string(i)).asInt());
        }
        // Radius 40 and radius 36 both reach well into the same four cells, so the two stages
        // share one answer. Comparing vectors checks the order as well.
        EXPECT_EQ(cells, (std::vector<int>{12, 13, 22, 23}));
    }
    // Stories are keyed by 100 plus the stage number, unlike the stage entries above, which use
    // the bare number.
    const ValueMap& story = root.asValueMap().at("scenario").asValueMap().at("101").asValueMap();
    ASSERT_EQ(story.size(), 3u);
    // The recipe gives this part as a plain string and the second as an object; both must come out
    // as dictionaries.
    EXPECT_EQ(story.at("1").asValueMap().at("contents").asString(), "A field.");
    // The position comes from storyNavi in the plan, not from the recipe.
    EXPECT_EQ(story.at("1").asValueMap().at("navi").asValueMap().at("position").asInt(), 1);
    EXPECT_EQ(story.at("2").asValueMap().at("playSeId").asInt(), 36);
    // Together with the next check: the end mark belongs on the last part, and here the key must
    // be absent altogether, not merely false.
    EXPECT_EQ(story.at("2").asValueMap().count("finished"), 0u);
    EXPECT_TRUE(story.at("3").asValueMap().at("finished").asBool());
    EXPECT_TRUE(root.asValueMap().at("scenario").asValueMap().count("102"));

    // Sheets hold the frames the game looks up; every picture decodes at its size.
    const std::string aha = readFile(out_ / "other_image/aha01.plist");
    // The plist is searched as raw text. Frame names have an underscore and the texture name has
    // none, so neither can be mistaken for the other.
    EXPECT_NE(aha.find("aha_01.jpg"), std::string::npos);
    EXPECT_NE(aha.find("aha_02.jpg"), std::string::npos);
    EXPECT_NE(aha.find("aha01.jpg"), std::string::npos);  // its texture
    const std::string overlays = readFile(out_ / "other_image/answer01.plist");
    EXPECT_NE(overlays.find("aha_01a.png"), std::string::npos);
    EXPECT_NE(overlays.find("aha_02a.png"), std::string::npos);
    const std::string answer = readFile(out_ / "other_image/answer02.plist");
    for (const char* frame : {"syousai_01.png", "syousai_02.png"}) {
        EXPECT_NE(answer.find(frame), std::string::npos) << frame;
    }
    // The sheet of stage 1's two photographs: 644 x 484 each with its border, one above the
    // other, rounded up to whole 16-pixel JPEG blocks.
    for (const auto& [file, w, h] : {std::tuple{"twitter/01.jpg", 600, 315},
                                     {"twitter/02.jpg", 600, 315},
                                     {"other_image/aha01.jpg", 656, 976}}) {
        // For the sheet, 644 is 40.25 blocks of 16, which takes 41 blocks or 656 pixels; twice 484
        // is 968, or 60.5 blocks, which takes 61 or 976.
        eng::Image image;
        ASSERT_TRUE(image.initWithFile((out_ / file).string())) << file;
        EXPECT_EQ(image.getWidth(), w) << file;
        EXPECT_EQ(image.getHeight(), h) << file;
    }
}

// Sheets of one stage each: a play decodes its own pictures. Photos that share a page are
// encoded on it together and each cut out of it, decoding exactly as the page does, at the place
// the page had it; alone on its page a photo is encoded as it always was.
TEST_F(StageStepTest, SheetsOfOneStageEachAndPhotosCutOutOfTheirPage) {
    // Here {nn} stands for the two-digit stage number, so one entry yields a sheet per listed
    // stage, such as stage01 and stage02. The page of 2 puts both before photos on one shared page
    // for encoding.
    const char* const plan = R"({
      "count": 2, "settings": "settings/settings.plist", "jpegQuality": 90,
      "sheets": [
        {"plist": "other_image/stage{nn}.plist", "texture": "other_image/stage{nn}.jpg",
         "before": [1, 2], "page": 2},
        {"plist": "other_image/stage{nn}a.plist", "texture": "other_image/stage{nn}a.png",
         "after": [1, 2]},
        {"plist": "other_image/print{nn}.plist", "texture": "other_image/print{nn}.png",
         "details": [1, 2]}
      ],
      "detailSize": [360, 286],
      "share": {"size": [600, 315], "title": "Aha Photo", "caption": "Photo {n}",
                "tagline": "Can you spot what changes?",
                "font": "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf"},
      "storyNavi": 1
    })";
    writeFile(src_ / "stages/stages.json", plan);
    eng::LogCapture log;
    ASSERT_TRUE(bake().ok()) << ::testing::PrintToString(log.lines());
    auto* frames = eng::SpriteFrameCache::getInstance();
    // The sheets are loaded below by relative name, so the output directory must be the search
    // path before the first one is added.
    eng::FileUtils::getInstance()->setSearchPaths({out_.string() + "/"});
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const std::string nn = "0" + std::to_string(n);
        for (const std::string& sheet : {"stage" + nn, "stage" + nn + "a", "print" + nn}) {
            ASSERT_TRUE(frames->addSpriteFramesWithFile("other_image/" + sheet + ".plist"));
            // A name of seven characters starting with s is a before sheet such as stage01, a
            // JPEG. The overlay sheet stage01a has eight characters and print01 starts with p, so
            // both are PNGs.
            EXPECT_EQ(frames->getSheetTexture("other_image/" + sheet + ".plist")->getPath(),
                      (out_ / "other_image" /
                       (sheet + (sheet[0] == 's' && sheet.size() == 7 ? ".jpg" : ".png")))
                          .string());
        }
        EXPECT_TRUE(frames->hasSpriteFrame("aha_" + nn + ".jpg"));
        EXPECT_TRUE(frames->hasSpriteFrame("aha_" + nn + "a.png"));
        EXPECT_TRUE(frames->hasSpriteFrame("syousai_" + nn + ".png"));
    }
    // Stage 1 lies at (2, 2) of the shared page, stage 2 at (2, 486): cut at whole 8-pixel
    // blocks, stage 2's photo starts 6 pixels into its own picture.
    const auto two = frames->getSpriteFrameByName("aha_02.jpg");
    // The photo's corner (2, 486) on the page rounds down to (0, 480), leaving it at (2, 6) in the
    // cut. Its far corner (642, 966) rounds up to (648, 968), which makes the cut 648 x 488.
    EXPECT_EQ(two->getRect(), eng::Rect(2, 6, 640, 480));
    EXPECT_EQ(two->getTexture()->getContentSize(), eng::Size(648, 488));
    EXPECT_TRUE(log.contains("encoded 2 photos on one page"));
    // These caches are shared by the whole process, and their entries come from files that
    // TearDown deletes, so they must not carry over into another test.
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
}

// The after photo is a trimmed, lossless overlay of the box around the change; drawn over the
// JPEG-decoded before photo, it leaves every pixel outside that box, and every unchanged pixel
// inside it, exactly as the before photo shows it.
TEST_F(StageStepTest, AfterOverlayMatchesTheBeforePhotoOutsideTheChange) {
    eng::LogCapture log;
    ASSERT_TRUE(bake().ok()) << ::testing::PrintToString(log.lines());
    eng::Image beforeSheet, afterSheet;
    ASSERT_TRUE(beforeSheet.initWithFile((out_ / "other_image/aha01.jpg").string()));
    ASSERT_TRUE(afterSheet.initWithFile((out_ / "other_image/answer01.png").string()));
    const std::string bytes = readFile(out_ / "other_image/answer01.plist");
    Value overlays, befores;
    ASSERT_TRUE(eng::PlistReader::parse(bytes.data(), bytes.size(), "answer01.plist", overlays));
    const std::string beforeBytes = readFile(out_ / "other_image/aha01.plist");
    ASSERT_TRUE(
        eng::PlistReader::parse(beforeBytes.data(), beforeBytes.size(), "aha01.plist", befores));
    // Reads one rectangle of a frame: "sourceColorRect" places the trimmed overlay within the full
    // picture, while "frame" says where its pixels lie on the sheet. The comparison below needs
    // both.
    auto rect = [](const Value& frames, const std::string& name, const char* key) {
        eng::Rect r;
        EXPECT_TRUE(eng::SpriteFrameCache::parseRect(
            frames.asValueMap().at("frames").asValueMap().at(name).asValueMap().at(key).asString(),
            r));
        return r;
    };
    const eng::Rect trimmed = rect(overlays, "aha_01a.png", "sourceColorRect");
    const eng::Rect block = rect(overlays, "aha_01a.png", "frame");
    const eng::Rect before = rect(befores, "aha_01.jpg", "frame");
    // The disc of radius 40 around (128, 96), its feather and the overlay's 2-pixel rim.
    EXPECT_LT(trimmed.size.width, 100);
    EXPECT_LT(trimmed.size.height, 100);
    // The disc spans x from 88 to 168, so the box is at least 80 wide; the limit of 100 leaves 20
    // for feather, rim and rounding.
    EXPECT_LE(trimmed.origin.x, 128 - 40);
    EXPECT_GE(trimmed.origin.x + trimmed.size.width, 128 + 40);
    int inBox = 0, differing = 0;
    for (int y = 0; y < static_cast<int>(trimmed.size.height); ++y) {
        for (int x = 0; x < static_cast<int>(trimmed.size.width); ++x) {
            // x and y count within the trimmed block, px and py within the full picture. The
            // before sheet is read at px, py and the overlay at x, y, each moved by its frame's
            // origin on its sheet.
            const int px = static_cast<int>(trimmed.origin.x) + x;
            const int py = static_cast<int>(trimmed.origin.y) + y;
            const uint8_t* shownBefore =
                &beforeSheet
                     .rgba()[((static_cast<size_t>(before.origin.y) + py) * beforeSheet.getWidth() +
                              static_cast<size_t>(before.origin.x) + px) *
                             4];
            const uint8_t* overlay =
                &afterSheet
                     .rgba()[((static_cast<size_t>(block.origin.y) + y) * afterSheet.getWidth() +
                              static_cast<size_t>(block.origin.x) + x) *
                             4];
            // With full opacity the overlay's own colour is what the player sees, so comparing it
            // directly with the before photo is enough, without blending.
            EXPECT_EQ(overlay[3], 255);
            // Far from the disc's edge (radius 40 + feather) nothing changed.
            if (std::hypot(px - 128.0, py - 96.0) > 46) {
                ++inBox;
                differing += std::memcmp(shownBefore, overlay, 3) != 0;
            }
        }
    }
    // Guards against an empty comparison. A box reaching 40 pixels out both ways has corners about
    // 56 from the centre, beyond the limit of 46, so its corners supply these pixels.
    EXPECT_GT(inBox, 100);
    EXPECT_EQ(differing, 0);
}

TEST_F(StageStepTest, FaultsNameTheRecipeAndWriteNothing) {
    struct Case {
        const char* name;
        // Damages the fresh tree of the fixture it is handed, before the bake runs.
        std::function<void(StageStepTest&)> breakIt;
        // Pieces of text that must each turn up in the log, though not necessarily in one message.
        std::vector<std::string> fault;
    };
    const Case cases[] = {
        {"changed photograph",
         [](StageStepTest& t) { t.writeCatalog(std::string(64, '0')); },
         {"stages/01.json", "test-photos", "has changed"}},
        {"change too small",
         [](StageStepTest& t) { writeFile(t.src_ / "stages/02.json", recipe(5)); },
         {"stages/02.json", "covers only"}},
        {"unknown photograph",
         [](StageStepTest& t) { writeFile(t.src_ / "stages/01.json", recipe(40, "sea")); },
         {"stages/01.json", "no photograph \"sea\""}},
        {"missing recipe",
         [](StageStepTest& t) { fs::remove(t.src_ / "stages/02.json"); },
         {"stages/02.json"}},
        {"stage beyond the count",
         [](StageStepTest& t) { writeFile(t.src_ / "stages/03.json", recipe(40)); },
         {"stages/03.json", "no such stage"}},
        {"malformed stage list",
         [](StageStepTest& t) {
             std::string plan = kPlan;
             // The count passed to replace must equal the length of the text searched for, 17 here
             // and 12 and 15 in the next two plan edits; otherwise the JSON around it is damaged
             // and a different fault is reported.
             plan.replace(plan.find("\"jpegQuality\": 90"), 17, "\"jpegQuality\": \"high\"");
             writeFile(t.src_ / "stages/stages.json", plan);
         },
         {"stages/stages.json", "jpegQuality"}},
        {"after overlay on a JPEG sheet",
         [](StageStepTest& t) {
             std::string plan = kPlan;
             plan.replace(plan.find("answer01.png"), 12, "answer01.jpg");
             writeFile(t.src_ / "stages/stages.json", plan);
         },
         {"stages/stages.json", "shimmer"}},
        {"a page for overlays",
         [](StageStepTest& t) {
             std::string plan = kPlan;
             plan.replace(plan.find("\"after\": [1, 2]"), 15, "\"after\": [1, 2], \"page\": 2");
             writeFile(t.src_ / "stages/stages.json", plan);
         },
         {"stages/stages.json", "\"page\""}},
        // Redder and less green by the same light: a deuteranope sees one colour.
        {"change only a full-colour eye sees",
         [](StageStepTest& t) {
             // The disc's centre (128, 96) shows photo pixel (160, 120), which is about (48, 68,
             // 50). With the usual luma weights both that and (90, 46, 52) come to about 60. The
             // radius is the one stage 2 normally passes with, so the colour alone is at fault.
             writeFile(t.src_ / "stages/02.json", recipe(36, "field", "90, 46, 52"));
         },
         {"stages/02.json", "red-green colour-blind", "brightness"}},
        {"answer written by hand",
         [](StageStepTest& t) {
             std::string s = kSettings;
             // A count of 0 inserts without removing anything, placing key 2 inside the stage
             // dictionary.
             s.replace(s.find("</dict>"), 0, "<key>2</key><dict></dict>");
             writeFile(t.src_ / "settings/settings.plist", s);
         },
         {"stage/2", "by hand"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every case an undamaged tree and no output, so one case's fault cannot reach the
        // next.
        SetUp();
        c.breakIt(*this);
        // A new capture for each case, so that a message from an earlier one cannot satisfy the
        // checks.
        eng::LogCapture log;
        EXPECT_FALSE(bake().ok());
        for (const std::string& part : c.fault) {
            EXPECT_TRUE(log.contains(part))
                << part << " in " << ::testing::PrintToString(log.lines());
        }
        EXPECT_FALSE(fs::exists(out_ / "settings.plist"));
        // Matters most where stage 2 is the broken one: stage 1 is in order then, yet its share
        // picture must not be written either.
        EXPECT_FALSE(fs::exists(out_ / "twitter/01.jpg"));
    }
}
