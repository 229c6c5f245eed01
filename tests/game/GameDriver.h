// Plays the game in a test's process the way `aha`'s script driver plays it in the play tests:
// frames of 1/60 s, taps through desktop's TouchInjector at the centre of what desktop's
// WidgetFinder finds, and what was heard read back from the recording audio engine. A unit
// test's tap lands where a script's `tap` does.
#pragma once

#include <string>
#include <vector>

#include "desktop/FrameDriver.h"
#include "desktop/TouchInjector.h"
#include "engine/base/Geometry.h"
#include "engine/platform/RecordingAudioEngine.h"
#include "engine/scene/Node.h"

class GameDriver : public aha::FrameDriver {
public:
    explicit GameDriver(const eng::RecordingAudioEngine& audio) : audio_(audio) {}

    // ---- time ----
    bool frame() override;
    double elapsed() const override { return frames_ * kFrameSeconds; }
    bool screenshot(const std::string&, std::string& error) override {
        error = "no window in a unit test";
        return false;
    }
    void frames(int n);
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    // ---- touches: down, a frame, up, a frame ----
    void tapWorld(eng::Vec2 world) { touches_.tap(world); }
    // At a window pixel (y down), as the mouse would.
    void tapPixel(eng::Vec2 pixel);
    // At the centre of `node`'s content.
    void tap(const eng::Node& node);
    // A press on `node` that slides off it (three times its size away) before the release.
    void slideOff(const eng::Node& node);
    // The front-most shown node of that name in the running scene (after a drawn frame, which
    // gives every node its drawing order), or nullptr.
    eng::Node* shownNode(const std::string& name);
    // Where a world point lands in the window (pixels, y down).
    static eng::Vec2 pixelOf(eng::Vec2 world);

    // ---- what was heard since audio.clear() ----
    // The effects' base names ("se_tap"): the catalogue may change the format, not the sound.
    std::vector<std::string> effectNames() const;
    // The effects' ids, by the catalogue's file names (-1 for a file it does not have).
    std::vector<int> effectIds() const;
    int effectsOf(int id) const;

private:
    const eng::RecordingAudioEngine& audio_;
    aha::TouchInjector touches_{*this};
    long frames_ = 0;
};
