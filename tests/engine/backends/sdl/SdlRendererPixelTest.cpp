// The SDL renderer drawing into an offscreen software target: real nodes and raw commands in,
// chosen pixels out. Covers placement, blending, opacity, packed frames, letterboxing, text,
// copies and fills against SDL's own calls, the texture uploads' lifetimes and screenshots.
#include "engine/backends/sdl/SdlRenderer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/Screenshot.h"
#include "engine/base/Log.h"
#include "engine/media/BMFontCache.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineReset.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kMagenta{255, 0, 255, 255};

// A few levels for the blend arithmetic's rounding.
constexpr int kTolerance = 3;

Texture2DPtr makeTexture(int w, int h, const std::function<Color4B(int x, int y)>& pixel,
                         const std::string& name = "generated") {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color4B c = pixel(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    Image image;
    image.initWithRgba(w, h, std::move(rgba));
    return Texture2D::createWithImage(std::move(image), name);
}

Texture2DPtr solidTexture(int w, int h, Color4B color = kWhite) {
    return makeTexture(w, h, [color](int, int) { return color; });
}

Color4B pixelAt(const Image& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * image.getWidth() + x) * 4;
    const std::vector<uint8_t>& p = image.rgba();
    return Color4B{p[i], p[i + 1], p[i + 2], p[i + 3]};
}

// Image pixels, top-left origin; alpha is not compared (the target's alpha is not the picture).
void expectPixel(const Image& image, int x, int y, Color4B want) {
    const Color4B got = pixelAt(image, x, y);
    EXPECT_TRUE(std::abs(got.r - want.r) <= kTolerance && std::abs(got.g - want.g) <= kTolerance &&
                std::abs(got.b - want.b) <= kTolerance)
        << "pixel (" << x << ", " << y << ") is (" << int(got.r) << ", " << int(got.g) << ", "
        << int(got.b) << "), want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
        << ")";
}

// The pixel rectangle [x0, x1) x [y0, y1) is `inside` up to its edges and `outside` just past
// each edge: catches a quad that is shifted, flipped or one pixel too big.
void expectFilled(const Image& image, int x0, int y0, int x1, int y1, Color4B inside,
                  Color4B outside) {
    expectPixel(image, x0, y0, inside);
    expectPixel(image, x1 - 1, y0, inside);
    expectPixel(image, x0, y1 - 1, inside);
    expectPixel(image, x1 - 1, y1 - 1, inside);
    const int midX = (x0 + x1) / 2;
    const int midY = (y0 + y1) / 2;
    expectPixel(image, x0 - 1, midY, outside);
    expectPixel(image, x1, midY, outside);
    expectPixel(image, midX, y0 - 1, outside);
    expectPixel(image, midX, y1, outside);
}

DrawCommand solidCommand(const Rect& world, Color4B color, BlendMode blend = BlendMode::Alpha) {
    DrawCommand command;
    command.quad[0] = Vec2(world.minX(), world.minY());
    command.quad[1] = Vec2(world.maxX(), world.minY());
    command.quad[2] = Vec2(world.maxX(), world.maxY());
    command.quad[3] = Vec2(world.minX(), world.maxY());
    command.color = color;
    command.blend = blend;
    return command;
}

DrawCommand textureCommand(const Rect& world, const Texture2DPtr& texture, Color4B color = kWhite,
                           float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    DrawCommand command = solidCommand(world, color);
    command.texture = texture;
    // v runs down while the quad's corners go bottom first.
    command.uv[0] = Vec2(u0, v1);
    command.uv[1] = Vec2(u1, v1);
    command.uv[2] = Vec2(u1, v0);
    command.uv[3] = Vec2(u0, v0);
    return command;
}

class SdlRendererPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The software target needs no video at all; should anything reach for it, it must
        // not find a real display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        eng::test::resetEngine();
    }
    void TearDown() override {
        target_.reset();
        eng::test::resetEngine();
    }

    // A target of this many pixels that the director knows as its frame; without a design
    // resolution one world unit is one pixel, y up from the bottom row.
    SdlRenderer& makeTarget(int w, int h) {
        target_ = Screenshot::create(w, h);
        EXPECT_NE(target_, nullptr);
        Director::getInstance()->setFrameSize(target_->getSize());
        return target_->getRenderer();
    }

    // Draws raw commands as one frame.
    Image drawCommands(const std::vector<DrawCommand>& commands) {
        SdlRenderer& renderer = target_->getRenderer();
        renderer.setFrameView(Director::getInstance()->getFrameView());
        renderer.beginFrame();
        for (const DrawCommand& command : commands) {
            renderer.submit(command);
        }
        renderer.endFrame();
        return readBack();
    }

    // Runs `scene` for one director frame into the target.
    Image drawScene(const ScenePtr& scene) {
        Director::getInstance()->runWithScene(scene);
        EXPECT_TRUE(target_->drawDirectorFrame());
        return readBack();
    }

    Image readBack() {
        Image image;
        EXPECT_TRUE(target_->getRenderer().readPixels(image));
        return image;
    }

    std::unique_ptr<Screenshot> target_;
};

// ---------------------------------------------------------------- raw commands

TEST_F(SdlRendererPixelTest, SolidQuadLandsWithYUpAndTheRestIsClearedBlack) {
    makeTarget(32, 32);
    // World y 4..10 is target rows 22..27 (y up from the bottom row).
    const Image image = drawCommands({solidCommand(Rect(2, 4, 10, 6), kRed)});
    expectFilled(image, 2, 22, 12, 28, kRed, kBlack);
    expectPixel(image, 0, 0, kBlack);
    expectPixel(image, 31, 31, kBlack);
}

TEST_F(SdlRendererPixelTest, TexturedQuadSamplesTheCommandsUv) {
    makeTarget(32, 32);
    // 2 x 2: red green / blue yellow, rows top to bottom.
    const Color4B texels[4] = {kRed, kGreen, kBlue, kYellow};
    const Texture2DPtr quadrants =
        makeTexture(2, 2, [&](int x, int y) { return texels[y * 2 + x]; });

    // Probes near the corners, where filtering has nothing to mix in.
    const Image whole = drawCommands({textureCommand(Rect(0, 0, 32, 32), quadrants)});
    expectPixel(whole, 3, 3, kRed);
    expectPixel(whole, 28, 3, kGreen);
    expectPixel(whole, 3, 28, kBlue);
    expectPixel(whole, 28, 28, kYellow);

    // The bottom-right texel alone, tinted: the vertex colour multiplies the texture.
    const Image cut = drawCommands({textureCommand(
        Rect(0, 0, 32, 32), quadrants, Color4B{255, 128, 255, 255}, 0.5f, 0.5f, 1.0f, 1.0f)});
    expectPixel(cut, 4, 4, Color4B{255, 128, 0, 255});
    expectPixel(cut, 28, 28, Color4B{255, 128, 0, 255});
}

TEST_F(SdlRendererPixelTest, SkewedTexturedQuadStillDraws) {
    makeTarget(32, 32);
    // A parallelogram leaning right: no copy can show it, the triangles must.
    DrawCommand skewed = textureCommand(Rect(4, 4, 16, 24), solidTexture(4, 4, kGreen));
    skewed.quad[2].x += 8;
    skewed.quad[3].x += 8;
    const Image image = drawCommands({skewed});
    expectPixel(image, 16, 16, kGreen);
    expectPixel(image, 5, 6, kBlack);    // top-left, left of the leaning edge
    expectPixel(image, 26, 26, kBlack);  // bottom-right, right of it
}

struct BlendCase {
    const char* name;
    BlendMode blend;
    bool textured;
    Color4B want;
};

class SdlRendererBlendTest : public SdlRendererPixelTest,
                             public ::testing::WithParamInterface<BlendCase> {};

// Green at alpha 128 over dark red (100, 0, 0).
TEST_P(SdlRendererBlendTest, BlendsOverTheBackground) {
    const BlendCase& c = GetParam();
    makeTarget(16, 16);
    const Color4B top{0, 100, 0, 128};
    DrawCommand command = c.textured ? textureCommand(Rect(0, 0, 16, 16), solidTexture(2, 2), top)
                                     : solidCommand(Rect(0, 0, 16, 16), top);
    command.blend = c.blend;
    const Image image =
        drawCommands({solidCommand(Rect(0, 0, 16, 16), Color4B{100, 0, 0, 255}), command});
    expectPixel(image, 8, 8, c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SdlRendererBlendTest,
    ::testing::Values(BlendCase{"AlphaSolid", BlendMode::Alpha, false, {50, 50, 0, 255}},
                      BlendCase{"AlphaTextured", BlendMode::Alpha, true, {50, 50, 0, 255}},
                      BlendCase{"AdditiveSolid", BlendMode::Additive, false, {100, 50, 0, 255}},
                      BlendCase{"AdditiveTextured", BlendMode::Additive, true, {100, 50, 0, 255}},
                      BlendCase{"OpaqueSolid", BlendMode::Opaque, false, {0, 100, 0, 255}},
                      BlendCase{"OpaqueTextured", BlendMode::Opaque, true, {0, 100, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlRendererPixelTest, CommandsWithNothingToShowDrawNothingAndBrokenOnesLogOnce) {
    makeTarget(16, 16);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DrawCommand notANumber = solidCommand(Rect(0, 0, 16, 16), kRed);
    notANumber.quad[2] = Vec2(nan, 16);
    DrawCommand farAway = solidCommand(Rect(0, 0, 1.0e9f, 16), kRed);

    LogCapture log;
    for (int frame = 0; frame < 2; ++frame) {
        const Image image = drawCommands({
            textureCommand(Rect(0, 0, 16, 16), Texture2D::createEmpty("missing.png")),
            solidCommand(Rect(0, 0, 16, 16), Color4B{255, 0, 0, 0}),
            notANumber,
            farAway,
        });
        expectPixel(image, 8, 8, kBlack);
    }
    EXPECT_EQ(log.count("SdlRenderer: skipped a quad"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SdlRendererPixelTest, HalfTransparentSolidOverATextureBlendsInsideItsEdgesOnly) {
    makeTarget(32, 32);
    const Color4B teal{0, 200, 100, 255};
    const Image image = drawCommands({textureCommand(Rect(0, 0, 32, 32), solidTexture(4, 4, teal)),
                                      solidCommand(Rect(8, 8, 12, 10), Color4B{255, 0, 0, 128})});
    // Half red over teal; world y 8..18 is rows 14..23.
    expectFilled(image, 8, 14, 20, 24, Color4B{128, 100, 50, 255}, teal);
}

// ---------------------------------------------------------------- copies and fills against SDL

// Opaque texels of every colour with a few transparent ones, so any resampling or a lost column
// shows.
Texture2DPtr noiseTexture(int w, int h, uint32_t seed) {
    return makeTexture(w, h, [&seed](int, int) {
        seed = seed * 1664525u + 1013904223u;
        const uint8_t a = (seed >> 8) % 5 == 0 ? 0 : 255;
        return Color4B{static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                       static_cast<uint8_t>(seed >> 10), a};
    });
}

std::string describeColor(Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

void expectSameImage(const Image& got, const Image& want) {
    ASSERT_EQ(got.getWidth(), want.getWidth());
    ASSERT_EQ(got.getHeight(), want.getHeight());
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < got.getHeight(); ++y) {
        for (int x = 0; x < got.getWidth(); ++x) {
            const Color4B a = pixelAt(got, x, y);
            const Color4B b = pixelAt(want, x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY
                            << "): " << describeColor(pixelAt(got, firstX, firstY)) << ", want "
                            << describeColor(pixelAt(want, firstX, firstY));
}

// A second target like ours, cleared the same way, for SDL's own calls to draw the reference.
class SdlRendererTwinTest : public SdlRendererPixelTest {
protected:
    void TearDown() override {
        for (SDL_Texture* texture : twinTextures_) {
            SDL_DestroyTexture(texture);
        }
        twin_.reset();
        SdlRendererPixelTest::TearDown();
    }

    SDL_Renderer* makeTwin() {
        twin_ = Screenshot::create(target_->getWidth(), target_->getHeight());
        EXPECT_NE(twin_, nullptr);
        twin_->getRenderer().setFrameView(Director::getInstance()->getFrameView());
        twin_->getRenderer().beginFrame();
        return twin_->getRenderer().getSdlRenderer();
    }

    // The texture's pixels as the renderer uploads them, on the twin.
    SDL_Texture* twinTexture(Texture2D& texture) {
        const int w = texture.getPixelsWide();
        SDL_Texture* raw =
            SDL_CreateTexture(twin_->getRenderer().getSdlRenderer(), SDL_PIXELFORMAT_RGBA32,
                              SDL_TEXTUREACCESS_STATIC, w, texture.getPixelsHigh());
        EXPECT_NE(raw, nullptr);
        SDL_UpdateTexture(raw, nullptr, texture.loadPixels(), w * 4);
        SDL_SetTextureScaleMode(raw, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
        twinTextures_.push_back(raw);
        return raw;
    }

    Image twinPixels() {
        Image image;
        EXPECT_TRUE(twin_->getRenderer().readPixels(image));
        return image;
    }

    std::unique_ptr<Screenshot> twin_;
    std::vector<SDL_Texture*> twinTextures_;
};

struct CopyCase {
    const char* name;
    int zoom;  // screen pixels per texel
    SDL_RendererFlip flip;
};

class SdlRendererCopyTest : public SdlRendererTwinTest,
                            public ::testing::WithParamInterface<CopyCase> {};

// A line of letters at 720 / 640 pixels per unit: their world edges are fractions that land on
// whole pixels only up to float error, which must neither cost a letter a pixel nor resample it.
TEST_P(SdlRendererCopyTest, LettersAtAFractionalScaleMatchSdlsOwnCopy) {
    const CopyCase& c = GetParam();
    makeTarget(144, 72);
    Director::getInstance()->setDesignResolutionSize(128, 64, ResolutionPolicy::ShowAll);
    const float scale = Director::getInstance()->getScaleX();
    ASSERT_EQ(scale, 1.125f);
    SDL_Renderer* twin = makeTwin();

    std::vector<DrawCommand> commands;
    int penX = 1;
    int penY = 1;
    for (int i = 0; i < 30; ++i) {
        const Texture2DPtr glyph = noiseTexture(3 + i % 11, 4 + i * 5 % 9, 77u + i);
        const int w = glyph->getPixelsWide() * c.zoom;
        const int h = glyph->getPixelsHigh() * c.zoom;
        if (penX + w > 143) {
            penX = 1;
            penY += 13 * c.zoom;
        }
        const Rect world(penX / scale, (72 - penY - h) / scale, w / scale, h / scale);
        const bool flipX = c.flip == SDL_FLIP_HORIZONTAL;
        const bool flipY = c.flip == SDL_FLIP_VERTICAL;
        commands.push_back(textureCommand(world, glyph, kWhite, flipX ? 1 : 0, flipY ? 1 : 0,
                                          flipX ? 0 : 1, flipY ? 0 : 1));
        const SDL_Rect dst{penX, penY, w, h};
        if (c.flip == SDL_FLIP_NONE) {
            SDL_RenderCopy(twin, twinTexture(*glyph), nullptr, &dst);
        } else {
            SDL_RenderCopyEx(twin, twinTexture(*glyph), nullptr, &dst, 0, nullptr, c.flip);
        }
        penX += w + 1;
    }
    expectSameImage(drawCommands(commands), twinPixels());
}

INSTANTIATE_TEST_SUITE_P(Letters, SdlRendererCopyTest,
                         ::testing::Values(CopyCase{"Upright", 1, SDL_FLIP_NONE},
                                           CopyCase{"UprightDoubled", 2, SDL_FLIP_NONE},
                                           CopyCase{"FlippedUpsideDown", 1, SDL_FLIP_VERTICAL},
                                           CopyCase{"Mirrored", 1, SDL_FLIP_HORIZONTAL}),
                         [](const auto& info) { return std::string(info.param.name); });

// A solid quad is a rectangle fill now; it must cover exactly the pixels SDL's triangles did,
// fractional, negative, clipped or empty edges included.
TEST_F(SdlRendererTwinTest, SolidFillsCoverThePixelsSdlsTrianglesCovered) {
    struct Case {
        Rect world;
        Color4B color;
        BlendMode blend;
        bool turned;  // corners listed starting a quarter round, as a node turned 90 degrees
    };
    const Case cases[] = {
        {Rect(2, 3, 10, 6), kRed, BlendMode::Alpha, false},
        {Rect(14.3f, 2.7f, 9.4f, 5.55f), kGreen, BlendMode::Alpha, false},
        {Rect(25.5f, 1.5f, 4.5f, 7.5f), kBlue, BlendMode::Opaque, true},
        {Rect(-3.6f, 10.2f, 8.1f, 4.9f), kYellow, BlendMode::Alpha, false},
        {Rect(28.2f, 12.4f, 9.9f, 30.0f), Color4B{0, 90, 60, 255}, BlendMode::Additive, true},
        {Rect(10.2f, 20.1f, 0.6f, 5.0f), kMagenta, BlendMode::Alpha, false},
        {Rect(12.9f, 20.1f, 0.6f, 5.0f), kWhite, BlendMode::Alpha, false},
        {Rect(16, 20, 0, 5), kWhite, BlendMode::Alpha, false},
    };
    SdlRenderer& renderer = makeTarget(32, 32);
    renderer.setFrameView(Director::getInstance()->getFrameView());
    renderer.beginFrame();  // worldToPixel follows the view of the frame begun last
    SDL_Renderer* twin = makeTwin();
    std::vector<DrawCommand> commands;
    for (const Case& c : cases) {
        const DrawCommand command = solidCommand(c.world, c.color, c.blend);
        commands.push_back(command);
        if (c.turned) {
            std::rotate(commands.back().quad, commands.back().quad + 1, commands.back().quad + 4);
        }
        // The reference keeps our usual corner order: SDL takes a few others for a rectangle of
        // its own (cut differently, and always blended), but draws this one as triangles.
        SDL_Vertex vertices[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = renderer.worldToPixel(command.quad[i]);
            vertices[i].position = SDL_FPoint{p.x, p.y};
            vertices[i].color = SDL_Color{c.color.r, c.color.g, c.color.b, c.color.a};
            vertices[i].tex_coord = SDL_FPoint{0, 0};
        }
        const SDL_BlendMode blend = c.blend == BlendMode::Opaque     ? SDL_BLENDMODE_NONE
                                    : c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                                                     : SDL_BLENDMODE_BLEND;
        SDL_SetRenderDrawBlendMode(twin, blend);
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(twin, nullptr, vertices, 4, indices, 6);
    }
    expectSameImage(drawCommands(commands), twinPixels());
}

// ---------------------------------------------------------------- nodes

struct AnchorCase {
    const char* name;
    Vec2 anchor;
    int x0, y0;  // top-left target pixel of the 8 x 4 sprite placed at (20, 30)
};

class SdlRendererAnchorTest : public SdlRendererPixelTest,
                              public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(SdlRendererAnchorTest, SpriteSitsAtItsPositionAroundItsAnchor) {
    const AnchorCase& c = GetParam();
    makeTarget(64, 64);
    ScenePtr scene = Scene::create();
    SpritePtr sprite = Sprite::createWithTexture(solidTexture(8, 4));
    sprite->setAnchorPoint(c.anchor);
    sprite->setPosition(20, 30);
    scene->addChild(sprite);
    expectFilled(drawScene(scene), c.x0, c.y0, c.x0 + 8, c.y0 + 4, kWhite, kBlack);
}

// World y is up; a sprite spanning world y 28..32 covers rows 64-32 = 32 to 35.
INSTANTIATE_TEST_SUITE_P(Anchors, SdlRendererAnchorTest,
                         ::testing::Values(AnchorCase{"Centre", {0.5f, 0.5f}, 16, 32},
                                           AnchorCase{"BottomLeft", {0, 0}, 20, 30},
                                           AnchorCase{"TopRight", {1, 1}, 12, 34}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OpacityCase {
    const char* name;
    uint8_t parentOpacity;
    bool cascade;
    uint8_t spriteOpacity;
    Color4B want;  // white over blue
};

class SdlRendererOpacityTest : public SdlRendererPixelTest,
                               public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(SdlRendererOpacityTest, DisplayedOpacityBlendsOverTheLayerBelow) {
    const OpacityCase& c = GetParam();
    makeTarget(32, 32);
    ScenePtr scene = Scene::create();
    scene->addChild(LayerColor::create(kBlue, 32, 32));
    NodePtr parent = Node::create();
    parent->setCascadeOpacityEnabled(c.cascade);
    parent->setOpacity(c.parentOpacity);
    SpritePtr sprite = Sprite::createWithTexture(solidTexture(16, 16));
    sprite->setPosition(16, 16);
    sprite->setOpacity(c.spriteOpacity);
    parent->addChild(sprite);
    scene->addChild(parent);
    const Image image = drawScene(scene);
    expectPixel(image, 16, 16, c.want);
    expectPixel(image, 2, 2, kBlue);
}

INSTANTIATE_TEST_SUITE_P(
    Cascade, SdlRendererOpacityTest,
    ::testing::Values(OpacityCase{"OwnHalf", 255, true, 128, {128, 128, 255, 255}},
                      OpacityCase{"ParentHalfCascades", 128, true, 255, {128, 128, 255, 255}},
                      OpacityCase{"ParentHalfWithoutCascade", 128, false, 255, kWhite}),
    [](const auto& info) { return std::string(info.param.name); });

// The upright picture: 8 x 4, quadrants red | green over blue | yellow.
Color4B uprightQuadrant(int x, int y) {
    if (y < 2) {
        return x < 4 ? kRed : kGreen;
    }
    return x < 4 ? kBlue : kYellow;
}

struct FrameCase {
    const char* name;
    bool packedRotated;
    bool flippedX;
    float nodeRotation;  // degrees clockwise
    // The quadrant centres wherever the flip and the turn put them: {x, y, colour}.
    struct Probe {
        int x, y;
        Color4B color;
    } probes[4];
};

class SdlRendererFrameTest : public SdlRendererPixelTest,
                             public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SdlRendererFrameTest, FrameShowsUprightWhateverThePacking) {
    const FrameCase& c = GetParam();
    makeTarget(64, 64);
    // A 12 x 12 sheet, magenta wherever the frame is not, so stray uv shows. The packer turned
    // the picture clockwise into a 4 x 8 block at (2, 2): stored (sx, sy) = upright (sy, 3 - sx).
    Texture2DPtr sheet = makeTexture(12, 12, [&](int x, int y) {
        const int fx = x - 2;
        const int fy = y - 2;
        if (c.packedRotated) {
            return fx >= 0 && fx < 4 && fy >= 0 && fy < 8 ? uprightQuadrant(fy, 3 - fx) : kMagenta;
        }
        return fx >= 0 && fx < 8 && fy >= 0 && fy < 4 ? uprightQuadrant(fx, fy) : kMagenta;
    });
    SpriteFramePtr frame =
        SpriteFrame::create(sheet, Rect(2, 2, 8, 4), c.packedRotated, Vec2(), Size(8, 4));

    ScenePtr scene = Scene::create();
    SpritePtr sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setScale(4);  // 32 x 16 on screen
    sprite->setPosition(32, 32);
    sprite->setRotation(c.nodeRotation);
    sprite->setFlippedX(c.flippedX);
    scene->addChild(sprite);
    const Image image = drawScene(scene);
    for (const auto& probe : c.probes) {
        expectPixel(image, probe.x, probe.y, probe.color);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Packing, SdlRendererFrameTest,
    ::testing::Values(
        FrameCase{"Upright",
                  false,
                  false,
                  0,
                  {{24, 28, kRed}, {40, 28, kGreen}, {24, 36, kBlue}, {40, 36, kYellow}}},
        FrameCase{"PackedRotated",
                  true,
                  false,
                  0,
                  {{24, 28, kRed}, {40, 28, kGreen}, {24, 36, kBlue}, {40, 36, kYellow}}},
        FrameCase{"PackedRotatedAndFlipped",
                  true,
                  true,
                  0,
                  {{24, 28, kGreen}, {40, 28, kRed}, {24, 36, kYellow}, {40, 36, kBlue}}},
        // A quarter turn clockwise: top-left goes to top-right, and so on round.
        FrameCase{"PackedRotatedAndNodeTurned",
                  true,
                  false,
                  90,
                  {{36, 24, kRed}, {36, 40, kGreen}, {28, 24, kBlue}, {28, 40, kYellow}}},
        // An eighth: the quadrant centres turn 45 degrees about the sprite's centre.
        FrameCase{"NodeTurnedAnEighth",
                  false,
                  false,
                  45,
                  {{29, 23, kRed}, {40, 34, kGreen}, {23, 29, kBlue}, {34, 40, kYellow}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlRendererPixelTest, ShowAllLetterboxKeepsTheBarsBlackAndPlacesTheDesignArea) {
    makeTarget(768, 1024);
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    // Scale 0.9014: the design area is x 95.55 .. 672.45 and the full height.
    ScenePtr scene = Scene::create();
    // Wider than the design area: only the clip keeps it out of the bars.
    LayerColorPtr wide = LayerColor::create(kWhite, 1040, 1136);
    wide->setPosition(-200, 0);
    scene->addChild(wide);
    // 20 x 20 design units at the design origin: pixels 95.55 .. 113.6, the bottom 18 rows.
    scene->addChild(LayerColor::create(kRed, 20, 20));
    const Image image = drawScene(scene);

    expectPixel(image, 40, 500, kBlack);
    expectPixel(image, 95, 500, kBlack);
    expectPixel(image, 96, 500, kWhite);
    expectPixel(image, 671, 500, kWhite);
    expectPixel(image, 672, 500, kBlack);
    expectPixel(image, 730, 10, kBlack);
    expectPixel(image, 384, 0, kWhite);
    // Its fractional edges may round either way; a pixel clear of them may not.
    expectPixel(image, 97, 1015, kRed);
    expectPixel(image, 112, 1008, kRed);
    expectPixel(image, 95, 1015, kBlack);
    expectPixel(image, 116, 1015, kWhite);
    expectPixel(image, 100, 1003, kWhite);
}

TEST_F(SdlRendererPixelTest, LabelGlyphsAppearWhereTheFontPlacesThem) {
    makeTarget(32, 32);
    // A 16 x 8 page: 'A' is a 4 x 6 block with a transparent middle column at (0, 0), 'B' a
    // solid 3 x 5 block at (8, 0).
    const fs::path dir = fs::temp_directory_path() / ("aha_sdl_font_" + std::to_string(getpid()));
    fs::create_directories(dir);
    Image page;
    ASSERT_TRUE(page.initWithRgba(16, 8, [] {
        std::vector<uint8_t> rgba(16 * 8 * 4, 0);
        auto set = [&](int x, int y) {
            for (int i = 0; i < 4; ++i) {
                rgba[(y * 16 + x) * 4 + i] = 255;
            }
        };
        for (int y = 0; y < 6; ++y) {
            for (int x : {0, 1, 3}) {
                set(x, y);
            }
        }
        for (int y = 0; y < 5; ++y) {
            for (int x = 8; x < 11; ++x) {
                set(x, y);
            }
        }
        return rgba;
    }()));
    ASSERT_TRUE(page.saveToPng((dir / "tiny_0.png").string()));
    std::ofstream((dir / "tiny.fnt").string())
        << "info face=\"Tiny\" size=8\n"
           "common lineHeight=8 base=7 scaleW=16 scaleH=8 pages=1\n"
           "page id=0 file=\"tiny_0.png\"\n"
           "chars count=2\n"
           "char id=65 x=0 y=0 width=4 height=6 xoffset=1 yoffset=1 xadvance=6 page=0\n"
           "char id=66 x=8 y=0 width=3 height=5 xoffset=0 yoffset=2 xadvance=4 page=0\n";

    ScenePtr scene = Scene::create();
    LabelPtr label = Label::createWithBMFont((dir / "tiny.fnt").string(), "AB");
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(10, 10);
    label->setColor(Color3B{255, 0, 0});
    scene->addChild(label);
    const Image image = drawScene(scene);
    fs::remove_all(dir);

    // The line spans world y 10..18, rows 14..21. 'A': x 11..15, 1 px below the line's top;
    // 'B': x 16..19 (after A's advance of 6), 2 px below it.
    expectFilled(image, 11, 15, 15, 21, kRed, kBlack);
    expectPixel(image, 13, 18, kBlack);  // the hole in 'A' shows the background
    expectFilled(image, 16, 16, 19, 21, kRed, kBlack);
}

// ---------------------------------------------------------------- texture uploads

class SdlRendererTextureTest : public SdlRendererPixelTest {
protected:
    void drawOnce(SdlRenderer& renderer, const Texture2DPtr& texture) {
        renderer.setFrameView(Director::getInstance()->getFrameView());
        renderer.beginFrame();
        renderer.submit(textureCommand(Rect(0, 0, 8, 8), texture));
        renderer.endFrame();
    }
};

TEST_F(SdlRendererTextureTest, UploadsOncePerTextureAndFreesWhenTheTextureDies) {
    SdlRenderer& renderer = makeTarget(8, 8);
    Texture2DPtr texture = solidTexture(2, 2, kGreen);
    drawOnce(renderer, texture);
    void* handle = texture->getBackendHandle();
    ASSERT_NE(handle, nullptr);
    drawOnce(renderer, texture);
    EXPECT_EQ(texture->getBackendHandle(), handle);
    EXPECT_EQ(renderer.getUploadedTextureCount(), 1u);

    texture.reset();
    EXPECT_EQ(renderer.getUploadedTextureCount(), 0u);
}

TEST_F(SdlRendererTextureTest, RendererDyingFirstReleasesEveryUploadExactlyOnce) {
    SdlRenderer& renderer = makeTarget(8, 8);
    Texture2DPtr texture = solidTexture(2, 2, kGreen);
    drawOnce(renderer, texture);
    target_.reset();
    // The slot is empty, so the texture's own death later frees nothing twice (the sanitizer
    // build would see it).
    EXPECT_EQ(texture->getBackendHandle(), nullptr);
}

TEST_F(SdlRendererTextureTest, ReleasedOrTakenOverTexturesUploadAgainAndStillDraw) {
    SdlRenderer& first = makeTarget(8, 8);
    Texture2DPtr texture = solidTexture(2, 2, kGreen);
    drawOnce(first, texture);

    first.releaseAllTextures();
    EXPECT_EQ(texture->getBackendHandle(), nullptr);
    EXPECT_EQ(first.getUploadedTextureCount(), 0u);
    drawOnce(first, texture);
    expectPixel(readBack(), 4, 4, kGreen);

    // A second renderer (a screenshot taken while the window runs) takes the one slot over.
    std::unique_ptr<Screenshot> second = Screenshot::create(8, 8);
    drawOnce(second->getRenderer(), texture);
    EXPECT_EQ(first.getUploadedTextureCount(), 0u);
    EXPECT_EQ(second->getRenderer().getUploadedTextureCount(), 1u);
    drawOnce(first, texture);
    expectPixel(readBack(), 4, 4, kGreen);
}

// A texture of a file keeps no pixels once SDL has its copy: an opaque one goes up as RGB and
// draws exactly what the same picture in RGBA draws, tinted and translucent alike; after a lost
// device it is decoded from the file again and draws the same.
TEST_F(SdlRendererTextureTest, FileTexturesLeaveThePixelsToSdlAndComeBackAfterALostDevice) {
    const fs::path dir = fs::temp_directory_path() / ("aha_sdl_rgb_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "photo.png").string();
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 6 * 4; ++i) {
        rgb.insert(rgb.end(), {static_cast<uint8_t>(i * 10), static_cast<uint8_t>(255 - i * 7),
                               static_cast<uint8_t>(i * i % 256)});
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 6;
    png.height = 4;
    png.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&png, file.c_str(), 0, rgb.data(), 0, nullptr));

    Texture2DPtr fromFile = TextureCache::getInstance()->addImageLazy(file);
    ASSERT_EQ(fromFile->getPixelFormat(), Texture2D::PixelFormat::RGB888);
    Image rgba;
    ASSERT_TRUE(rgba.initWithFile(file));
    Texture2DPtr inMemory = Texture2D::createWithImage(std::move(rgba), "photo in memory");

    SdlRenderer& renderer = makeTarget(24, 16);
    auto draw = [&](const Texture2DPtr& texture) {
        drawCommands({solidCommand(Rect(0, 0, 24, 16), kBlue),
                      textureCommand(Rect(0, 0, 12, 8), texture),
                      textureCommand(Rect(12, 8, 12, 8), texture, Color4B{255, 128, 64, 128})});
        return readBack().rgba();
    };
    const std::vector<uint8_t> wanted = draw(inMemory);
    const size_t decodes = TextureCache::getInstance()->getDecodeCount();
    EXPECT_EQ(draw(fromFile), wanted);
    EXPECT_FALSE(fromFile->hasPixels());
    EXPECT_TRUE(inMemory->hasPixels());  // nothing could make these again
    EXPECT_EQ(TextureCache::getInstance()->getDecodeCount(), decodes + 1);

    renderer.releaseAllTextures();
    EXPECT_EQ(draw(fromFile), wanted);
    EXPECT_EQ(TextureCache::getInstance()->getDecodeCount(), decodes + 2);
    EXPECT_FALSE(fromFile->hasPixels());
    fs::remove_all(dir);
}

// ---------------------------------------------------------------- screenshots

TEST_F(SdlRendererPixelTest, ScreenshotRoundTripsThroughAnOpaquePng) {
    makeTarget(16, 8);
    drawCommands({solidCommand(Rect(0, 0, 8, 8), kRed),
                  solidCommand(Rect(8, 0, 8, 8), Color4B{0, 0, 255, 64}, BlendMode::Opaque)});
    const fs::path png =
        fs::temp_directory_path() / ("aha_sdl_shot_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(target_->save(png.string()));
    Image loaded;
    ASSERT_TRUE(loaded.initWithFile(png.string()));
    fs::remove(png);
    ASSERT_EQ(loaded.getWidth(), 16);
    ASSERT_EQ(loaded.getHeight(), 8);
    expectPixel(loaded, 2, 2, kRed);
    expectPixel(loaded, 12, 2, kBlue);
    // An opaque copy wrote alpha 64 into the target; the picture on screen has none.
    EXPECT_EQ(pixelAt(loaded, 12, 2).a, 255);
}

TEST_F(SdlRendererPixelTest, ScreenshotFailuresAreLoggedNotFatal) {
    LogCapture log;
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{Image::kMaxSide + 1, 1},
                        std::pair{Image::kMaxSide, Image::kMaxSide}}) {
        EXPECT_EQ(Screenshot::create(w, h), nullptr) << w << "x" << h;
    }
    EXPECT_EQ(log.count("Screenshot: size"), 4u);

    makeTarget(4, 4);
    log.clear();
    EXPECT_FALSE(target_->save("/nonexistent-dir/for/sure/shot.png"));
    EXPECT_EQ(log.lines().size(), 1u);

    // A stopped director draws nothing, and says so.
    Director::getInstance()->runWithScene(Scene::create());
    Director::getInstance()->stopAnimation();
    EXPECT_FALSE(target_->drawDirectorFrame());
}

TEST_F(SdlRendererPixelTest, FrameSizeThatDisagreesWithTheTargetIsLoggedOnce) {
    SdlRenderer& renderer = makeTarget(16, 16);
    Director::getInstance()->setFrameSize(Size(20, 16));
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        renderer.setFrameView(Director::getInstance()->getFrameView());
        renderer.beginFrame();
        renderer.endFrame();
    }
    EXPECT_EQ(log.count("the director's frame is 20x16 but the target is 16x16"), 1u);
}

}  // namespace
}  // namespace eng
