// The answer grid and the judgement on the real pack: which cell a touch lands in (corners,
// seams, the edges of the grid, two window shapes), every stage's answer cells against a cell
// next to them, the answers a stage may hold, and the line a clear opens, saved with the
// clear in one flush.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/AnswerCells.h"
#include "game/scenes/AhaPicture.h"
#include "game/scenes/TimeGauge.h"
#include "game/state/GameManager.h"

namespace {

// ---- where a touch lands ----

class PlayGridTest : public PlayFixture {
protected:
    // A picture of stage 1 on a plain layer, every ended touch of a cell recorded.
    void build(float width, float height) {
        // The window has to be set before the picture is made, and one frame is run before the
        // grid is looked up and touched.
        boot(width, height);
        AhaPicture::create(*layer, 1, [this](int cell) { cells.push_back(cell); });
        frames(1);
        picture = layer->getChildByTag(AhaPicture::kTag);
    }
    // A point of the grid: x from its left edge, y down from its top edge, in units.
    eng::Vec2 gridPoint(float x, float yDown) const {
        // Node space has y going up from the bottom, so the distance from the top is taken off the
        // grid's height of 480: yDown 0.5 becomes 479.5.
        return picture->convertToWorldSpace(eng::Vec2(x, AhaPicture::kRows * 48 - yDown));
    }
    void tapGrid(float x, float yDown) { tapWorld(gridPoint(x, yDown)); }

    // Cells in the order they were touched; the grid's callback adds to it, and a test clears it
    // between touches.
    std::vector<int> cells;
    eng::Node* picture = nullptr;
};

struct Probe {
    float x, yDown;
    int cell;  // 0: no cell
};

struct WindowCase {
    const char* name;
    float width, height;
};

// Lets the test framework print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const WindowCase& c) {
    return out << c.name;
}

class PlayGridWindowTest : public PlayGridTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(PlayGridWindowTest, EachCellTakesExactlyItsSixtyFourByFortyEight) {
    build(GetParam().width, GetParam().height);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getContentSize(), eng::Size(640, 480))
        << "the grid's area, as scripts cut it";
    // Cells count from 1 along each row of ten, so a cell is 10 * row + column + 1 with both from
    // 0. The point (320.5, 240.5) is in column 5 and row 5, cell 56; a unit up and to the left,
    // (319.5, 239.5) is in column 4 and row 4, cell 45.
    const Probe probes[] = {
        // the corners of the four corner cells, half a unit inside
        {0.5f, 0.5f, 1},
        {63.5f, 0.5f, 1},
        {0.5f, 47.5f, 1},
        {63.5f, 47.5f, 1},
        {576.5f, 0.5f, 10},
        {639.5f, 0.5f, 10},
        {576.5f, 47.5f, 10},
        {639.5f, 47.5f, 10},
        {0.5f, 432.5f, 91},
        {63.5f, 432.5f, 91},
        {0.5f, 479.5f, 91},
        {63.5f, 479.5f, 91},
        {576.5f, 432.5f, 100},
        {639.5f, 432.5f, 100},
        {576.5f, 479.5f, 100},
        {639.5f, 479.5f, 100},
        // half a unit either side of the seams
        {64.5f, 0.5f, 2},
        {63.5f, 48.5f, 11},
        {64.5f, 48.5f, 12},
        {575.5f, 479.5f, 99},
        {320.5f, 240.5f, 56},
        {319.5f, 239.5f, 45},
        // just outside the grid
        {0.5f, -0.5f, 0},
        {320, -0.5f, 0},
        {0.5f, 480.5f, 0},
        {639.5f, 480.5f, 0},
        {-0.5f, 24, 0},
    };
    for (const Probe& p : probes) {
        cells.clear();
        tapGrid(p.x, p.yDown);
        // A touch outside must record nothing at all, and one inside exactly one cell, so a double
        // hit fails as well.
        const std::vector<int> expected = p.cell ? std::vector<int>{p.cell} : std::vector<int>{};
        EXPECT_EQ(cells, expected) << "at (" << p.x << ", " << p.yDown << ") down from the top";
    }
}

// Taps all hundred centres in order and compares the whole record, so a missed, doubled or swapped
// cell shows. Cell 45 has row 4 and column 4, which gives the point (288, 216).
TEST_P(PlayGridWindowTest, TheCentreOfEveryCellIsThatCell) {
    build(GetParam().width, GetParam().height);
    for (int cell = 1; cell <= 100; ++cell) {
        const int row = (cell - 1) / 10;
        const int column = (cell - 1) % 10;
        tapGrid(64 * column + 32.0f, 48 * row + 24.0f);
    }
    std::vector<int> all(100);
    for (int i = 0; i < 100; ++i) {
        all[i] = i + 1;
    }
    EXPECT_EQ(cells, all);
}

INSTANTIATE_TEST_SUITE_P(Windows, PlayGridWindowTest,
                         ::testing::Values(WindowCase{"Phone", 640, 1136},
                                           WindowCase{"Tablet", 768, 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

// Which neighbour wins the seam is left open. What counts is that one touch never reaches two
// cells and never falls between them.
TEST_F(PlayGridTest, ATouchOnASeamGoesToOneCell) {
    build(640, 1136);  // one unit is one pixel: the seam is hit exactly
    for (const auto& [x, yDown] :
         {std::pair{64.0f, 24.0f}, std::pair{32.0f, 48.0f}, std::pair{64.0f, 48.0f}}) {
        cells.clear();
        tapGrid(x, yDown);
        EXPECT_EQ(cells.size(), 1u) << "at (" << x << ", " << yDown << ")";
    }
}

// Each cell is a 1 x 1 button scaled to 64 x 48, so its content size stays 1 x 1 and only its
// bounding box has the cell's size. At opacity 0 the buttons are invisible and still take touches.
TEST_F(PlayGridTest, EveryCellIsScaledNotResized) {
    build(640, 1136);
    int count = 0;
    for (const auto& child : picture->getChildren()) {
        if (auto* cell = dynamic_cast<eng::ui::Button*>(child.get())) {
            ++count;
            EXPECT_EQ(cell->getContentSize(), eng::Size(1, 1));
            EXPECT_EQ(cell->getBoundingBox().size, eng::Size(64, 48));
            EXPECT_EQ(cell->getOpacity(), 0);
        }
    }
    EXPECT_EQ(count, 100);
}

// A press that begins on 45 and ends on 46 counts for neither cell.
TEST_F(PlayGridTest, ATouchThatSlidesOffItsCellIsNoTap) {
    build(640, 1136);
    auto* director = eng::Director::getInstance();
    const eng::Vec2 from = pixelOf(gridPoint(4 * 64 + 32, 4 * 48 + 24));  // cell 45
    // Cell 45 spans x 256 to 320 and y 192 to 240, so (306, 222) is a real move that stays inside
    // it.
    const eng::Vec2 within = pixelOf(gridPoint(4 * 64 + 50, 4 * 48 + 30));
    const eng::Vec2 off = pixelOf(gridPoint(5 * 64 + 32, 4 * 48 + 24));  // cell 46
    director->handleTouchBegan(0, from);
    frames(1);
    director->handleTouchMoved(0, off);
    frames(1);
    director->handleTouchEnded(0, off);
    frames(1);
    EXPECT_TRUE(cells.empty());

    director->handleTouchBegan(0, from);
    frames(1);
    director->handleTouchMoved(0, within);
    frames(1);
    director->handleTouchEnded(0, within);
    frames(1);
    EXPECT_EQ(cells, std::vector<int>{45}) << "a slide inside the cell still counts";
}

// ---- the verdict in play ----

class PlayAnswerTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        seeAllTutorials();
    }
    // The answer cells of `stage` in the baked settings.
    std::vector<int> answersOf(int stage) {
        // The map is ordered by its keys, not by cell, so the cells are sorted to give every
        // caller the same order.
        std::vector<int> cells;
        const eng::ValueMap settings = Common::getSettings();
        const eng::Value& answers =
            eng::valueAtPath(settings, "stage/" + std::to_string(stage) + "/answer");
        for (const auto& [key, cell] : answers.asValueMap()) {
            cells.push_back(cell.asInt());
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    }
    static int neighbourOf(const std::vector<int>& answers) {
        return aha::test::neighbourOf(answers);
    }
    // A fresh play of `stage` up to its gauge, then a tap on `cell`: the verdict shown.
    std::optional<bool> playAndTap(int stage, int cell) {
        // An empty result means that the play never got to its gauge, or that the tap did not
        // register as exactly this cell. That way a lost tap is not taken for a lost play.
        bootPlay(stage);
        if (!untilGauge()) {
            return std::nullopt;
        }
        log.clear();
        tapCell(cell);
        if (!resultView() || tappedCells() != std::vector<int>{cell}) {
            return std::nullopt;
        }
        return resultShows("imgResult01");
    }
};

class PlayEveryStageTest : public PlayAnswerTest, public ::testing::WithParamInterface<int> {};

// Tries the losing cell first, while the stage is still uncleared, so the check that a loss saves
// nothing means something.
TEST_P(PlayEveryStageTest, ItsAnswerCellsWinAndACellBesideThemLoses) {
    const int stage = GetParam();
    const std::vector<int> answers = answersOf(stage);
    ASSERT_FALSE(answers.empty());
    const int beside = neighbourOf(answers);
    // Zero stands for no neighbour found, and the losing half would have no cell to tap.
    ASSERT_NE(beside, 0);

    EXPECT_EQ(playAndTap(stage, beside), std::optional<bool>(false)) << "cell " << beside;
    EXPECT_FALSE(store()->getBoolForKey(StoreKeys::stageClear(stage)));
    for (int cell : answers) {
        // Taken back before each answer; otherwise the flag from the answer before would satisfy
        // the check below.
        store()->setBoolForKey(StoreKeys::stageClear(stage), false);
        EXPECT_EQ(playAndTap(stage, cell), std::optional<bool>(true)) << "cell " << cell;
        EXPECT_TRUE(store()->getBoolForKey(StoreKeys::stageClear(stage))) << "cell " << cell;
    }
}

// Range leaves out its end, so this runs stages 1 to 25.
INSTANTIATE_TEST_SUITE_P(Stages, PlayEveryStageTest, ::testing::Range(1, 26));

TEST_F(PlayAnswerTest, AnEndedPlayTakesNoMoreTaps) {
    bootPlay(9);
    ASSERT_TRUE(untilGauge());
    // A finger already down on a cell when time runs out.
    auto* director = eng::Director::getInstance();
    const eng::Vec2 at = pixelOf(cellCentre(76));
    director->handleTouchBegan(0, at);
    // The limit of 200 keeps the test from running on for ever if the time-out never comes.
    for (int i = 0; i < 200 && !resultView(); ++i) {
        ASSERT_NE(nextTick(), 0);
    }
    ASSERT_NE(resultView(), nullptr);
    // Drops the sounds of the time-out itself, so whatever is heard afterwards comes from lifting
    // the finger.
    audio.clear();
    director->handleTouchEnded(0, at);
    frames(1);
    EXPECT_TRUE(effectNames().empty());
    EXPECT_FALSE(store()->getBoolForKey(StoreKeys::stageClear(9))) << "76 would have won";
}

// The tap and the time-out are brought as close together as they can be, to show that the first
// verdict takes the timer down with it.
TEST_F(PlayAnswerTest, ATapJustBeforeTheTimeOutLeavesNoTimeOut) {
    bootPlay(6);  // times out on tick 75
    ASSERT_TRUE(untilGauge());
    ASSERT_TRUE(ticks(74));
    frames(10);  // the tap below lifts in the last frame before tick 75
    ASSERT_NE(play->getTimeGauge(), nullptr);
    audio.clear();
    tapCell(1);
    // Long enough for a leftover tick to fire; it would add a second sound or a second result
    // view.
    seconds(3);
    EXPECT_EQ(effectNames(), (std::vector<std::string>{"se_tap", "se_failed"})) << "one verdict";
    int views = 0;
    for (const auto& child : play->getChildren()) {
        // The comparison adds 1 for each result view and 0 for any other child.
        views += child->getTag() == 1000;
    }
    EXPECT_EQ(views, 1);
    EXPECT_FALSE(play->isScheduled(Common::kPlayTick));
}

// Five ticks in, the picture is still changing. A right answer must already win then, bring the
// overlay to full opacity at once, remove the gauge and stop the tick.
TEST_F(PlayAnswerTest, TheTapEndsThePlayWhetherOrNotTheChangeIsComplete) {
    bootPlay(3);
    ASSERT_TRUE(untilGauge());
    ASSERT_TRUE(ticks(5));
    EXPECT_FALSE(play->isChangeFinished());
    audio.clear();
    tapCell(45);
    EXPECT_EQ(effectNames(), (std::vector<std::string>{"se_tap", "se_solved"}));
    EXPECT_EQ(play->getOverlay()->getOpacity(), 255) << "the whole change is shown";
    EXPECT_EQ(play->getChildByTag(TimeGauge::kTag), nullptr);
    EXPECT_FALSE(play->isScheduled(Common::kPlayTick));
    EXPECT_FALSE(GameManager::getInstance()->timeGaugeRunning);
    EXPECT_NE(play->getChildByTag(AhaPicture::kTag), nullptr) << "the grid stays under the view";
}

// A stage whose answers the content does not have.
class PlayWithAnswers : public PlayScene {
public:
    // Static because bootPlay() constructs the scene itself and passes only its own arguments; a
    // test has to fill this map before it boots.
    static inline eng::ValueMap answers;
    explicit PlayWithAnswers(const Args& args) : PlayScene(args) {
        // Runs after the base constructor, so it replaces the answers read from the settings
        // before the play begins.
        stageInfo["answer"] = eng::Value(answers);
    }
};

struct AnswersCase {
    const char* name;
    std::vector<std::pair<std::string, int>> answers;
    int cell;
    bool wins;
};

std::ostream& operator<<(std::ostream& out, const AnswersCase& c) {
    return out << c.name;
}

class PlayAnswersTableTest : public PlayAnswerTest,
                             public ::testing::WithParamInterface<AnswersCase> {};

TEST_P(PlayAnswersTableTest, TheKeysAreReadOneTwoThree) {
    const AnswersCase& c = GetParam();
    // The map outlives each test, so the answers of the case before have to be removed.
    PlayWithAnswers::answers.clear();
    for (const auto& [key, cell] : c.answers) {
        PlayWithAnswers::answers[key] = eng::Value(cell);
    }
    bootPlay<PlayWithAnswers>(12);
    ASSERT_TRUE(untilGauge());
    log.clear();
    tapCell(c.cell);
    ASSERT_NE(resultView(), nullptr);
    EXPECT_EQ(resultShows("imgResult01"), c.wins);
    const auto said = [&](const char* line) {
        return std::find(log.lines().begin(), log.lines().end(), line) != log.lines().end();
    };
    // Exactly one of the two lines must be logged, and it must agree with the view shown.
    EXPECT_EQ(said("success"), c.wins);
    EXPECT_EQ(said("lose"), !c.wins);
}

// A stage without answers loses on every cell tried, including the first and the last. The order
// in which two answers are given makes no difference, and 44 beside 45 and 46 still loses. Cells
// 100 and 11 cover the end of the grid and the start of its second row.
INSTANTIATE_TEST_SUITE_P(
    Answers, PlayAnswersTableTest,
    ::testing::Values(AnswersCase{"NoneTopLeft", {}, 1, false},
                      AnswersCase{"NoneMiddle", {}, 45, false},
                      AnswersCase{"NoneBottomRight", {}, 100, false},
                      AnswersCase{"TwoFirst", {{"1", 45}, {"2", 46}}, 45, true},
                      AnswersCase{"TwoSecond", {{"2", 46}, {"1", 45}}, 46, true},
                      AnswersCase{"TwoBeside", {{"1", 45}, {"2", 46}}, 44, false},
                      AnswersCase{"BottomRight", {{"1", 100}}, 100, true},
                      AnswersCase{"SecondRowFirst", {{"1", 11}}, 11, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the line a clear opens ----

struct LineCase {
    const char* name;
    int stage;
    std::vector<int> cleared;    // before the play
    std::vector<int> openLines;  // before the play, besides line 0
    std::vector<int> openAfter;  // every line index open afterwards, besides line 0
    std::string event;           // the opening's analytics event, "" for none
    bool alreadyOpen;            // "解放済み" logged
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << c.name;
}

class PlayLineTest : public PlayAnswerTest, public ::testing::WithParamInterface<LineCase> {};

// Seeds the store, wins one play and checks four things: which lines are open, the order of the
// writes, the analytics event and the log.
TEST_P(PlayLineTest, FourClearsOfALineOpenTheNext) {
    const LineCase& c = GetParam();
    for (int s : c.cleared) {
        store()->setBoolForKey(StoreKeys::stageClear(s), true);
    }
    for (int line : c.openLines) {
        store()->setBoolForKey(StoreKeys::stageReleaseLine(line), true);
    }
    // Makes the seeded flags durable before the observers are set, so neither they nor their flush
    // get into the record.
    store()->flush();
    bootPlay(c.stage);
    ASSERT_TRUE(untilGauge());

    std::vector<std::string> writes;  // progress keys written, and "flush"
    store()->setWriteObserver([&](const std::string& key, const auto&) {
        // Only keys that begin with "stage_" are kept, which leaves out other writes the verdict
        // may cause.
        if (key.rfind("stage_", 0) == 0) {
            writes.push_back(key);
        }
    });
    store()->setFlushObserver([&] { writes.push_back("flush"); });
    log.clear();
    bridge.clear();
    tapCell(answersOf(c.stage).front());
    // Both observers write to a local vector by reference, so they are removed before the first
    // fatal assertion that could leave the function.
    store()->setWriteObserver(nullptr);
    store()->setFlushObserver(nullptr);

    ASSERT_TRUE(resultShows("imgResult01"));
    EXPECT_TRUE(store()->getBoolForKey(StoreKeys::stageClear(c.stage)));
    std::vector<int> open;
    for (int line = 1; line <= 4; ++line) {
        if (store()->getBoolForKey(StoreKeys::stageReleaseLine(line))) {
            open.push_back(line);
        }
    }
    EXPECT_EQ(open, c.openAfter);

    // The clear, and the line it opens, then one flush for both.
    std::vector<std::string> expected = {StoreKeys::stageClear(c.stage)};
    const bool opens = !c.event.empty();
    if (opens) {
        // Integer division finds the line after the stage's own: stage 7 gives 11 / 5 = 2, stage 3
        // gives 7 / 5 = 1 and stage 19 gives 23 / 5 = 4.
        expected.push_back(StoreKeys::stageReleaseLine((c.stage + 4) / 5));
    }
    expected.push_back("flush");
    // The slice compared runs from the clear up to and including the first flush after it. A line
    // flag written only after that flush would be missing here, so the test holds the two writes
    // to one flush.
    const auto clear = std::find(writes.begin(), writes.end(), expected.front());
    const auto flush = std::find(clear, writes.end(), "flush");
    // Steps past the flush to include it, but only if one was found; the end iterator must not be
    // moved on.
    EXPECT_EQ(std::vector<std::string>(clear, flush + (flush != writes.end())), expected);

    std::vector<std::string> lineEvents;
    for (const auto& e : events()) {
        if (e.rfind("開放/", 0) == 0) {
            lineEvents.push_back(e);
        }
    }
    // The whole list is compared, so an opening reported twice fails just like one not reported.
    EXPECT_EQ(lineEvents, opens ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    const bool saidOpen =
        std::find(log.lines().begin(), log.lines().end(), "解放済み") != log.lines().end();
    EXPECT_EQ(saidOpen, c.alreadyOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PlayLineTest,
    ::testing::Values(
        LineCase{"FourthClearOfLineOne", 7, {6, 8, 9}, {}, {2}, "開放/通常開放/扉2", false},
        LineCase{"FifthClearOfAnOpenLine", 10, {6, 7, 8, 9}, {2}, {2}, "", true},
        LineCase{"ThirdClearOpensNothing", 7, {6, 8}, {}, {}, "", false},
        LineCase{"FourthClearOfLineZero", 3, {1, 2, 5}, {}, {1}, "開放/通常開放/扉1", false},
        LineCase{"FourthClearOfLineThree",
                 19,
                 {16, 17, 20},
                 {1, 2, 3},
                 {1, 2, 3, 4},
                 "開放/通常開放/扉4",
                 false},
        LineCase{"AgainOnAClearedStage", 7, {6, 7, 8}, {}, {}, "", false},
        LineCase{
            "TheLastLineOpensNothing", 22, {21, 23, 24}, {1, 2, 3, 4}, {1, 2, 3, 4}, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
