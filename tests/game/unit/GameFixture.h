// A game test's world: the fixture folder (or the baked pack) as the asset folder, a fresh
// writable directory with its own store, a recording audio engine and a blank director, and
// the driver that plays it (GameDriver: frames, taps, what was heard).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameDriver.h"
#include "engine/base/Geometry.h"
#include "engine/platform/RecordingAudioEngine.h"
#include "engine/scene/Node.h"
#include "engine/store/Store.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the asset search path at `dir` (the fixtures by default).
    void useAssets(const std::string& dir);
    static std::string fixtures();
    eng::Store* store() { return eng::Store::getInstance(); }
    // A screen of this many pixels under the game's resolution policy.
    static void setWindow(float width, float height);
    // What `node` covers on screen, in window units (y up).
    static eng::Rect worldBox(const eng::Node* node);
    // ---- playing it (GameDriver) ----
    void frames(int n) { driver.frames(n); }
    void seconds(float s) { driver.seconds(s); }
    // A press and release at a window pixel (y down), a frame apart, as the mouse would.
    void tap(float px = 320, float py = 200) { driver.tapPixel(eng::Vec2(px, py)); }
    // The same on the centre of `node` (which must be there).
    void tap(const eng::Node* node);
    void tapWorld(eng::Vec2 world) { driver.tapWorld(world); }
    // The front-most shown node of that name in the running scene (nullptr if none shows).
    eng::Node* shownWidget(const std::string& name) { return driver.shownNode(name); }
    // A tap at its centre (fails the test when none shows).
    void tapWidget(const std::string& name);
    // A press on it that slides off before the release.
    void slideOff(const std::string& name);
    // Where a world point lands in the window (pixels, y down).
    static eng::Vec2 pixelOf(eng::Vec2 world) { return GameDriver::pixelOf(world); }
    // The sound effects played since audio.clear(): base names ("se_tap"), catalogue ids, and
    // how many times one id played.
    std::vector<std::string> effectNames() const { return driver.effectNames(); }
    std::vector<int> effectIds() const { return driver.effectIds(); }
    int effectsOf(int id) const { return driver.effectsOf(id); }

    eng::RecordingAudioEngine audio;
    GameDriver driver{audio};
    std::string dataDir;
};
