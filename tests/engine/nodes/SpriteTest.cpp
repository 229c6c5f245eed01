// Sprites: where the four corners land, which texels they sample for plain, rotated, trimmed and
// flipped frames, and what a sprite does when its picture is missing.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/RecordingRenderer.h"
#include "tests/engine/nodes/SheetFixture.h"

namespace eng {
namespace {

using testing::Corners;
using testing::cornersOf;
using testing::expectCorners;
using testing::uprightUv;

class SpriteTest : public testing::SheetFixture {
protected:
    // The one command a lone sprite emits; fails the test when there is not exactly one.
    const DrawCommand* drawOnce(Sprite& sprite) {
        recorder.clear();
        sprite.visit(recorder, AffineTransform::identity());
        EXPECT_EQ(recorder.commands().size(), 1u);
        return recorder.commands().size() == 1 ? &recorder.commands()[0] : nullptr;
    }
    RecordingRenderer recorder;
};

TEST_F(SpriteTest, CornersFollowPositionAnchorScaleAndRotation) {
    auto texture = TextureCache::getInstance()->addImage(
        [] {
            Image image;
            image.initWithRgba(10, 20, std::vector<uint8_t>(10 * 20 * 4, 255));
            return image;
        }(),
        "ten-by-twenty");
    auto sprite = Sprite::createWithTexture(texture);
    ASSERT_EQ(sprite->getContentSize(), Size(10, 20));
    sprite->setPosition(100, 50);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setScale(2);
    sprite->setRotation(90);

    const DrawCommand* command = drawOnce(*sprite);
    ASSERT_NE(command, nullptr);
    // 20 x 40 after scaling, centred on (100, 50), then turned a quarter clockwise: the picture's
    // top edge now faces right.
    expectCorners(command->quad, Corners{{80, 60}, {80, 40}, {120, 40}, {120, 60}});
    expectCorners(command->uv, uprightUv(0, 0, 1, 1));
    EXPECT_EQ(command->texture, texture);
    EXPECT_EQ(command->textureRect, Rect(0, 0, 10, 20));
    EXPECT_EQ(command->node, sprite.get());
}

TEST_F(SpriteTest, SheetFramesAreDrawnUprightAtTheirOriginalSize) {
    struct Case {
        const char* frame;
        Size contentSize;
        Rect quad;  // anchor (0, 0) at the origin, so node space = world space
        Corners uv;
        Rect textureRect;
    };
    const Case cases[] = {
        {"plain.png", {4, 2}, {0, 0, 4, 2}, uprightUv(0.25f, 0.75f, 0.75f, 1), {2, 6, 4, 2}},
        // Stored turned clockwise as the block x 4..6, y 0..4: the upright top-left is the
        // block's top-right, the upright bottom-left its top-left.
        {"rotated.png",
         {4, 2},
         {0, 0, 4, 2},
         Corners{{0.5f, 0}, {0.5f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0}},
         {4, 0, 2, 4}},
        // 3 x 2 pixels with offset (1, 1) inside 5 x 4: from (2, 2) to (5, 4).
        {"trimmed.png", {5, 4}, {2, 2, 3, 2}, uprightUv(0, 0.5f, 0.375f, 0.75f), {0, 4, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        auto sprite = Sprite::createWithSpriteFrameName(c.frame);
        EXPECT_EQ(sprite->getSpriteFrame(), frame(c.frame));
        EXPECT_EQ(sprite->getContentSize(), c.contentSize);
        sprite->setAnchorPoint(Vec2(0, 0));
        const DrawCommand* command = drawOnce(*sprite);
        ASSERT_NE(command, nullptr);
        expectCorners(command->quad, cornersOf(c.quad));
        expectCorners(command->uv, c.uv);
        EXPECT_EQ(command->textureRect, c.textureRect);
        EXPECT_EQ(command->texture, frame(c.frame)->getTexture());
    }
}

TEST_F(SpriteTest, FlipsMirrorTheSampledPictureAndTheTrimmedBlock) {
    struct Case {
        const char* frame;
        bool flipX, flipY;
        Rect quad;
        Corners uv;
    };
    const Corners plain = uprightUv(0.25f, 0.75f, 0.75f, 1);
    const Corners rotated{{0.5f, 0}, {0.5f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0}};
    const Case cases[] = {
        {"plain.png", true, false, {0, 0, 4, 2}, {plain.br, plain.bl, plain.tl, plain.tr}},
        {"plain.png", false, true, {0, 0, 4, 2}, {plain.tl, plain.tr, plain.br, plain.bl}},
        {"plain.png", true, true, {0, 0, 4, 2}, {plain.tr, plain.tl, plain.bl, plain.br}},
        {"rotated.png",
         true,
         false,
         {0, 0, 4, 2},
         {rotated.br, rotated.bl, rotated.tl, rotated.tr}},
        // The block at x 2..5 of a 5 wide original lands at 0..3 when mirrored, and y 2..4 of
        // 4 high at 0..2.
        {"trimmed.png", true, true, {0, 0, 3, 2}, uprightUv(0.375f, 0.75f, 0, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + (c.flipX ? " flipX" : "") + (c.flipY ? " flipY" : ""));
        auto sprite = Sprite::createWithSpriteFrameName(c.frame);
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        const DrawCommand* command = drawOnce(*sprite);
        ASSERT_NE(command, nullptr);
        expectCorners(command->quad, cornersOf(c.quad));
        expectCorners(command->uv, c.uv);
    }
}

TEST_F(SpriteTest, PlainImageFileScaledToTheScreenCoversExactlyThatQuad) {
    auto sprite = Sprite::create("other_image/white.jpg");
    ASSERT_EQ(sprite->getContentSize(), Size(1, 1));
    EXPECT_TRUE(sprite->getTexture()->isValid());
    sprite->setPosition(320, 240);
    sprite->setScale(640, 480);
    const DrawCommand* command = drawOnce(*sprite);
    ASSERT_NE(command, nullptr);
    expectCorners(command->quad, cornersOf(Rect(0, 0, 640, 480)));
    expectCorners(command->uv, uprightUv(0, 0, 1, 1));
    EXPECT_EQ(command->color, (Color4B{255, 255, 255, 255}));
    // The second sprite of the same file shares the decoded texture.
    EXPECT_EQ(Sprite::create("other_image/white.jpg")->getTexture(), sprite->getTexture());
}

TEST_F(SpriteTest, MissingOrBrokenPictureGivesAnEmptySpriteThatDrawsNothing) {
    struct Case {
        const char* what;
        SpritePtr (*make)();
        const char* logged;  // "" when there is nothing to report
    };
    const Case cases[] = {
        {"missing file", [] { return Sprite::create("other_image/nope.png"); }, "nope.png"},
        {"corrupt file", [] { return Sprite::create("other_image/broken.png"); }, "broken.png"},
        {"unknown frame", [] { return Sprite::createWithSpriteFrameName("nope-frame"); },
         "nope-frame"},
        {"null frame", [] { return Sprite::createWithSpriteFrame(nullptr); }, ""},
        {"null texture", [] { return Sprite::createWithTexture(nullptr); }, ""},
        {"nothing", [] { return Sprite::create(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture capture;
        SpritePtr sprite = c.make();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
        EXPECT_FALSE(sprite->hasContent());
        sprite->setScale(100);
        recorder.clear();
        sprite->visit(recorder, AffineTransform::identity());
        EXPECT_TRUE(recorder.commands().empty());
        if (*c.logged != '\0') {
            EXPECT_TRUE(capture.contains(c.logged));
        } else {
            EXPECT_TRUE(capture.lines().empty());
        }
    }
}

TEST_F(SpriteTest, ChangingThePictureResizesAndEmptyingItStopsDrawing) {
    auto sprite = Sprite::createWithSpriteFrameName("plain.png");
    sprite->setSpriteFrame("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), Size(5, 4));
    sprite->setTexture("other_image/white.jpg");
    EXPECT_EQ(sprite->getContentSize(), Size(1, 1));
    sprite->setBlendMode(BlendMode::Additive);
    const DrawCommand* command = drawOnce(*sprite);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->blend, BlendMode::Additive);

    LogCapture capture;
    sprite->setSpriteFrame("gone.png");
    EXPECT_EQ(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    recorder.clear();
    sprite->visit(recorder, AffineTransform::identity());
    EXPECT_TRUE(recorder.commands().empty());
    EXPECT_TRUE(capture.contains("gone.png"));
}

}  // namespace
}  // namespace eng
