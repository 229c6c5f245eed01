// Shared set-up for the drawing tests: a blank director and caches, the fixtures folder on the
// search path, the pieces sheet loaded, and checks for the corners a command carries.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Geometry.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"
#include "support/EngineReset.h"

namespace eng::testing {

// fixtures/sheets/pieces.png is 8 x 8; pieces.plist cuts three frames out of it:
//   plain.png    4 x 2 at (2, 6), as is
//   rotated.png  upright 4 x 2, stored turned clockwise as a 2 x 4 block at (4, 0)
//   trimmed.png  3 x 2 at (0, 4), cut from a 5 x 4 original, offset (1, 1)
// fixtures/other_image/white.jpg is one white pixel; broken.png is text.
class SheetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::resetEngine();
        const auto fixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";
        FileUtils::getInstance()->setSearchPaths({fixtures.string() + "/"});
        ASSERT_TRUE(
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/pieces.plist"));
    }
    void TearDown() override { eng::test::resetEngine(); }
    SpriteFramePtr frame(const std::string& name) {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
};

struct Corners {
    Vec2 bl, br, tr, tl;
};

inline void expectCorners(const Vec2 (&actual)[4], const Corners& expected,
                          float tolerance = 1e-4f) {
    const Vec2 want[4] = {expected.bl, expected.br, expected.tr, expected.tl};
    const char* names[4] = {"bottom-left", "bottom-right", "top-right", "top-left"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_NEAR(actual[i].x, want[i].x, tolerance);
        EXPECT_NEAR(actual[i].y, want[i].y, tolerance);
    }
}

// The corners of an axis-aligned rect in quad order.
inline Corners cornersOf(const Rect& r) {
    return {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
}

// uv corners of an unflipped, unrotated picture covering [u0, u1] x [v0, v1] (v down, so the
// bottom edge has the larger v).
inline Corners uprightUv(float u0, float v0, float u1, float v1) {
    return {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
}

}  // namespace eng::testing
