// What a frame emits: drawing order through the tree, hidden and transparent nodes, cascaded
// colour and opacity, solid layers, and the director's fade overlay on top of everything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "tests/engine/nodes/SheetFixture.h"

namespace eng {
namespace {

using testing::cornersOf;
using testing::expectCorners;
using Names = std::vector<std::string>;

// Builds small node trees, visits them into a recording renderer and checks the commands that come
// out: their order, colour, quad and node. The helpers give nodes names, so an expected drawing
// order can be written as a list of names. The first tests visit a root directly through the
// fixture. The fade tests hand the same recorder to the director and run whole frames, so the
// overlay is recorded together with the scene under it.
SpritePtr sprite(const std::string& name) {
    auto s = Sprite::createWithSpriteFrameName("plain.png");
    s->setName(name);
    return s;
}

// The fixed 30 x 40 size is what the quad test below expects, and the opaque default colour makes
// a plain layer show up in the recording.
LayerColorPtr layer(const std::string& name, Color4B color = {10, 20, 30, 255}) {
    auto l = LayerColor::create(color, 30, 40);
    l->setName(name);
    return l;
}

class DrawTest : public testing::SheetFixture {
protected:
    // Clears first, so the result holds one traversal only. The identity transform makes the
    // root's position its world position. The commands stay in the recorder, so tests can go on
    // querying it after the call.
    const std::vector<DrawCommand>& visit(Node& root) {
        recorder.clear();
        root.visit(recorder, AffineTransform::identity());
        return recorder.commands();
    }
    RecordingRenderer recorder;
};

// A subtree is finished before the next sibling starts: "on-back" has z 3, yet it comes before
// "back-2" at -1, because its z counts only among the children of "back". "front" is added first
// and still drawn last.
TEST_F(DrawTest, TreeDrawsNegativeZThenSelfThenTheRestInInsertionOrder) {
    auto root = layer("root");
    auto back = sprite("back");
    back->addChild(sprite("behind-back"), -5);
    back->addChild(sprite("on-back"), 3);
    root->addChild(sprite("front"), 1);
    root->addChild(back, -1);
    root->addChild(sprite("middle"), 0);
    root->addChild(sprite("back-2"), -1);  // same z as "back", added later: drawn after it
    root->addChild(Sprite::create(), 0);   // empty: nothing to show
    auto hidden = sprite("hidden");
    hidden->setVisible(false);
    // Visible itself, so only the hidden parent keeps it out of the first recording.
    hidden->addChild(sprite("under-hidden"));
    root->addChild(hidden, 0);

    visit(*root);
    EXPECT_EQ(recorder.nodeNames(),
              (Names{"behind-back", "back", "on-back", "back-2", "root", "middle", "front"}));

    // Hiding the root silences the whole tree; showing the hidden branch brings both back.
    hidden->setVisible(true);
    visit(*root);
    EXPECT_EQ(recorder.commandsOf("under-hidden").size(), 1u);
    root->setVisible(false);
    EXPECT_TRUE(visit(*root).empty());
}

TEST_F(DrawTest, CommandsCarryTheCascadedColourAndOpacity) {
    struct Case {
        const char* what;
        bool cascade;
        uint8_t parentOpacity, childOpacity;
        Color3B parentColor, childColor;
        // With cascading, each channel is parent times child over 255. Opacity 128 x 128 / 255
        // gives 64; the colours {255, 128, 0} and {128, 255, 255} give {128, 128, 0}. Without it
        // the child's own values come through unchanged.
        Color4B expected;
    };
    const Color3B white = Color3B::white();
    const Case cases[] = {
        {"cascading half", true, 128, 255, white, white, {255, 255, 255, 128}},
        {"both halves", true, 128, 128, white, white, {255, 255, 255, 64}},
        {"no cascade", false, 128, 255, white, white, {255, 255, 255, 255}},
        {"colour cascades per channel",
         true,
         255,
         255,
         {255, 128, 0},
         {128, 255, 255},
         {128, 128, 0, 255}},
        {"colour without cascade",
         false,
         255,
         255,
         {255, 128, 0},
         {128, 255, 255},
         {128, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = Node::create();
        auto child = sprite("child");
        parent->addChild(child);
        // The child is already attached when the flags and the parent's values are set, so these
        // changes have to reach existing children too.
        parent->setCascadeOpacityEnabled(c.cascade);
        parent->setCascadeColorEnabled(c.cascade);
        parent->setOpacity(c.parentOpacity);
        parent->setColor(c.parentColor);
        child->setOpacity(c.childOpacity);
        child->setColor(c.childColor);
        // The parent is a plain node and draws nothing, so the single command is the child's. The
        // assert also guards the index below.
        ASSERT_EQ(visit(*parent).size(), 1u);
        EXPECT_EQ(recorder.commands()[0].color, c.expected);
    }
}

TEST_F(DrawTest, FullyTransparentNodesEmitNothing) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers, and each row
        // builds its own fresh tree when it runs.
        NodePtr (*make)();
    };
    const Case cases[] = {
        {"sprite at opacity 0",
         []() -> NodePtr {
             auto s = sprite("s");
             s->setOpacity(0);
             return s;
         }},
        {"sprite under a cascading parent at 0",
         []() -> NodePtr {
             auto parent = Node::create();
             // Needed for this case: without cascading the sprite would keep its own opacity of
             // 255 and be drawn, as in the "no cascade" row above.
             parent->setCascadeOpacityEnabled(true);
             parent->addChild(sprite("s"));
             parent->setOpacity(0);
             return parent;
         }},
        {"layer with alpha 0",
         []() -> NodePtr {
             return layer("l", {1, 2, 3, 0});
         }},
        {"layer at opacity 0",
         []() -> NodePtr {
             auto l = layer("l");
             l->setOpacity(0);
             return l;
         }},
        {"layer of size 0",
         []() -> NodePtr {
             // The colour is opaque and only the width is zero, so the empty area alone must
             // suppress the quad.
             return LayerColor::create({1, 2, 3, 255}, 0, 40);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodePtr root = c.make();
        EXPECT_TRUE(visit(*root).empty());
    }
}

TEST_F(DrawTest, LayerColorIsOneSolidQuadWithItsAlphaTimesTheNodeOpacity) {
    struct Case {
        uint8_t alpha, opacity, expected;
    };
    for (const Case& c :
         {Case{255, 255, 255}, Case{128, 255, 128}, Case{255, 128, 128}, Case{128, 128, 64}}) {
        SCOPED_TRACE(std::to_string(c.alpha) + " x " + std::to_string(c.opacity));
        auto l = layer("l", {10, 20, 30, c.alpha});
        l->setOpacity(c.opacity);
        l->setPosition(5, 6);
        ASSERT_EQ(visit(*l).size(), 1u);
        const DrawCommand& command = recorder.commands()[0];
        EXPECT_EQ(command.texture, nullptr);
        EXPECT_EQ(command.color, (Color4B{10, 20, 30, c.expected}));
        expectCorners(command.quad, cornersOf(Rect(5, 6, 30, 40)));
        // Opacity affects the drawn command, not the stored colour: alpha 128 at opacity 128 draws
        // as 64, but the getter still returns 128.
        EXPECT_EQ(l->getLayerColor(), (Color4B{10, 20, 30, c.alpha}));
    }
}

TEST_F(DrawTest, LayerColorWithoutASizeCoversTheWinSize) {
    // The frame is twice the design size in each direction, so a layer that took its size from the
    // frame would be 1280 x 1920 and fail.
    Director::getInstance()->setFrameSize(Size(1280, 1920));
    Director::getInstance()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    auto l = LayerColor::create(Color4B{0, 0, 0, 200});
    EXPECT_EQ(l->getContentSize(), Size(640, 960));
}

class FadeOverlayTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // Taller than the design shape under NoBorder: the visible area is a centred slice,
        // so an overlay sized to the win size would be caught.
        director().setFrameSize(Size(640, 1136));
        director().setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
        director().setRenderer(&recorder);
    }
    Director& director() { return *Director::getInstance(); }
    // The layer's name identifies the scene, so the recorded names tell which scene a frame has
    // drawn.
    ScenePtr sceneWith(const std::string& name) {
        ScenePtr scene = Scene::create();
        scene->addChild(layer(name));
        return scene;
    }
};

TEST_F(FadeOverlayTest, FadeEndsEveryFrameWithOneOverlayRisingThenFalling) {
    const Rect visible(director().getVisibleOrigin().x, director().getVisibleOrigin().y,
                       director().getVisibleSize().width, director().getVisibleSize().height);
    // Guards the setup. The scale is 1136 / 960, about 1.18, which leaves about 541 of the 640
    // design units visible, starting near x = 50. At 0 the overlay's quad could not be told from
    // one that covers the win size.
    ASSERT_GT(visible.minX(), 0);

    director().runWithScene(sceneWith("old"));
    // One ordinary frame, so the old scene is running before the fade begins.
    director().mainLoop(0.1f);
    EXPECT_EQ(recorder.nodeNames(), (Names{"old"}));

    const Color3B fadeColor{10, 200, 30};
    director().replaceSceneWithFade(sceneWith("new"), 1.0f, fadeColor);
    std::vector<int> alphas;
    // Fourteen steps of 0.1 s make 1.4 s, which outlasts the one-second fade and leaves frames at
    // the end without an overlay.
    for (int frame = 0; frame < 14; ++frame) {
        director().mainLoop(0.1f);
        const auto& commands = recorder.commands();
        ASSERT_FALSE(commands.empty());
        const DrawCommand& last = commands.back();
        // Read after the frame has run, so it can be compared exactly with the alpha just
        // recorded.
        const uint8_t opacity = director().getTransitionOverlayOpacity();
        if (opacity == 0) {
            // Not fading (or the fade's very first instant): the scene's layer is last.
            EXPECT_NE(last.node, nullptr);
            alphas.push_back(0);
            continue;
        }
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(last.node, nullptr);
        EXPECT_EQ(last.texture, nullptr);
        EXPECT_EQ(last.color, (Color4B{fadeColor.r, fadeColor.g, fadeColor.b, opacity}));
        expectCorners(last.quad, cornersOf(visible));
        // Exactly one overlay per frame.
        int solidsWithoutNode = 0;
        // The overlay is the command that belongs to no node, while the scene's layer carries its
        // own, so counting null nodes counts overlays.
        for (const DrawCommand& c : commands) {
            solidsWithoutNode += c.node == nullptr ? 1 : 0;
        }
        EXPECT_EQ(solidsWithoutNode, 1);
        alphas.push_back(opacity);
    }
    // Up to opaque at the swap, down again, then nothing once the new scene is in.
    ASSERT_FALSE(alphas.empty());
    // The first fully opaque frame splits the list. Equal neighbours still count as sorted, so the
    // overlay may stay at 255 for several frames.
    const auto peak = std::find(alphas.begin(), alphas.end(), 255);
    ASSERT_NE(peak, alphas.end());
    EXPECT_TRUE(std::is_sorted(alphas.begin(), peak));
    EXPECT_TRUE(std::is_sorted(peak, alphas.end(), std::greater<int>()));
    // Together with the rising order this rules out a frame without an overlay before the peak;
    // after the peak, the falling order means that a zero can only be followed by zeros.
    EXPECT_GT(alphas.front(), 0);
    EXPECT_EQ(alphas.back(), 0);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(recorder.nodeNames(), (Names{"new"}));
}

TEST_F(FadeOverlayTest, EveryFrameIsOneCompleteRecording) {
    director().runWithScene(sceneWith("only"));
    for (int i = 0; i < 3; ++i) {
        director().mainLoop(0.1f);
    }
    // Three frames are counted, yet the name appears once below; commands that piled up would list
    // it three times.
    EXPECT_EQ(recorder.frameCount(), 3u);
    // The previous frame's commands are replaced, not appended to.
    EXPECT_EQ(recorder.nodeNames(), (Names{"only"}));
}

}  // namespace
}  // namespace eng
