// The key shop on the real pack (door prices 3, 5, 7 and 9): the point count, the doors closed
// and open, the question, the purchase and the shortage, and what reaches the store.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenuFixture.h"
#include "engine/events/NotificationCenter.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Helper.h"
#include "game/scenes/ShopScene.h"
#include "game/scenes/StageCell.h"
#include "game/scenes/StageSelectScene.h"
#include "game/scenes/StageText.h"
#include "game/state/GameManager.h"

namespace {

// A shop whose door prices the test sets, for prices the pack does not have.
class PricedShop : public ShopScene {
public:
    // Static because the constructor reads it and createScene is given only a name; it must be set
    // before the scene is built.
    static inline int price = 0;
    PricedShop() {
        for (int k = 1; k <= kDoors; ++k) {
            // The base class is already constructed when this body runs, so the value written here
            // replaces the price of the door instead of being overwritten by it.
            settings["door"].asValueMap()[std::to_string(k)].asValueMap()["need"] =
                eng::Value(price);
        }
    }
};

// One drawn digit. The defaulted comparison takes the floats exactly, without a tolerance, so
// expected places must be worked out with the same arithmetic as the drawn ones.
struct Digit {
    std::string frame;
    float x, y;
    bool operator==(const Digit&) const = default;
};

// GoogleTest prints a value through its operator<<, so a failed comparison shows frames and places
// rather than raw bytes.
std::ostream& operator<<(std::ostream& out, const Digit& d) {
    return out << d.frame << " at (" << d.x << ", " << d.y << ")";
}

// Drives the shop through taps and reads the result from the digit sprites, the dialog text, the
// recorded sounds and host calls, and the journal of store writes. Many tests clear those records
// just before the step they check, so that building the shop or opening the question is not
// counted.
class ShopSceneTest : public MenuFixture {
protected:
    // The cast is unchecked: it holds only while the booted layer is a ShopScene, not after a test
    // has gone on to the stage board.
    ShopScene* shop() { return static_cast<ShopScene*>(layer); }
    ShopScene* bootShop() { return boot<ShopScene>("shop"); }

    // The digit sprites under `parent`, in the order they were added, by frame ("key_3.png").
    std::vector<Digit> digits(eng::Node* parent, const std::string& prefix) {
        auto* cache = eng::SpriteFrameCache::getInstance();
        std::vector<Digit> found;
        for (const auto& child : parent->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
            if (!sprite) {
                continue;
            }
            for (int d = 0; d <= 9; ++d) {
                const std::string frame = prefix + std::to_string(d) + ".png";
                // A sprite is recognised by comparing its frame with the one the cache gives for
                // each digit's name. Children that are no sprites, or show some other picture, are
                // left out.
                if (sprite->getSpriteFrame() == cache->getSpriteFrameByName(frame)) {
                    found.push_back({frame, sprite->getPositionX(), sprite->getPositionY()});
                }
            }
        }
        return found;
    }
    std::vector<Digit> pointDigits() { return digits(shop()->pointPanelButton(), "key_"); }
    std::vector<Digit> priceDigits(int k) { return digits(shop()->door(k), "doa_"); }
    // The price digits of door k as they should be, units first at the door's price place.
    std::vector<Digit> priceOf(int k, std::vector<int> unitsFirst) {
        const eng::Size size = shop()->door(k)->getContentSize();
        std::vector<Digit> expected;
        for (size_t i = 0; i < unitsFirst.size(); ++i) {
            // A price of 120 is passed as {0, 2, 1}: the 0 stands at width - 75, the 2 at width -
            // 95 and the 1 at width - 115.
            expected.push_back({"doa_" + std::to_string(unitsFirst[i]) + ".png",
                                size.width - 75 - 20.0f * static_cast<float>(i),
                                size.height / 2 - 10});
        }
        return expected;
    }
    std::string setting(const std::string& path) {
        return eng::valueAtPath(layer->settings, path).asString();
    }
    // Both are needed: a door that only ignores taps but is drawn bright does not count as open.
    bool isOpenLook(eng::ui::Button* door) { return !door->isEnabled() && !door->isBright(); }
    // A tap on door k, then on yes.
    void buy(int k) {
        // The order matters: the yes button belongs to the question that the tap on the door
        // brings up.
        tap(shop()->door(k));
        tap(layer->dialogs().yesButton());
    }
};

TEST_F(ShopSceneTest, ThePointCountIsDrawnUnitsFirstTwentyUnitsADigit) {
    struct Case {
        int points;
        std::vector<std::string> frames;  // units first
    };
    // The edges are 0, which still draws one digit, 40, whose zero in the units must not be
    // dropped, and a negative count, which draws none.
    const Case cases[] = {
        {123, {"key_3.png", "key_2.png", "key_1.png"}},
        {0, {"key_0.png"}},
        {7, {"key_7.png"}},
        {40, {"key_0.png", "key_4.png"}},
        {-3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // The points are stored before the shop is booted, as the panel is drawn from the store
        // while the scene is built.
        store()->setIntegerForKey("point", c.points);
        ASSERT_NE(bootShop(), nullptr);
        const eng::Size size = shop()->pointPanelButton()->getContentSize();
        std::vector<Digit> expected;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // For 123 the 3 stands at width - 50, the 2 at width - 70 and the 1 at width - 90.
            expected.push_back(
                {c.frames[i], size.width - 50 - 20.0f * static_cast<float>(i), size.height / 2});
        }
        EXPECT_EQ(pointDigits(), expected);
        EXPECT_FALSE(shop()->pointPanelButton()->isEnabled()) << "a panel, not a button";
    }
}

TEST_F(ShopSceneTest, ClosedDoorsShowTheirPriceAndOpenOnesAreDimmedWithout) {
    // Line 3 opened by clearing stages of line 2.
    store()->setBoolForKey("stage_release_line3", true);
    ASSERT_NE(bootShop(), nullptr);
    EXPECT_EQ(priceDigits(1), priceOf(1, {3}));
    EXPECT_EQ(priceDigits(2), priceOf(2, {5}));
    EXPECT_EQ(priceDigits(4), priceOf(4, {9}));
    for (int k : {1, 2, 4}) {
        EXPECT_TRUE(shop()->door(k)->isEnabled()) << k;
        EXPECT_TRUE(shop()->door(k)->isBright()) << k;
    }
    eng::ui::Button* open = shop()->door(3);
    EXPECT_TRUE(isOpenLook(open));
    EXPECT_TRUE(priceDigits(3).empty());
    // In a shop built with the door already open the key mark is still there but hidden. A door
    // opened while the shop is on screen loses its children instead, as the purchase test checks.
    EXPECT_FALSE(eng::ui::Helper::find<eng::ui::Widget>(open, "imgUseKey")->isVisible());
    EXPECT_FALSE(eng::ui::Helper::find<eng::ui::Widget>(layer, "btnReward")->isVisible());
}

TEST_F(ShopSceneTest, PricesOfTwoOrMoreDigitsStepLeftFromTheUnits) {
    PricedShop::price = 120;
    // boot() is not used here, so the scene id and the fixture's layer are set by hand;
    // priceDigits finds the door through that layer.
    GameManager::getInstance()->sceneId = 4;
    auto built = Common::createScene<PricedShop>("shop");
    layer = static_cast<Common*>(built->getChildren().front().get());
    EXPECT_EQ(priceDigits(1), priceOf(1, {0, 2, 1}));
}

TEST_F(ShopSceneTest, YesPaysAndOpensTheLineOrSaysThePointsDoNotSuffice) {
    struct Case {
        int points;
        bool opens;
        std::vector<std::string> shownAfter;
    };
    // Door 2 costs 5.
    const Case cases[] = {
        {7, true, {"key_2.png"}},
        {5, true, {"key_0.png"}},
        {3, false, {"key_3.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        store()->setIntegerForKey("point", c.points);
        // The cases share one store, so the line opened by the case before has to be closed again.
        store()->setBoolForKey("stage_release_line2", false);
        ASSERT_NE(bootShop(), nullptr);
        audio.clear();
        tap(shop()->door(2));
        // 20 is the tap on the door and 24 comes with the dialog; 24 is heard again below when the
        // answer's dialog replaces the question.
        EXPECT_EQ(effectIds(), (std::vector<int>{20, 24}));
        EXPECT_EQ(shop()->selectedDoor(), 2);
        // The price and the points as the store has them when the question shows.
        EXPECT_EQ(dialogText(), StageText::format(setting("dialog/use_key"), {5, c.points}));
        EXPECT_NE(dialogText().find(std::to_string(c.points)), std::string::npos);
        // Kept only to compare addresses: the question may be gone by the time the pointer is used
        // below.
        eng::ui::Widget* question = layer->dialogs().dialogLayer();

        audio.clear();
        clearJournal();
        posts.clear();
        clearHostCalls();
        tap(layer->dialogs().yesButton());
        EXPECT_EQ(posts, std::vector<std::string>{"key_purchase"});
        // The answer is a new dialog, and the count of one shows that the question did not stay on
        // beside it to fade out, as it may after a no.
        EXPECT_NE(layer->dialogs().dialogLayer(), question);
        EXPECT_EQ(std::count_if(layer->getChildren().begin(), layer->getChildren().end(),
                                [](const eng::NodePtr& n) { return n->getName() == "Dialog"; }),
                  1)
            << "the question went at once";
        std::vector<int> sounds = effectIds();
        // Every 20 is removed, which leaves the sound of the outcome, 25 for a purchase or 21 for
        // a shortage, followed by the dialog's 24.
        std::erase(sounds, 20);  // yes
        eng::ui::Button* door = shop()->door(2);
        if (c.opens) {
            EXPECT_EQ(sounds, (std::vector<int>{25, 24}));
            EXPECT_EQ(dialogText(), setting("dialog/door_release"));
            // Paid and opened in one group, made durable by one flush.
            EXPECT_EQ(journal, (std::vector<std::string>{"point=" + std::to_string(c.points - 5),
                                                         "stage_release_line2=1", "flush"}));
            EXPECT_TRUE(isOpenLook(door));
            EXPECT_TRUE(door->getChildren().empty()) << "price and mark removed";
            const auto events = hostCalls("trackEvent");
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0], (eng::ValueVector{eng::Value("開放"), eng::Value("鍵開放"),
                                                   eng::Value("扉2")}));
        } else {
            EXPECT_EQ(sounds, (std::vector<int>{21, 24}));
            // With 3 points and a price of 5 the text is filled with 2.
            EXPECT_EQ(dialogText(), StageText::format(setting("dialog/key_shortage"), 5 - c.points))
                << "how many points are missing";
            EXPECT_TRUE(journal.empty());
            EXPECT_TRUE(door->isEnabled());
            EXPECT_EQ(priceDigits(2), priceOf(2, {5}));
            EXPECT_TRUE(hostCalls("trackEvent").empty());
        }
        EXPECT_EQ(store()->getIntegerForKey("point"), c.opens ? c.points - 5 : c.points);
        EXPECT_EQ(store()->getBoolForKey("stage_release_line2"), c.opens);
        std::vector<Digit> shown = pointDigits();
        // The size check guards the index below and also catches old digits left on the panel when
        // the new count is drawn. Places are not compared again here.
        ASSERT_EQ(shown.size(), c.shownAfter.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].frame, c.shownAfter[i]);
        }
    }
}

TEST_F(ShopSceneTest, ALineBoughtIsOpenOnTheBoardsNextVisit) {
    // After every tutorial, so that no commentary covers the shop or the board.
    for (const char* flag : {"tutorial_end", "tutorial_keystore_end", "tutorial_stage01_end"}) {
        store()->setBoolForKey(flag, true);
    }
    store()->setBoolForKey("stage_release_line0", true);  // as every start does
    store()->setIntegerForKey("point", 7);
    ASSERT_NE(bootShop(), nullptr);
    buy(2);
    ASSERT_TRUE(store()->getBoolForKey("stage_release_line2"));

    ASSERT_NE(boot<StageSelectScene>("stage_select"), nullptr);
    std::vector<bool> enabled;  // stage 1 first
    for (const auto& child : layer->layoutRoot->getChildren()) {
        // The cells are picked out by tag from among the other children, and their order gives the
        // stage: index 0 is stage 1.
        if (child->getTag() == StageCell::kTag) {
            enabled.push_back(StageCell::buttonOf(child.get())->isEnabled());
        }
    }
    ASSERT_EQ(enabled.size(), 25u);
    for (int stage = 1; stage <= 25; ++stage) {
        const bool open = stage <= 5 || (stage >= 11 && stage <= 15);
        EXPECT_EQ(enabled[stage - 1], open) << "stage " << stage;
    }
}

TEST_F(ShopSceneTest, NoPostsNothingAndYesActsOnTheDoorTappedLast) {
    store()->setIntegerForKey("point", 20);
    ASSERT_NE(bootShop(), nullptr);
    tap(shop()->door(4));
    clearJournal();
    posts.clear();
    audio.clear();
    tap(layer->dialogs().noButton());
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(effectIds(), std::vector<int>{21});
    // After a no the dialog stays for its fade, so it is looked for only once 0.2 s have passed.
    seconds(0.2f);
    EXPECT_EQ(layer->dialogs().dialogLayer(), nullptr) << "closed after its fade";
    EXPECT_TRUE(shop()->door(4)->isEnabled());
    EXPECT_TRUE(journal.empty());

    buy(1);
    EXPECT_TRUE(store()->getBoolForKey("stage_release_line1"));
    EXPECT_FALSE(store()->getBoolForKey("stage_release_line4"));
    // Door 1 costs 3, so 20 points become 17. Had the choice of door 4 from the refused question
    // stuck, its price of 9 would have left 11.
    EXPECT_EQ(store()->getIntegerForKey("point"), 17);
    EXPECT_TRUE(isOpenLook(shop()->door(1)));
    EXPECT_FALSE(isOpenLook(shop()->door(4)));
}

TEST_F(ShopSceneTest, AStrayPurchaseWithoutADoorChangesNothing) {
    store()->setIntegerForKey("point", 20);
    ASSERT_NE(bootShop(), nullptr);
    clearJournal();
    // This is the same notification that yes posts, sent here before any door was tapped; the
    // selection is then 0, which is no door.
    eng::NotificationCenter::getInstance()->postNotification("key_purchase");
    EXPECT_TRUE(log.contains("ShopScene: no door 0 to open; nothing bought"));
    EXPECT_TRUE(journal.empty());
}

TEST_F(ShopSceneTest, TheKeyShopTutorialRunsOnceAfterTheMainTutorial) {
    struct Case {
        bool tutorialEnd, seen;
        int scenario;
    };
    // Scenario 0 means that none runs. The shop's own, 11, needs the main tutorial done and its
    // own flag not yet set.
    const Case cases[] = {{false, false, 0}, {true, false, 11}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tutorialEnd << c.seen);
        store()->setBoolForKey("tutorial_end", c.tutorialEnd);
        store()->setBoolForKey("tutorial_keystore_end", c.seen);
        ASSERT_NE(bootShop(), nullptr);
        EXPECT_EQ(layer->scenario().scenarioNumber(), c.scenario);
    }
}

TEST_F(ShopSceneTest, TheTopButtonGoesStraightBack) {
    ASSERT_NE(bootShop(), nullptr);
    tap(layer->topBtn.get());
    // Leaving asks nothing: no dialog text is there after the tap, and the top scene is reached
    // directly.
    EXPECT_EQ(dialogText(), "");
    EXPECT_EQ(sceneReached(), "top");
}

}  // namespace
