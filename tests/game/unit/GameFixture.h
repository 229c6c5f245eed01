// A game test's world: the fixture folder (or the baked pack) as the asset folder, a fresh
// writable directory with its own store, a recording audio engine and a blank director.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // The base names of the sound effects played since audio.clear() ("se_tap").
    std::vector<std::string> effectNames() const;

    eng::RecordingAudioEngine audio;
    std::string dataDir;
};
