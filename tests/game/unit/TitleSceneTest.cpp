// The title collection on the real pack: the list lit by the cleared lines, the detail's two
// pages and its buttons, the navigator's remarks, sharing from the detail, the commentary.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenuFixture.h"
#include "engine/base/Random.h"
#include "engine/events/NotificationCenter.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/scenes/Sharing.h"
#include "game/scenes/TitleScene.h"

namespace {

// Boots the title scene over stage flags written to the store, then works it through taps and
// reads back widgets, sounds, host calls and the store. The flags are set before each boot, and a
// title has to be opened before anything can be looked up in its detail, whose root is null while
// it is closed. Many tests go on to the second page, where the navigator and the way back to the
// list are. The recorded sounds and calls are shared by a whole test, so they are cleared just
// before the step being checked.
class TitleSceneTest : public MenuFixture {
protected:
    // The cast is unchecked, so it holds only after a boot of TitleScene has succeeded.
    TitleScene* titles() { return static_cast<TitleScene*>(layer); }
    TitleDetail& detail() { return titles()->detail(); }
    void clearLine(int n) {
        for (int s = 5 * n - 4; s <= 5 * n; ++s) {
            store()->setBoolForKey("stage_clear" + std::to_string(s), true);
        }
    }
    eng::ui::Widget* inDetail(const std::string& name) {
        // The search starts at the detail's root, so a widget pointer from here belongs to that
        // one opening and must be looked up again after the detail is closed.
        return eng::ui::Helper::find<eng::ui::Widget>(detail().root(), name);
    }
    std::string setting(const std::string& path) {
        return eng::valueAtPath(layer->settings, path).asString();
    }
    // Title n opened from the list.
    void openTitle(int n) {
        // Line n must have been cleared before the boot; otherwise the button is disabled and no
        // detail opens.
        tap(titles()->titleButton(n));
        seconds(0.2f);  // the fade-in
        ASSERT_NE(detail().root(), nullptr);
    }
    // Works from the first page only, since btnNext is hidden on the second.
    void toSecondPage() { tap(inDetail("btnNext")); }
};

TEST_F(TitleSceneTest, OnlyTheTitlesOfClearedLinesCanBeOpened) {
    struct Case {
        const char* what;
        std::vector<int> cleared;
    };
    // The gaps matter: a title depends on its own line, not on how many lines are cleared or on
    // the ones before it.
    const Case cases[] = {{"nothing cleared", {}}, {"line 3 only", {3}}, {"lines 1 and 5", {1, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 1; n <= 5; ++n) {
            for (int s = 5 * n - 4; s <= 5 * n; ++s) {
                store()->setBoolForKey("stage_clear" + std::to_string(s), false);
            }
        }
        for (int n : c.cleared) {
            clearLine(n);
        }
        ASSERT_NE(boot<TitleScene>("title"), nullptr);
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            const bool earned = std::find(c.cleared.begin(), c.cleared.end(), n) != c.cleared.end();
            eng::ui::Button* button = titles()->titleButton(n);
            EXPECT_EQ(button->isEnabled(), earned);
            EXPECT_EQ(button->isBright(), earned);
            audio.clear();
            // The disabled buttons are tapped as well, to show that they open nothing and make no
            // sound.
            tap(button);
            EXPECT_EQ(detail().root() != nullptr, earned);
            // Both arms have to be spelled as vectors because the conditional needs one common
            // type.
            EXPECT_EQ(effectIds(), earned ? (std::vector<int>{20, 24}) : std::vector<int>{});
            if (earned) {
                tap(inDetail("btnNext"));
                tap(inDetail("btnTitleList"));
                seconds(0.2f);
            }
        }
    }
}

TEST_F(TitleSceneTest, TheFirstPageShowsTheTitlesPlateMedalAndTexts) {
    // Line 3 without lines 1 and 2: the third title with its own pictures and words.
    clearLine(3);
    ASSERT_NE(boot<TitleScene>("title"), nullptr);
    openTitle(3);
    ASSERT_EQ(layer->dialogs().dialogLayer(), detail().root());
    EXPECT_EQ(detail().root()->getLocalZOrder(), TitleDetail::kZ);

    auto* frame = eng::ui::Helper::find<eng::ui::Widget>(detail().firstPage(), "imgFrame");
    const eng::Size f = frame->getContentSize();
    auto* cache = eng::SpriteFrameCache::getInstance();
    // Filled in child order, so the indexed checks below also fix the order in which the pictures
    // and labels were added to the frame.
    std::vector<std::pair<std::string, eng::Vec2>> pictures;
    std::vector<const eng::Label*> labels;
    for (const auto& child : frame->getChildren()) {
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get())) {
            for (const char* name : {"syougou_03.png", "syougou_ill3.png"}) {
                // A picture is recognised by the identity of its cached frame; sprites showing
                // anything else are passed over.
                if (sprite->getSpriteFrame() == cache->getSpriteFrameByName(name)) {
                    pictures.emplace_back(name, sprite->getPosition());
                }
            }
        }
        if (auto* label = dynamic_cast<eng::Label*>(child.get())) {
            labels.push_back(label);
        }
    }
    // Asserted, not just expected, because the entries are indexed right after.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0],
              std::make_pair(std::string("syougou_03.png"), eng::Vec2(f.width / 2, f.height)));
    // Positions are in the frame's own space, measured from its centre: the illustration 100 above
    // it, the head 20 below, the detail text 60 below.
    EXPECT_EQ(pictures[1], std::make_pair(std::string("syougou_ill3.png"),
                                          eng::Vec2(f.width / 2, f.height / 2 + 100)));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), setting("title/3/head"));
    EXPECT_EQ(labels[0]->getColor(), eng::Color3B(255, 0, 0));
    EXPECT_EQ(labels[0]->getPosition(), eng::Vec2(f.width / 2, f.height / 2 - 20));
    EXPECT_FLOAT_EQ(labels[0]->getScale(), 1.0f);
    EXPECT_EQ(labels[1]->getString(), setting("title/3/detail"));
    EXPECT_EQ(labels[1]->getPosition(), eng::Vec2(f.width / 2, f.height / 2 - 60));
    // 20 / 25 = 0.8, against 1.0 for the head.
    EXPECT_FLOAT_EQ(labels[1]->getScale(), 20.0f / 25);
}

TEST_F(TitleSceneTest, NextAndPrevTurnThePagesAndTheNavigatorStandsByTheSecond) {
    clearLine(1);
    ASSERT_NE(boot<TitleScene>("title"), nullptr);
    openTitle(1);
    auto* prev = inDetail("btnPrev");
    auto* next = inDetail("btnNext");
    struct Look {
        bool first, second, prevShown, prevOn, nextShown, nextOn, navigator;
        // The defaulted comparison covers every field, so one EXPECT_EQ checks the whole state at
        // once.
        bool operator==(const Look&) const = default;
    };
    // Reads the live widgets at each call. It holds the two button pointers, so it may only be
    // used while this detail is open.
    auto look = [&] {
        return Look{detail().firstPage()->isVisible(),
                    detail().secondPage()->isVisible(),
                    prev->isVisible(),
                    prev->isEnabled(),
                    next->isVisible(),
                    next->isEnabled(),
                    detail().navigator()->isVisible()};
    };
    // Values follow the field order of Look. As first opened, prev is hidden yet still enabled;
    // after a turn there and back it is hidden and disabled, which is the one difference between
    // firstPage and backAgain.
    const Look firstPage{true, false, false, true, true, true, false};
    const Look secondPage{false, true, true, true, false, false, true};
    const Look backAgain{true, false, false, false, true, true, false};
    EXPECT_EQ(look(), firstPage) << "as the layout opens it";
    EXPECT_FLOAT_EQ(prev->getScale(), 1.2f);
    EXPECT_FLOAT_EQ(next->getScale(), 1.2f);

    audio.clear();
    tap(next);
    EXPECT_EQ(look(), secondPage);
    tap(prev);
    EXPECT_EQ(look(), backAgain);
    // One sound for each of the two page turns.
    EXPECT_EQ(effectIds(), (std::vector<int>{20, 20}));

    // Back to the list: the detail fades away and the list takes touches again.
    tap(next);
    audio.clear();
    tap(inDetail("btnTitleList"));
    EXPECT_EQ(effectIds(), std::vector<int>{20});
    // The root becomes null only once the fade-out has run, so this wait must come before the
    // check.
    seconds(0.2f);
    EXPECT_EQ(detail().root(), nullptr);
    tap(titles()->titleButton(1));
    EXPECT_NE(detail().root(), nullptr) << "a new detail";
}

TEST_F(TitleSceneTest, TheDetailsTopButtonLeavesAtOnce) {
    clearLine(2);
    ASSERT_NE(boot<TitleScene>("title"), nullptr);
    openTitle(2);
    toSecondPage();
    audio.clear();
    tap(inDetail("btnTop"));
    EXPECT_EQ(effectIds(), std::vector<int>{20});
    EXPECT_EQ(sceneReached(), "top");
}

TEST_F(TitleSceneTest, TheDetailHangsLowerOnAShortWindowWithItsPageButtonsOnScreen) {
    clearLine(1);
    // The layout as authored, read once and never attached to a scene, gives the reference
    // position for all three heights.
    auto authored = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/TitleDetail.json");
    for (float height : {1136.0f, 960.0f, 1386.0f}) {
        SCOPED_TRACE(height);
        ASSERT_NE(boot<TitleScene>("title", 640, height), nullptr);
        openTitle(1);
        // The shift is 1136 - height: a 960 window puts the root 176 lower, a 1386 window 250
        // higher, and the design height leaves it in place.
        EXPECT_FLOAT_EQ(detail().root()->getPositionY(),
                        authored->getPositionY() - (1136 - height));
        // Without the page buttons there is no way out of the first page.
        for (const char* name : {"btnNext", "btnPrev"}) {
            SCOPED_TRACE(name);
            eng::Node* button = inDetail(name);
            const eng::Size size = button->getContentSize();
            // The content size is unscaled, so the button's own corners are converted to world
            // space, which takes in its scale and its parents' offsets.
            const float bottom = button->convertToWorldSpace(eng::Vec2(0, 0)).y;
            const float top = button->convertToWorldSpace(eng::Vec2(0, size.height)).y;
            EXPECT_GE(bottom, 0);
            EXPECT_LE(top, height);
        }
        // Visibility alone would not prove the button usable, so the page is really turned by a
        // tap.
        toSecondPage();
        EXPECT_TRUE(detail().secondPage()->isVisible());
    }
}

TEST_F(TitleSceneTest, TheNavigatorStandsAtTheDetailsTopAndHerCatcherCoversWhatSheDraws) {
    clearLine(1);
    for (float height : {1136.0f, 960.0f, 1422.0f}) {
        SCOPED_TRACE(height);
        ASSERT_NE(boot<TitleScene>("title", 640, height), nullptr);
        openTitle(1);
        toSecondPage();
        eng::Armature* navi = detail().navigator();
        ASSERT_NE(navi, nullptr);
        const eng::Rect drawn = worldBox(navi);
        // Her top at the window's top edge, as on the design window, never above it.
        EXPECT_NEAR(drawn.maxY(), height, 0.01f);
        // The catcher is found by type, as the button among the navigator's direct children.
        eng::Node* catcher = nullptr;
        for (const auto& child : navi->getChildren()) {
            if (dynamic_cast<eng::ui::Button*>(child.get())) {
                catcher = child.get();
            }
        }
        ASSERT_NE(catcher, nullptr);
        const eng::Rect taps = worldBox(catcher);
        // All four edges are compared both ways, so a catcher larger than the drawing fails just
        // like one that is too small.
        EXPECT_NEAR(taps.minX(), drawn.minX(), 0.01f);
        EXPECT_NEAR(taps.maxX(), drawn.maxX(), 0.01f);
        EXPECT_NEAR(taps.minY(), drawn.minY(), 0.01f);
        EXPECT_NEAR(taps.maxY(), drawn.maxY(), 0.01f);
        // Her head, where the renderer draws it, is inside what the catcher takes.
        eng::Bone* head = navi->getBone("head");
        ASSERT_NE(head, nullptr);
        const eng::Size size = head->getContentSize();
        // The right-hand transform applies first: the centre goes from the bone's space to the
        // armature's, and from there to the world.
        const eng::Vec2 centre =
            (navi->getNodeToWorldTransform() * head->getNodeToArmatureTransform())
                .apply(eng::Vec2(size.width / 2, size.height / 2));
        EXPECT_TRUE(taps.containsPoint(centre)) << centre.x << ", " << centre.y;
        // The dim reaches the bottom edge.
        auto* fill = eng::ui::Helper::find<eng::Node>(detail().root(), "fillBelow");
        // The fill may be absent; then the root itself has to reach the bottom edge.
        EXPECT_LE(fill ? worldBox(fill).minY() : worldBox(detail().root()).minY(), 0.01f);
        // The way back to the first page keeps clear of the row of buttons above it.
        const eng::Rect back = worldBox(inDetail("btnPrev"));
        for (const char* name : {"btnTitleList", "btnTop"}) {
            // Upward is positive, so the back button's top must not pass the bottom of either
            // button in the row.
            EXPECT_LE(back.maxY(), worldBox(inDetail(name)).minY() + 0.01f) << name;
        }
    }
}

TEST_F(TitleSceneTest, ATapOnTheNavigatorDrawsAnotherRemark) {
    clearLine(4);
    ASSERT_NE(boot<TitleScene>("title"), nullptr);
    // The remarks follow the shared random stream: replayed here from the same seed.
    eng::Random::shared().seed(2024);
    eng::Random replay(2024);
    auto nextRemark = [&] {
        // The low four bits give 0 to 15, and adding 1 gives texts 1 to 16: low bits of 9 pick
        // title/text/10. Each call advances the replay by one number, so it must be called exactly
        // once per remark.
        return setting("title/text/" + std::to_string((replay.nextU32() & 15) + 1));
    };
    openTitle(4);
    eng::Label* remark = detail().remark();
    ASSERT_NE(remark, nullptr);
    // Opening the detail uses up the first number, before any tap. Another draw from the shared
    // stream in between would shift every later comparison.
    EXPECT_EQ(remark->getString(), nextRemark());
    EXPECT_EQ(remark->getTag(), TitleDetail::kRemarkTag);
    EXPECT_EQ(remark->getLocalZOrder(), TitleDetail::kRemarkZ);

    // The navigator is visible only on the second page, so the taps have to happen there.
    toSecondPage();
    eng::Node* catcher = nullptr;  // the one button on her
    for (const auto& child : detail().navigator()->getChildren()) {
        if (dynamic_cast<eng::ui::Button*>(child.get())) {
            catcher = child.get();
        }
    }
    ASSERT_NE(catcher, nullptr);
    for (int i = 0; i < 6; ++i) {
        audio.clear();
        tap(catcher);
        EXPECT_EQ(detail().remark(), remark) << "the same label, a new text";
        // Only the drawn number decides, so the same text twice in a row is accepted if the stream
        // gives it.
        EXPECT_EQ(remark->getString(), nextRemark()) << "tap " << i;
        EXPECT_TRUE(effectIds().empty()) << "no sound";
    }
}

TEST_F(TitleSceneTest, SharingFromTheDetailUsesTheTopPictureAndEarnsNothing) {
    clearLine(5);
    // A known balance other than zero, so that both a reward and a reset would show at the end.
    store()->setIntegerForKey("point", 2);
    ASSERT_NE(boot<TitleScene>("title"), nullptr);
    openTitle(5);
    toSecondPage();
    tap(inDetail("btnTwitter"));
    eng::ui::Widget* share = dialogNamed("DialogShare");
    ASSERT_NE(share, nullptr);
    seconds(0.2f);
    EXPECT_EQ(eng::ui::Helper::find<eng::ui::Widget>(share, "share_hint"), nullptr) << "no hint";
    log.clear();
    tap(eng::ui::Helper::find<eng::ui::Widget>(share, "btnShare"));
    const auto shares = hostCalls("showShareDialogJava");
    ASSERT_EQ(shares.size(), 1u);
    // The picture handed to the host is the top scene's, whichever title the detail shows.
    EXPECT_EQ(shares[0].at(2).asString(), "twitter/top.jpg");

    posts.clear();
    // Called directly in place of the host reporting that the share is done; the wait after it
    // leaves time for a reward or its notice to turn up.
    Common::postShareCallBack();
    seconds(1.2f);
    EXPECT_EQ(store()->getIntegerForKey("point"), 2);
    EXPECT_TRUE(posts.empty()) << "no reward notice";

    // The share dialog is closed, and its fade waited out, before the detail's own buttons are
    // used again.
    tap(eng::ui::Helper::find<eng::ui::Widget>(share, "btnClose"));
    seconds(0.2f);
    tap(inDetail("btnReview"));
    EXPECT_NE(dialogNamed("DialogReview"), nullptr);
}

TEST_F(TitleSceneTest, TheTitleCommentaryRunsOnceAfterTheMainTutorial) {
    struct Case {
        bool tutorialEnd, seen;
        int scenario;
    };
    // Scenario 10 starts only with the main tutorial finished and the title's own flag still
    // unset; 0 means that none is running.
    const Case cases[] = {{false, false, 0}, {true, false, 10}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tutorialEnd << c.seen);
        // Both flags are written in every round, because the store carries over from the previous
        // case.
        store()->setBoolForKey("tutorial_end", c.tutorialEnd);
        store()->setBoolForKey("tutorial_title_end", c.seen);
        ASSERT_NE(boot<TitleScene>("title"), nullptr);
        EXPECT_EQ(layer->scenario().scenarioNumber(), c.scenario);
    }
}

TEST_F(TitleSceneTest, TheListsTopButtonAndReplaceTopEachLeaveOnce) {
    ASSERT_NE(boot<TitleScene>("title"), nullptr);
    audio.clear();
    tap(layer->topBtn.get());
    EXPECT_EQ(effectIds(), std::vector<int>{20});
    EXPECT_EQ(sceneReached(), "top");

    // Registered twice for the name, by Common and by the scene: one new top scene.
    ASSERT_NE(boot<TitleScene>("title"), nullptr);
    // Host calls made during the boot are dropped, so the count below covers only what the
    // notification causes.
    clearHostCalls();
    eng::NotificationCenter::getInstance()->postNotification("replace_top");
    EXPECT_EQ(sceneReached(), "top");
    const auto views = hostCalls("trackView");
    // The view count is what tells one new scene from two: sceneReached would name the top scene
    // either way.
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].at(0).asString(), "トップ画面");
}

}  // namespace
