/*
 * Boots a play scene in the test director and steps it frame by frame, so that a test can wait out
 * the countdown, tap cells and read back what happened. Both boots go through prepare, which sets
 * the window and the GameManager singleton, and then run, which keeps the scene and sets the play
 * pointer that the other helpers dereference, so a boot has to come before them. What the scene
 * did is read from its tagged children, the recording bridge's calls and the captured log.
 */
#include "PlayFixture.h"

#include <cstdio>

#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "game/ads/Orvex.h"
#include "game/app/GameApp.h"
#include "game/app/SceneFactory.h"
#include "game/platform/BuildSettings.h"
#include "game/scenes/AhaPicture.h"
#include "game/scenes/ResultView.h"
#include "game/scenes/TimeGauge.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"
#include "game/story/TextBox.h"

void PlayFixture::SetUp() {
    StoryFixture::SetUp();
    // The skip returns from here before the bridge is installed or the generator seeded; TearDown
    // still runs.
    if (!havePack()) {
        GTEST_SKIP() << "no baked pack at " << AHA_PACK_DIR;
    }
    eng::HostBridge::setShared(&bridge);
    Orvex::reset();
    // A fixed seed makes draws from the shared generator repeat from run to run.
    eng::Random::shared().seed(7);
}

void PlayFixture::TearDown() {
    // The pointer reaches into the scene's tree, so it goes before the scene is released.
    play = nullptr;
    scene.reset();
    StoryFixture::TearDown();
    // The shared bridge is a member of this fixture and must be unhooked before the fixture is
    // destroyed.
    eng::HostBridge::setShared(nullptr);
    Orvex::reset();
}

void PlayFixture::seeAllTutorials() {
    using namespace StoreKeys;
    for (const char* flag :
         {Tutorial01End, Tutorial02End, Tutorial03End, Tutorial04End, Tutorial05End, TutorialEnd,
          TutorialStage01End, TutorialStage02End, TutorialStage03End, TutorialDetailEnd}) {
        store()->setBoolForKey(flag, true);
    }
    store()->flush();
}

void PlayFixture::prepare(int stage, int origin, float width, float height) {
    setWindow(width, height);
    GameManager* game = GameManager::getInstance();
    game->stage = stage;
    game->startOrigin = origin;
    game->sceneId = SceneId::Play;
}

PlayScene& PlayFixture::run(eng::ScenePtr next) {
    scene = next;
    // The play layer has to be the scene's first child, for a factory scene as well.
    play = dynamic_cast<PlayScene*>(scene->getChildren().front().get());
    eng::Director::getInstance()->runWithScene(scene);
    frames(1);
    return *play;
}

PlayScene& PlayFixture::bootFromFactory(int stage, int origin) {
    prepare(stage, origin, 640, 1136);
    return run(SceneFactory::create("play"));
}

bool PlayFixture::untilGauge(float limit) {
    // A limit of 10 makes 600 frames. The gauge is looked for before each one and once more after
    // the last.
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
        if (play->getTimeGauge()) {
            return true;
        }
        frames(1);
    }
    return play->getTimeGauge() != nullptr;
}

int PlayFixture::nextTick() {
    eng::ProgressTimer* gauge = play->getTimeGauge();
    if (!gauge) {
        return 0;
    }
    const float before = gauge->getPercentage();
    for (int n = 1; n <= 120; ++n) {
        frames(1);
        // Fetched again after every frame, since the frame may have removed it; a vanished gauge
        // counts as a tick.
        gauge = play->getTimeGauge();
        if (!gauge || gauge->getPercentage() != before) {
            return n;
        }
    }
    return 0;
}

bool PlayFixture::ticks(int n) {
    for (int i = 0; i < n; ++i) {
        if (nextTick() == 0) {
            return false;
        }
    }
    return true;
}

eng::Vec2 PlayFixture::cellCentre(int cell) const {
    const eng::Node* picture = play->getChildByTag(AhaPicture::kTag);
    if (!picture) {
        return eng::Vec2(-1000, -1000);
    }
    // Cells run from 1 to 100 in rows of ten from the top left, while y grows upwards. Cell 45 is
    // row 4, column 4: its centre lies 4.5 tenths from the left edge and 4.5 tenths below the top.
    const int row = (cell - 1) / 10;
    const int column = (cell - 1) % 10;
    const eng::Size size = picture->getContentSize();
    const eng::Vec2 inPicture((column + 0.5f) * size.width / 10,
                              size.height - (row + 0.5f) * size.height / 10);
    return picture->convertToWorldSpace(inPicture);
}

void PlayFixture::tapCell(int cell) {
    tapWorld(cellCentre(cell));
}

bool PlayFixture::scenarioShowing() const {
    return play->getChildByTag(TextBox::kOverlayTag) != nullptr;
}

bool PlayFixture::finishScenario() {
    // Away from every button: the overlay takes the touch anyway. The scenario ends on the
    // release of the last tap, one frame before this returns.
    for (int i = 0; i < 500 && play->scenario().isRunning(); ++i) {
        tapWorld(eng::Vec2(600, 20));
    }
    return !play->scenario().isRunning();
}

std::vector<std::string> PlayFixture::events() const {
    std::vector<std::string> out;
    for (const auto& call : bridge.calls()) {
        if (call.method == "trackEvent" && call.args.size() == 3) {
            out.push_back(call.args[0].asString() + "/" + call.args[1].asString() + "/" +
                          call.args[2].asString());
        }
    }
    return out;
}

std::vector<int> PlayFixture::tappedCells() const {
    std::vector<int> cells;
    for (const auto& line : log.lines()) {
        int cell = 0;
        char rest = 0;
        // The extra %c matches only if something follows the number: "Frame:45" gives 1 and is
        // kept, "Frame:45x" gives 2 and is not.
        if (std::sscanf(line.c_str(), "Frame:%d%c", &cell, &rest) == 1) {
            cells.push_back(cell);
        }
    }
    return cells;
}

eng::Node* PlayFixture::resultView() const {
    return play->getChildByTag(ResultView::kTag);
}

bool PlayFixture::resultShows(const char* widget) const {
    eng::LogCapture quiet;
    auto* node = eng::ui::Helper::find<eng::Node>(resultView(), widget);
    // A missing widget and a hidden one both give false.
    return node && node->isVisible();
}

int PlayFixture::stage() const {
    return GameManager::getInstance()->stage;
}
