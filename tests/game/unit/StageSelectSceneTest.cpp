// The photo board on the real pack: the 5 x 5 grid, what each stage shows by the saved
// progress, the digits, the tap that starts a stage, the message after the ending and the
// board's tutorial.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SceneRunFixture.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "game/scenes/StageCell.h"
#include "game/scenes/StageSelectScene.h"
#include "game/scenes/StageText.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

namespace {

// What the saved progress holds before the board is built.
struct Progress {
    bool tutorialEnd = false;
    // Zero-based, one line for each row of five stages, so index 3 opens stages 16 to 20.
    std::vector<int> lines;    // open line indices
    // Stage numbers count from 1, and a stage may stand here while its line is shut; the board
    // then shows its lock and not its clear.
    std::vector<int> cleared;  // cleared stages
};

// Drives the real board from saved keys and reads the node tree back in a compact form. A test
// saves its progress first, then calls board(), then asks the helpers, which look at the running
// layer and so need the scene to be up.
class StageSelectSceneTest : public SceneRunFixture {
protected:
    // Writes true for the listed lines and stages and clears nothing. A key left from an earlier
    // call would stay, which is why the tests that loop over progress delete the database file
    // before each case.
    void save(const Progress& p) {
        store()->setBoolForKey("tutorial_end", p.tutorialEnd);
        // The board's tutorial stays out of the way unless a test asks for it.
        store()->setBoolForKey("tutorial_stage01_end", true);
        for (int line : p.lines) {
            store()->setBoolForKey("stage_release_line" + std::to_string(line), true);
        }
        for (int stage : p.cleared) {
            store()->setBoolForKey("stage_clear" + std::to_string(stage), true);
        }
        // Puts the starting progress on disk before the board exists, so a second store opened on
        // the same file can later tell what the tap itself flushed.
        store()->flush();
    }
    // The cast to a reference throws when the running layer is of another type, so a wrong scene
    // ends the test here and not in a later lookup.
    StageSelectScene& board() { return dynamic_cast<StageSelectScene&>(run("stage_select")); }

    // The cells in the order they were added: stage 1 first.
    std::vector<eng::Node*> cells() {
        std::vector<eng::Node*> out;
        for (const auto& child : runningLayer()->layoutRoot->getChildren()) {
            // The tag picks the cells out of layoutRoot, which also holds the label with the count
            // or the ending's message.
            if (child->getTag() == StageCell::kTag) {
                out.push_back(child.get());
            }
        }
        return out;
    }
    // Stage n is cell n - 1. A stage outside the board makes at() throw instead of reading past
    // the end.
    eng::ui::Button* button(int stage) { return StageCell::buttonOf(cells().at(stage - 1)); }
    // Compares frame pointers, so it relies on the cache handing out the same frame object that
    // the sprite was given. A null node, a node of another kind and a sprite without a frame all
    // give false.
    static bool shows(const eng::Node* node, const char* frame) {
        auto* sprite = dynamic_cast<const eng::Sprite*>(node);
        return sprite && sprite->getSpriteFrame() &&
               sprite->getSpriteFrame() ==
                   eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }
    // The digit sprites of a stage's button, left to right.
    std::vector<const eng::Sprite*> digits(int stage) {
        std::vector<const eng::Sprite*> out;
        // Collected in child order, which need not be the order on screen; a test that cares about
        // the positions sorts the result by x.
        for (const auto& child : button(stage)->getChildren()) {
            // Tries the ten digit frames on each child. The marks match none of them, and stage 11
            // yields two entries because children are counted, not different digits.
            for (int d = 0; d <= 9; ++d) {
                if (shows(child.get(), (std::to_string(d) + ".png").c_str())) {
                    out.push_back(static_cast<const eng::Sprite*>(child.get()));
                }
            }
        }
        return out;
    }
    // One letter a stage: 'o' open with the not-cleared mark, 'c' open and cleared (digits
    // only), 'x' locked (lock mark, disabled, no digits), '?' anything else.
    char look(int stage) {
        // The answer comes from what hangs on the button and whether it is enabled, not from the
        // saved progress, so the tests compare two independent sides.
        eng::ui::Button* b = button(stage);
        int noclear = 0, lock = 0;
        for (const auto& child : b->getChildren()) {
            // A mark counts only in its exact place and layer. A lock that is off its place leaves
            // a button with neither lock nor digits and reads '?', while a misplaced not-cleared
            // mark is not seen and the stage reads 'c'.
            const bool atOrigin = child->getPosition() == eng::Vec2(0, 0) &&
                                  child->getAnchorPoint() == eng::Vec2(0, 0) &&
                                  child->getLocalZOrder() == 3;
            // The bool adds 0 or 1, so these are counts and a mark added twice shows up as 2,
            // which ends in '?'.
            noclear += shows(child.get(), "icon_noclear.png") && atOrigin;
            lock += shows(child.get(), "icon_lock.png") && atOrigin;
        }
        const size_t digitCount = digits(stage).size();
        const size_t wanted = stage >= 10 ? 2 : 1;
        // All four conditions must hold together: a locked stage that kept its digits or stayed
        // enabled falls through to '?'.
        if (lock == 1 && noclear == 0 && digitCount == 0 && !b->isEnabled()) {
            return 'x';
        }
        if (lock == 0 && digitCount == wanted && b->isEnabled()) {
            return noclear == 1 ? 'o' : noclear == 0 ? 'c' : '?';
        }
        return '?';
    }
    // Twenty-five letters with a space between rows and none at the end, 29 characters in all, so
    // a failed comparison shows at once which row is wrong.
    std::string looks() {
        std::string out;
        for (int stage = 1; stage <= 25; ++stage) {
            out += look(stage);
            if (stage % 5 == 0 && stage < 25) {
                out += ' ';
            }
        }
        return out;
    }
    // Gives 0 when nothing plays. The running state is asked first because the number alone can
    // stay set with no scenario running, as it does after a missing one.
    int talking() {
        Common* layer = runningLayer();
        return layer && layer->scenario().isRunning() ? layer->scenario().scenarioNumber() : 0;
    }
};

TEST_F(StageSelectSceneTest, TwentyFiveCellsSitOnTheGridRowByRow) {
    board();
    const std::vector<eng::Node*> all = cells();
    // Must stop the test on a wrong count, since the loops below index up to 24 without a check.
    ASSERT_EQ(all.size(), 25u);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            // Row by row: i is the row from the top and j the column, so index 9 is row 1, column
            // 4.
            const eng::Node* cell = all[5 * i + j];
            EXPECT_EQ(cell->getLocalZOrder(), 5);
            // Exact comparison works because multiples of 115.25 have no rounding in binary.
            // Column 4 gives 45 + 461 = 506, and row 1 below gives 900 - 115.25 = 784.75.
            EXPECT_EQ(cell->getPositionX(), static_cast<float>(45 + 115.25 * j)) << i << j;
            EXPECT_EQ(cell->getPositionY(), static_cast<float>(900 - 115.25 * i)) << i << j;
            EXPECT_NE(StageCell::buttonOf(const_cast<eng::Node*>(cell)), nullptr);
        }
    }
    EXPECT_EQ(all[9]->getPosition(), eng::Vec2(506, 784.75f)) << "stage 10: row 1, column 4";
}

TEST_F(StageSelectSceneTest, EachStageShowsItsNumberItsMarkOrItsLock) {
    const struct Case {
        const char* name;
        Progress progress;
        const char* looks;
    } cases[] = {
        {"a fresh install", {}, "oxxxx xxxxx xxxxx xxxxx xxxxx"},
        {"stage 1 cleared in the tutorials; line keys wait for their end",
         {false, {0, 1}, {1}},
         "cxxxx xxxxx xxxxx xxxxx xxxxx"},
        {"after the tutorials, lines 0 and 1", {true, {0, 1}, {}}, "ooooo ooooo xxxxx xxxxx xxxxx"},
        {"cleared stages of open lines lose their mark",
         {true, {0, 1}, {1, 3, 10}},
         "cocoo ooooc xxxxx xxxxx xxxxx"},
        {"a cleared stage in a closed line stays locked",
         {true, {0}, {2, 7, 12}},
         "ocooo xxxxx xxxxx xxxxx xxxxx"},
        {"a door opened a line out of turn", {true, {0, 3}, {}}, "ooooo xxxxx xxxxx ooooo xxxxx"},
        {"everything open, everything cleared",
         {true, {0, 1, 2, 3, 4}, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                  14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
         "ccccc ccccc ccccc ccccc ccccc"},
    };
    for (const Case& c : cases) {
        // The order matters: the scene goes first, then the store that has the file open, then the
        // file itself. The next store() then starts empty, and no line or clear of the last case
        // leaks into this one.
        eng::Director::destroyInstance();
        eng::Store::destroyInstance();
        std::filesystem::remove(dataDir + "/progress.sqlite");
        save(c.progress);
        board();
        EXPECT_EQ(looks(), c.looks) << c.name;
    }
}

TEST_F(StageSelectSceneTest, DigitsSitOnTheButtonsCentre) {
    const struct Case {
        int stage;
        std::vector<const char*> frames;  // left to right
        std::vector<float> x;             // from the centre
    } cases[] = {
        {7, {"7.png"}, {0}},
        {1, {"1.png"}, {0}},
        {10, {"1.png", "0.png"}, {-14, 13}},
        {19, {"1.png", "9.png"}, {-14, 13}},
        {20, {"2.png", "0.png"}, {-14, 13}},
        {25, {"2.png", "5.png"}, {-14, 13}},
        {11, {"1.png", "1.png"}, {-14, 13}},
    };
    // All five lines are opened because a locked button carries no digits to measure.
    save({true, {0, 1, 2, 3, 4}, {}});
    board();
    for (const Case& c : cases) {
        std::vector<const eng::Sprite*> found = digits(c.stage);
        // Puts the digits in screen order, so that index 0 is the left one whatever order they
        // were added in.
        std::sort(found.begin(), found.end(),
                  [](auto* a, auto* b) { return a->getPositionX() < b->getPositionX(); });
        // Stops before the loop below indexes frames and x with a digit too many.
        ASSERT_EQ(found.size(), c.frames.size()) << c.stage;
        const eng::Size size = button(c.stage)->getContentSize();
        for (size_t k = 0; k < found.size(); ++k) {
            EXPECT_TRUE(shows(found[k], c.frames[k])) << c.stage << " digit " << k;
            // The two offsets are not symmetric: on stage 25 the 2 sits 14 left of the centre and
            // the 5 sits 13 right of it, while a single digit sits on the centre itself.
            EXPECT_EQ(found[k]->getPositionX(), size.width / 2 + c.x[k])
                << c.stage << " digit " << k;
            EXPECT_EQ(found[k]->getPositionY(), size.height / 2) << c.stage;
            EXPECT_EQ(found[k]->getAnchorPoint(), eng::Vec2(0.5f, 0.5f)) << c.stage;
            EXPECT_EQ(found[k]->getLocalZOrder(), 5) << c.stage;
        }
    }
}

TEST_F(StageSelectSceneTest, AnOpenStageStartsItsPlayAndALockedOneDoesNothing) {
    const struct Case {
        Progress progress;
        int stage;
        // Follows the lock alone: stage 4, cleared in an open line, plays again, but stage 12,
        // cleared in a shut line, does not.
        bool plays;
    } cases[] = {
        {{}, 1, true},
        {{}, 2, false},
        {{true, {0, 1}, {}}, 9, true},
        {{true, {0, 1}, {4}}, 4, true},
        {{true, {0}, {12}}, 12, false},
        {{true, {0, 1, 2, 3, 4}, {}}, 25, true},
    };
    for (const Case& c : cases) {
        eng::Director::destroyInstance();
        eng::Store::destroyInstance();
        std::filesystem::remove(dataDir + "/progress.sqlite");
        save(c.progress);
        auto* game = GameManager::getInstance();
        // Zero is no stage and differs from the 1 that a start writes to startOrigin, so a value
        // left by the case before cannot pass for the effect of this tap.
        game->stage = 0;
        game->startOrigin = 0;
        board();
        // Cleared after the board is up, so that sounds made while it was being built do not count
        // as the tap's.
        audio.clear();
        eng::LogCapture log;
        tap(button(c.stage));

        // Effect 20 goes with a start. A refused tap has effect 21, which the notice test checks.
        EXPECT_EQ(effectsOf(20), c.plays ? 1 : 0) << c.stage;
        // Matches the logged text exactly as the scene spells it, with the stage straight after
        // the colon: staeg:9 for stage 9.
        EXPECT_EQ(log.contains("staeg:" + std::to_string(c.stage)), c.plays) << c.stage;
        EXPECT_EQ(game->stage, c.plays ? c.stage : 0) << c.stage;
        EXPECT_EQ(game->startOrigin, c.plays ? 1 : 0) << c.stage;
        EXPECT_EQ(game->sceneId, c.plays ? SceneId::Play : SceneId::StageSelect) << c.stage;
        // What a kill now would leave: only what was flushed, read beside the open store.
        auto onDisk = eng::Store::open(store()->getPath());
        // The default of -1 tells a key that was not written from any stage number.
        EXPECT_EQ(onDisk->getIntegerForKey("last_play_stage", -1), c.plays ? c.stage : -1)
            << c.stage;
    }
}

// A tap on a locked photo is answered: a short notice of how its row opens, then gone.
TEST_F(StageSelectSceneTest, ALockedStageSaysBrieflyHowItOpens) {
    const struct Case {
        Progress progress;
        // A path into the settings. The text differs between a board still waiting for the
        // tutorials and one where just this row is shut.
        const char* text;
    } cases[] = {
        {{}, "dialog/locked_first"},
        {{true, {0}, {}}, "dialog/locked_photo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::Director::destroyInstance();
        eng::Store::destroyInstance();
        std::filesystem::remove(dataDir + "/progress.sqlite");
        save(c.progress);
        board();
        audio.clear();
        tap(button(12));
        EXPECT_EQ(effectsOf(21), 1);
        EXPECT_EQ(GameManager::getInstance()->sceneId, SceneId::StageSelect) << "no play";
        auto* notice = runningLayer()->getChildByName(StageSelectScene::kNoticeName);
        ASSERT_NE(notice, nullptr);
        // The text must be the first child of the notice; anything else in that place fails the
        // cast and the assertion after it.
        auto* label = dynamic_cast<eng::Label*>(notice->getChildren().front().get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(),
                  eng::valueAtPath(runningLayer()->settings, c.text).asString());
        // A tenth of a second beyond the notice's time leaves room for the frames in which it is
        // removed.
        seconds(StageSelectScene::kNoticeTime + 0.1f);
        EXPECT_EQ(runningLayer()->getChildByName(StageSelectScene::kNoticeName), nullptr);
    }
}

// Progress at a glance: a stamp on each cleared photo that can be played, and the count.
TEST_F(StageSelectSceneTest, ClearedPhotosWearAStampAndTheBoardCountsThem) {
    save({true, {0, 1}, {1, 2, 7, 12}});
    board();
    for (int stage = 1; stage <= 25; ++stage) {
        const bool stamped = button(stage)->getChildByName(StageCell::kStampName) != nullptr;
        // Stage 12 is cleared but its line is shut: it shows its lock only.
        EXPECT_EQ(stamped, stage == 1 || stage == 2 || stage == 7) << stage;
    }
    auto* count =
        runningLayer()->layoutRoot->getChildByName<eng::Label>(StageSelectScene::kCountName);
    ASSERT_NE(count, nullptr);
    // Four and not three: the count takes in stage 12, which is cleared behind a shut line and
    // wears no stamp.
    EXPECT_EQ(count->getString(),
              StageText::format(
                  eng::valueAtPath(runningLayer()->settings, "dialog/board_count").asString(), 4));
    // Guards the comparison above, which would also hold if the pack's text lost its placeholder
    // and showed no number at all.
    EXPECT_NE(count->getString().find("4/25"), std::string::npos);
}

// The pack's settings with the board message replaced, in a folder searched before the pack.
class BoardMessageTest : public StageSelectSceneTest {
protected:
    // Copies the pack's settings and swaps one value by plain text search. The new text goes into
    // the XML as it is, so a caller has to escape characters such as & and <. Call it before
    // board(), which builds the scene that reads the settings.
    void useMessage(const std::string& text) {
        std::ifstream in(std::string(AHA_PACK_DIR) + "/settings.plist");
        std::stringstream all;
        all << in.rdbuf();
        std::string plist = all.str();
        const size_t key = plist.find("<key>stage_select</key>");
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_NE(key, std::string::npos);
        // The search starts at the key, so earlier strings are skipped; 8 is the length of the
        // opening tag, which puts open on the first character of the value.
        const size_t open = plist.find("<string>", key) + 8;
        const size_t close = plist.find("</string>", open);
        plist.replace(open, close - open, text);
        const std::string dir = dataDir + "/content";
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the search paths lead to it.
        std::ofstream(dir + "/settings.plist") << plist;
        // The pack stays second in the list, because the new folder holds nothing but the
        // settings.
        eng::FileUtils::getInstance()->setSearchPaths({dir, AHA_PACK_DIR});
    }
    // Null when the board has no message, since the cast passes a null node through; the case
    // without the ending relies on that.
    eng::Label* message() {
        return dynamic_cast<eng::Label*>(
            runningLayer()->layoutRoot->getChildByName("stage_select_message"));
    }
    static std::string packMessage() {
        return eng::FileUtils::getInstance()
            ->getValueMapFromFile("settings.plist")
            .at("dialog")
            .asValueMap()
            .at("stage_select")
            .asString();
    }
};

TEST_F(BoardMessageTest, TheEndingLeavesAMessageUnderTheBoard) {
    const struct Case {
        bool shown;
        int stage;
        const char* text;      // nullptr: the pack's
        // Of the marks in the last case only the number and the doubled percent sign are
        // converted; %s and %n must come out untouched, as formatting them would read arguments
        // that were not given.
        const char* expected;  // nullptr: the pack's formatted
    } cases[] = {
        {false, 12, nullptr, ""},
        {true, 12, nullptr, nullptr},
        {true, 3, "Thanks %s%n on %d (100%%)", "Thanks %s%n on 3 (100%)"},
    };
    for (const Case& c : cases) {
        eng::Director::destroyInstance();
        // The case with its own text stands last in the table, because useMessage changes the
        // search paths and this loop does not set them back. packMessage() reads through the same
        // paths.
        if (c.text) {
            useMessage(c.text);
        }
        // Written for both values, so the store can live on from case to case.
        store()->setBoolForKey("show_ending", c.shown);
        GameManager::getInstance()->stage = c.stage;
        board();
        // The message stands where the count of cleared photos stands before the ending.
        EXPECT_EQ(
            runningLayer()->layoutRoot->getChildByName(StageSelectScene::kCountName) == nullptr,
            c.shown);
        if (!c.shown) {
            EXPECT_EQ(message(), nullptr);
            continue;
        }
        ASSERT_NE(message(), nullptr) << c.stage;
        const std::string expected =
            c.expected ? c.expected : StageText::format(packMessage(), c.stage);
        EXPECT_EQ(message()->getString(), expected);
        // The expected text comes from the same formatter as the board's, so this separately makes
        // sure that the stage number really is in it, but only where the text has a place for it.
        if ((c.text ? std::string(c.text) : packMessage()).find("%d") != std::string::npos) {
            EXPECT_NE(expected.find(std::to_string(c.stage)), std::string::npos) << expected;
        }
        // With the anchor at the middle of its top edge, the text hangs down from y = 406 and is
        // centred on the 640 wide design.
        EXPECT_EQ(message()->getPosition(), eng::Vec2(320, 1136 - 730));
        EXPECT_EQ(message()->getAnchorPoint(), eng::Vec2(0.5f, 1));
        EXPECT_EQ(message()->getMaxLineWidth(), 640 - 50);
        EXPECT_EQ(message()->getAlignment(), eng::TextHAlignment::CENTER);
        EXPECT_GT(message()->getLineCount(), 0);
    }
}

TEST_F(StageSelectSceneTest, TheBoardsTutorialComesOnceAfterTheTutorials) {
    const struct Case {
        bool tutorialEnd, seen;
        // The scenario that should be running, 0 for none. Scenario 6 is the one whose end writes
        // tutorial_stage01_end, so playing it leads to the case where it has been seen.
        int talking;
    } cases[] = {{false, false, 0}, {true, false, 6}, {true, true, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        eng::Director::destroyInstance();
        // Written directly because save() sets the board tutorial's flag to true. Both keys get a
        // value in each case, so nothing carries over.
        store()->setBoolForKey("tutorial_end", c.tutorialEnd);
        store()->setBoolForKey("tutorial_stage01_end", c.seen);
        board();
        EXPECT_EQ(talking(), c.talking) << c.tutorialEnd << c.seen;
    }
}

TEST_F(StageSelectSceneTest, TheTopButtonGoesStraightBackToTheTop) {
    // With nothing saved no tutorial talks over the board, as the first case of the test above
    // shows, so the tap reaches the button.
    board();
    tap(runningLayer()->topBtn.get());
    // Lets the change of scene finish; the director is then asked for the scene that really runs.
    seconds(0.8f);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getName(), "top");
    EXPECT_EQ(GameManager::getInstance()->sceneId, SceneId::Top);
}

}  // namespace
