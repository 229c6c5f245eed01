// Armature data: the fixture file, sampling keyframes, playback time, every repair the
// reader makes, refused files and the load-once manager.
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/ArmatureData.h"
#include "engine/media/ArmatureDataManager.h"
#include "support/EngineReset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;
using eng::ArmatureDataManager;
using eng::ArmatureFile;
using eng::BoneState;
using eng::Keyframe;
using eng::LogCapture;
using eng::MovementBoneData;
using eng::MovementData;
using nlohmann::json;

namespace {

// Derived from __FILE__, so the fixtures are found beside this source. If the compiler was given a
// relative path, the tests must run from the directory that path is relative to.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures" / "fontdata";

std::string readFixture(const std::string& name) {
    // A file that cannot be opened yields an empty string, not an error here; the parser then
    // refuses the text and the caller's ASSERT_TRUE(file) reports it.
    std::ifstream in(kFixtures / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

BoneState pose(int display, float x, float y, float scaleX, float scaleY, float rotation,
               uint8_t opacity) {
    // The values are passed by position, so the argument order has to stay in step with BoneState.
    return {display, x, y, scaleX, scaleY, rotation, opacity};
}

// Compares field by field so a failure names the field. Floats get gtest's small rounding
// tolerance, while display and opacity must match exactly.
void expectPose(const BoneState& got, const BoneState& want) {
    EXPECT_EQ(got.display, want.display);
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.scaleX, want.scaleX);
    EXPECT_FLOAT_EQ(got.scaleY, want.scaleY);
    EXPECT_FLOAT_EQ(got.rotation, want.rotation);
    EXPECT_EQ(got.opacity, want.opacity);
}

TEST(ArmatureData, ReadsTheFixture) {
    LogCapture cap;
    std::unique_ptr<ArmatureFile> file =
        ArmatureFile::parse(readFixture("ArrowAnimation.ExportJson"), "ArrowAnimation.ExportJson");
    ASSERT_TRUE(file);
    // The streamed text is evaluated only when the check fails, and in that case there is at least
    // one line, so front() has something to return.
    EXPECT_TRUE(cap.lines().empty()) << cap.lines().front();
    ASSERT_EQ(file->armatures.size(), 1u);
    ASSERT_EQ(file->animations.size(), 1u);

    const eng::ArmatureData& armature = *file->armatures[0];
    EXPECT_EQ(armature.name, "ArrowAnimation");
    ASSERT_EQ(armature.bones.size(), 3u);
    EXPECT_EQ(armature.bones[0].parent, "");
    EXPECT_EQ(armature.bones[1].parent, "body");
    EXPECT_EQ(armature.bones[1].z, 1);
    EXPECT_EQ(armature.bones[1].displays,
              (std::vector<std::string>{"arrow_01.png", "arrow_02.png"}));
    EXPECT_EQ(armature.findBone("shadow")->z, -1);
    EXPECT_EQ(armature.findBone("tail"), nullptr);

    const eng::AnimationData& animation = *file->animations[0];
    EXPECT_EQ(animation.name, "ArrowAnimation");
    const MovementData* loop = animation.findMovement("Loop");
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->loop);
    EXPECT_EQ(loop->durationFrames, 24);
    EXPECT_FLOAT_EQ(loop->frameRate, 30);
    const MovementBoneData* arrow = loop->findBone("arrow");
    ASSERT_TRUE(arrow);
    // Written out of order; read sorted, omitted fields at their defaults.
    ASSERT_EQ(arrow->frames.size(), 3u);
    EXPECT_EQ(arrow->frames[0].frame, 0);
    EXPECT_EQ(arrow->frames[1].frame, 12);
    EXPECT_EQ(arrow->frames[2].frame, 24);
    // Only display, y and scaleY differ from the defaults here; the other arguments are what an
    // omitted field has to read as.
    expectPose(arrow->frames[1].state, pose(1, 0, -8, 1, 1.5f, 0, 255));
    EXPECT_TRUE(arrow->frames[1].tween);

    const MovementData* pop = animation.findMovement("Pop");
    ASSERT_TRUE(pop);
    EXPECT_FALSE(pop->loop);  // the default
    EXPECT_FLOAT_EQ(pop->durationSeconds(), 10.0f / 60);
    // A bone without keyframes is not kept, so the node leaves it at rest.
    EXPECT_EQ(pop->findBone("shadow"), nullptr);
    EXPECT_EQ(pop->findBone("arrow"), nullptr);
    const MovementBoneData* body = pop->findBone("body");
    ASSERT_TRUE(body);
    // Frame 5 is the middle of this 10-frame movement, so every tweened value is expected between
    // its neighbouring keyframes.
    expectPose(eng::sample(*body, 5), pose(0, 0, 0, 0.5f, 0.5f, 45, 128));
    EXPECT_EQ(animation.findMovement("Spin"), nullptr);
}

TEST(ArmatureData, SampleTable) {
    // The keys are 10 frames apart, so the blend factor is easy to work out. The third one has
    // tween off and must hold until frame 30, and the last one has display -1, which must not show
    // before its own frame is reached.
    MovementBoneData bone{"b",
                          {
                              Keyframe{0, pose(0, 0, 0, 1, 1, 0, 0), true},
                              Keyframe{10, pose(1, 10, -4, 2, 3, 90, 255), true},
                              Keyframe{20, pose(2, 30, 0, 1, 1, 0, 255), false},
                              Keyframe{30, pose(-1, 0, 0, 1, 1, 0, 100), true},
                          }};
    struct Case {
        const char* label;
        float frame;
        BoneState want;
    };
    // Position, scale, rotation and opacity are blended, while display comes from the earlier key.
    // Frame 15 is halfway between keys 10 and 20: x = 10 + 0.5 * 20 = 20, y = -4 + 0.5 * 4 = -2,
    // and display stays 1. Opacity is rounded, not truncated: halfway from 0 to 255 is 127.5 and
    // gives 128, and a quarter in is 63.75 and gives 64.
    const Case cases[] = {
        {"before the first keyframe", -5, bone.frames[0].state},
        {"at the first keyframe", 0, bone.frames[0].state},
        {"halfway: display of the earlier key", 5, pose(0, 5, -2, 1.5f, 2, 45, 128)},
        {"a quarter in", 2.5f, pose(0, 2.5f, -1, 1.25f, 1.5f, 22.5f, 64)},
        {"at a middle keyframe", 10, bone.frames[1].state},
        {"into the next span", 15, pose(1, 20, -2, 1.5f, 2, 45, 255)},
        {"just before an untweened key ends", 29.9f, bone.frames[2].state},
        {"untweened key holds", 25, bone.frames[2].state},
        {"at the last keyframe", 30, bone.frames[3].state},
        {"past the end", 1000, bone.frames[3].state},
        {"NaN counts as frame 0", std::numeric_limits<float>::quiet_NaN(), bone.frames[0].state},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expectPose(eng::sample(bone, c.frame), c.want);
    }

    // With no keyframes there is nothing to hold or blend, so the result is a default BoneState.
    EXPECT_EQ(eng::sample(MovementBoneData{}, 3), BoneState{});
    // A lone keyframe applies on both sides of its own frame: the key sits at 4, and frames 0 and
    // 99 both return it unchanged.
    MovementBoneData single{"s", {Keyframe{4, pose(1, 7, 7, 1, 1, 0, 9), true}}};
    EXPECT_EQ(eng::sample(single, 0), single.frames[0].state);
    EXPECT_EQ(eng::sample(single, 99), single.frames[0].state);
}

TEST(ArmatureData, PlaybackTimeToFrame) {
    // Both movements run 24 frames at 30 per second and differ only in the loop flag, so each row
    // below checks wrapping and stopping against the same time.
    MovementData loop;
    loop.frameRate = 30;
    loop.durationFrames = 24;
    loop.loop = true;
    MovementData once = loop;
    once.loop = false;
    struct Case {
        float seconds, loopFrame, onceFrame;
        bool onceFinished;
    };
    // One second is frame 30: the loop wraps to 30 - 24 = 6, while the other stops at 24 and is
    // finished. Two seconds is frame 60, and 60 - 2 * 24 = 12. Negative and NaN times count as the
    // start, so they do not report the movement as finished.
    const Case cases[] = {
        {0, 0, 0, false},
        {0.25f, 7.5f, 7.5f, false},
        {0.5f, 15, 15, false},
        {1, 6, 24, true},
        {2, 12, 24, true},
        {-1, 0, 0, false},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_FLOAT_EQ(loop.frameAt(c.seconds), c.loopFrame);
        EXPECT_FLOAT_EQ(once.frameAt(c.seconds), c.onceFrame);
        EXPECT_EQ(once.isFinishedAt(c.seconds), c.onceFinished);
        // A looping movement does not finish, even after several full passes.
        EXPECT_FALSE(loop.isFinishedAt(c.seconds));
    }
    EXPECT_FLOAT_EQ(loop.durationSeconds(), 0.8f);
}

// One armature "A" with bones "root" and "tip" (two displays) and one movement "M".
json smallDocument() {
    // This document has to parse without a log line, because the cases below expect exactly one
    // line and it must come from their edit. They also rely on its layout: "tip" is bone 1 with
    // displays 0 and 1, its keyframes sit at 0 and 10, and the duration equals the last keyframe.
    return json::parse(R"({
      "version": 1,
      "armatures": [ { "name": "A", "bones": [
          { "name": "root" },
          { "name": "tip", "parent": "root", "displays": ["a.png", "b.png"] } ] } ],
      "animations": [ { "armature": "A", "movements": [
          { "name": "M", "duration": 10, "bones": [
              { "name": "tip", "frames": [ { "frame": 0 }, { "frame": 10, "x": 5 } ] } ] } ] } ]
    })");
}

TEST(ArmatureData, FaultsAreRepairedWithOneLogLine) {
    using Edit = std::function<void(json&)>;
    using Check = std::function<void(const ArmatureFile&)>;
    // The explicit json& return type matters: without it the lambda would return a copy and the
    // edits would never reach the document.
    auto tipFrames = [](json& doc) -> json& {
        return doc["animations"][0]["movements"][0]["bones"][0]["frames"];
    };
    // Uses at() so that an animation or movement the reader dropped fails the test with an
    // exception instead of reading past the end.
    auto movement = [](const ArmatureFile& f) -> const MovementData& {
        return f.animations.at(0)->movements.at(0);
    };
    struct Case {
        const char* label;
        Edit edit;
        std::string logFragment;  // each case logs exactly one line holding it
        Check check;
    };
    // Each edit introduces a single fault, and the reader must repair just that part and keep the
    // rest. In the log fragments keyframes are numbered from 1, so tipFrames(d)[1] is "keyframe
    // #2", while displays are numbered from 0 like the indices that refer to them.
    const Case cases[] = {
        {"unknown parent becomes a root bone",
         [](json& d) { d["armatures"][0]["bones"][1]["parent"] = "ghost"; },
         "armature 'A' bone 'tip': parent 'ghost'",
         [](const ArmatureFile& f) { EXPECT_EQ(f.armatures[0]->findBone("tip")->parent, ""); }},
        {"parent listed after its child",
         [](json& d) { std::swap(d["armatures"][0]["bones"][0], d["armatures"][0]["bones"][1]); },
         "armature 'A' bone 'tip': parent 'root' is not a bone listed before it",
         [](const ArmatureFile& f) { EXPECT_EQ(f.armatures[0]->bones[0].parent, ""); }},
        {"bone listed twice",
         [](json& d) {
             // The inner braces make one key and value pair, which nlohmann::json turns into an
             // object with a single member. The repeated bone is dropped, so the count stays at 2.
             d["armatures"][0]["bones"].push_back({{"name", "root"}});
         },
         "bone 'root': listed twice",
         [](const ArmatureFile& f) { EXPECT_EQ(f.armatures[0]->bones.size(), 2u); }},
        {"display that is not a name keeps the indices after it",
         [](json& d) {
             // Keyframes refer to displays by index. Removing the bad entry would shift "c.png"
             // from 2 to 1 and make them show the wrong image, so an empty string takes its place.
             d["armatures"][0]["bones"][1]["displays"] = {"a.png", 7, "c.png"};
         },
         "bone 'tip': display #1",
         [](const ArmatureFile& f) {
             EXPECT_EQ(f.armatures[0]->findBone("tip")->displays,
                       (std::vector<std::string>{"a.png", "", "c.png"}));
         }},
        {"display index out of range hides the bone",
         [&](json& d) { tipFrames(d)[1]["display"] = 2; },
         "movement 'M' of 'A', bone 'tip', keyframe #2: display 2 is out of range",
         [&](const ArmatureFile& f) {
             // The bone has two displays, so 0 and 1 are valid and 2 is the first index past the
             // end. The keyframe survives with display -1 and keeps its timing.
             EXPECT_EQ(movement(f).bones[0].frames[1].state.display, -1);
         }},
        {"negative frame is skipped", [&](json& d) { tipFrames(d)[0]["frame"] = -3; },
         "bone 'tip', keyframe #1: negative frame -3",
         [&](const ArmatureFile& f) { EXPECT_EQ(movement(f).bones[0].frames.size(), 1u); }},
        {"keyframe without a frame is skipped", [&](json& d) { tipFrames(d)[0].erase("frame"); },
         "keyframe #1: has no 'frame'",
         [&](const ArmatureFile& f) { EXPECT_EQ(movement(f).bones[0].frames.size(), 1u); }},
        {"two keyframes at one frame keep the first written",
         [&](json& d) {
             // The document already has a keyframe at frame 10 with x = 5. That one is written
             // first, so it wins and 99 is discarded; ordering the keyframes by frame must not
             // swap the two.
             tipFrames(d).push_back({{"frame", 10}, {"x", 99}});
         },
         "bone 'tip': two keyframes at frame 10",
         [&](const ArmatureFile& f) {
             ASSERT_EQ(movement(f).bones[0].frames.size(), 2u);
             EXPECT_FLOAT_EQ(movement(f).bones[0].frames[1].state.x, 5);
         }},
        {"keyframe after the duration is dropped",
         [&](json& d) {
             // Frame 10 equals the duration and is kept; 11 is the first frame that is too late.
             // Both original keyframes therefore remain.
             tipFrames(d).push_back({{"frame", 11}});
         },
         "bone 'tip': keyframe at frame 11 is after the duration 10",
         [&](const ArmatureFile& f) { EXPECT_EQ(movement(f).bones[0].frames.size(), 2u); }},
        {"duration 0 becomes the last keyframe",
         [](json& d) { d["animations"][0]["movements"][0]["duration"] = 0; },
         "movement 'M' of 'A': duration 0 must be above 0; using 10",
         [&](const ArmatureFile& f) { EXPECT_EQ(movement(f).durationFrames, 10); }},
        {"bad frame rate becomes 30",
         [](json& d) { d["animations"][0]["movements"][0]["frameRate"] = -12; },
         "movement 'M' of 'A': frameRate",
         [&](const ArmatureFile& f) { EXPECT_FLOAT_EQ(movement(f).frameRate, 30); }},
        {"wrong type keeps the default", [&](json& d) { tipFrames(d)[1]["x"] = "left"; },
         "keyframe #2: 'x' is not a number; using 0",
         [&](const ArmatureFile& f) {
             // Only the bad field falls back to its default; the keyframe itself is still there at
             // index 1.
             EXPECT_FLOAT_EQ(movement(f).bones[0].frames[1].state.x, 0);
         }},
        {"opacity is clamped", [&](json& d) { tipFrames(d)[1]["opacity"] = 300; },
         "opacity out of 0..255; clamped to 255",
         [&](const ArmatureFile& f) {
             // Opacity ends up in eight bits, where an unclamped 300 would wrap to 44 and turn a
             // nearly opaque request into a faint one.
             EXPECT_EQ(movement(f).bones[0].frames[1].state.opacity, 255);
         }},
        {"unknown bone in a movement is skipped",
         [](json& d) {
             // The entry has both a name and a frames list, so the missing bone is its only fault
             // and only one line is logged. The movement keeps its entry for "tip".
             d["animations"][0]["movements"][0]["bones"].push_back(
                 {{"name", "tail"}, {"frames", {{{"frame", 0}}}}});
         },
         "movement 'M' of 'A', bone 'tail': no such bone",
         [&](const ArmatureFile& f) { EXPECT_EQ(movement(f).bones.size(), 1u); }},
        {"animation of an armature not in the file is skipped",
         [](json& d) { d["animations"][0]["armature"] = "B"; }, "armature 'B' is not in this file",
         [](const ArmatureFile& f) { EXPECT_TRUE(f.animations.empty()); }},
        {"other version is read anyway", [](json& d) { d["version"] = 2; }, "2 is not 1",
         [](const ArmatureFile& f) { EXPECT_EQ(f.armatures.size(), 1u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        json doc = smallDocument();
        c.edit(doc);
        // Created inside the loop, and after the edit, so the line count covers this case's parse
        // alone.
        LogCapture cap;
        // The document is turned back into text so that it goes through the same path as a file's
        // contents. The name is not opened; it only has to appear at the start of the log line.
        std::unique_ptr<ArmatureFile> file = ArmatureFile::parse(doc.dump(), "anim/A.ExportJson");
        // All of these faults are repairable, so a file must come back every time; the ones that
        // make parse() return null are in the next test.
        ASSERT_TRUE(file);
        ASSERT_EQ(cap.lines().size(), 1u) << cap.lines().front();
        EXPECT_TRUE(cap.contains("anim/A.ExportJson: ")) << cap.lines()[0];
        EXPECT_TRUE(cap.contains(c.logFragment)) << cap.lines()[0];
        c.check(*file);
    }
}

TEST(ArmatureData, UnusableFileIsRefusedWithOneLogLine) {
    struct Case {
        const char* label;
        std::string text;
        std::string logFragment;
    };
    // The last three rows separate two messages: a missing "armatures" or one of the wrong type
    // counts as no list, while an empty list is accepted as a list but leaves nothing to use.
    const Case cases[] = {
        {"empty", "", "not valid JSON"},
        {"truncated", R"({"armatures": [ {"name": "A")", "not valid JSON"},
        {"top level is a list", "[1, 2]", "the top level is not an object"},
        {"no armatures", R"({"version": 1})", "no 'armatures' list"},
        {"armatures is not a list", R"({"armatures": {"name": "A"}})", "no 'armatures' list"},
        {"no armature at all", R"({"armatures": []})", "no usable armature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture cap;
        // Refusal is a null result plus one log line with the file name in front; nothing partly
        // read is handed out.
        EXPECT_EQ(ArmatureFile::parse(c.text, "bad.ExportJson"), nullptr);
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_TRUE(cap.contains("bad.ExportJson: " + c.logFragment)) << cap.lines()[0];
    }
}

// Files copied into a directory of their own, so they can be changed under the manager.
class ArmatureDataManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep directories apart when several test processes run
        // at once, so one test's TearDown() cannot delete files another is using.
        dir_ = fs::temp_directory_path() /
               ("fontdata-armature-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        fs::copy_file(kFixtures / "ArrowAnimation.ExportJson", dir_ / "ArrowAnimation.ExportJson");
    }
    void TearDown() override {
        // The manager and the search paths are reached through getInstance() and outlive the
        // fixture, so engine state is reset here; otherwise names loaded by one test could still
        // be there for the next.
        eng::test::resetEngine();
        fs::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the manager reads the complete text. An existing file is overwritten, which the reload
        // test relies on.
        std::ofstream(dir_ / name) << text;
    }
    fs::path dir_;
};

TEST_F(ArmatureDataManagerTest, LoadsEachFileOnce) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Covers both adds and all lookups up to the check for no lines, so a second read of the
    // broken file would show up there.
    LogCapture cap;
    ASSERT_TRUE(manager->addArmatureFileInfo(path("ArrowAnimation.ExportJson")));
    auto armature = manager->getArmatureData("ArrowAnimation");
    auto animation = manager->getAnimationData("ArrowAnimation");
    ASSERT_TRUE(armature);
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->findMovement("Pop"));

    // Rewritten on disk: a second add must not read it again.
    write("ArrowAnimation.ExportJson", "{ broken");
    // The file no longer parses, so success here can only come from the copy already loaded. The
    // next two checks confirm that the same objects are returned, not equal new ones.
    EXPECT_TRUE(manager->addArmatureFileInfo(path("ArrowAnimation.ExportJson")));
    EXPECT_EQ(manager->getArmatureData("ArrowAnimation"), armature);
    EXPECT_EQ(manager->getAnimationData("ArrowAnimation"), animation);
    EXPECT_TRUE(cap.lines().empty()) << cap.lines().front();

    manager->removeArmatureFileInfo(path("ArrowAnimation.ExportJson"));
    EXPECT_FALSE(manager->isArmatureFileLoaded(path("ArrowAnimation.ExportJson")));
    EXPECT_FALSE(manager->hasArmatureData("ArrowAnimation"));
    // The manager has dropped its entry, but the local pointer still owns the data, so a caller
    // using an armature is not cut off when its file is removed.
    EXPECT_EQ(armature->bones.size(), 3u);  // holders keep their data
}

TEST_F(ArmatureDataManagerTest, MissingNamesAndFilesLogOneLineEach) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Cut off inside the list, so the file exists and can be read but fails in the parser; this
    // separates it from the "missing file" case.
    write("Broken.ExportJson", "{ \"armatures\": [");
    struct Case {
        const char* label;
        std::function<bool()> call;  // true when it succeeded
        std::string logFragment;
    };
    const Case cases[] = {
        {"unknown armature", [&] { return manager->getArmatureData("Nope") != nullptr; },
         "no armature 'Nope'"},
        {"unknown animation", [&] { return manager->getAnimationData("Nope") != nullptr; },
         "no animation for armature 'Nope'"},
        {"missing file", [&] { return manager->addArmatureFileInfo(path("Gone.ExportJson")); },
         "Gone.ExportJson' not found"},
        {"malformed file", [&] { return manager->addArmatureFileInfo(path("Broken.ExportJson")); },
         "Broken.ExportJson: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture cap;
        // Each call is reduced to a bool, which lets null lookups and failed loads share one
        // check: failure is reported to the caller and logged exactly once.
        EXPECT_FALSE(c.call());
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_TRUE(cap.contains(c.logFragment)) << cap.lines()[0];
    }
    // A file that failed to parse is not recorded as loaded.
    EXPECT_FALSE(manager->isArmatureFileLoaded(path("Broken.ExportJson")));
}

TEST_F(ArmatureDataManagerTest, FirstFileKeepsAnArmatureName) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ASSERT_TRUE(manager->addArmatureFileInfo(path("ArrowAnimation.ExportJson")));
    // The duplicate is deliberately empty: no bones and no movements. If it replaced the first
    // file's data, the checks for 3 bones and for "Loop" below would fail. "Star" is new and must
    // still be taken from the same file.
    write("Copy.ExportJson", R"({"armatures": [ {"name": "ArrowAnimation", "bones": []},
                                                 {"name": "Star", "bones": []} ],
                                 "animations": [ {"armature": "ArrowAnimation", "movements": []} ]})");
    LogCapture cap;
    // A name clash skips that armature but does not fail the file, so the add still returns true.
    EXPECT_TRUE(manager->addArmatureFileInfo(path("Copy.ExportJson")));
    EXPECT_EQ(cap.count("armature 'ArrowAnimation' is already loaded"), 1u);
    EXPECT_EQ(manager->getArmatureData("ArrowAnimation")->bones.size(), 3u);
    EXPECT_TRUE(manager->getAnimationData("ArrowAnimation")->findMovement("Loop"));
    EXPECT_TRUE(manager->hasArmatureData("Star"));

    // Removing the second file leaves the first one's armature alone.
    manager->removeArmatureFileInfo(path("Copy.ExportJson"));
    // Removal goes by which file supplied the data: "Star" came from Copy.ExportJson and goes with
    // it, while the name that file merely repeated still belongs to the first.
    EXPECT_FALSE(manager->hasArmatureData("Star"));
    EXPECT_TRUE(manager->hasArmatureData("ArrowAnimation"));
}

TEST_F(ArmatureDataManagerTest, FindsFilesThroughSearchPaths) {
    eng::FileUtils::getInstance()->addSearchPath(dir_.string());
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Added by its bare name but looked up by its full path: the manager must record the resolved
    // path, so that both spellings mean the same loaded file.
    ASSERT_TRUE(manager->addArmatureFileInfo("ArrowAnimation.ExportJson"));
    EXPECT_TRUE(manager->isArmatureFileLoaded(path("ArrowAnimation.ExportJson")));
}

}  // namespace
