// Frames without a window: exactly 1/60 s each through Director::mainLoop, as fast as the CPU
// allows. HTTP answers and texture preloads are waited for in real time before the next frame,
// so a reply always arrives in the frame after its transfer ended, a decoded texture in the
// frame after it was asked for, and a run replays the same way every time.
#pragma once

#include <memory>

#include "desktop/FrameDriver.h"
#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/backends/sdl/Screenshot.h"
#include "engine/base/Geometry.h"
#include "engine/platform/RecordingAudioEngine.h"

namespace aha {

class HeadlessRunner : public FrameDriver {
public:
    // How long a frame waits for transfers still in flight.
    static constexpr double kHttpWaitSeconds = 10.0;

    // Gives the director its frame size (the simulated screen, in pixels).
    explicit HeadlessRunner(eng::Size framePixels);

    // Not owned. Transfers of this client are waited for before each frame.
    void setHttpClient(const eng::CurlHttpClient* client) { http_ = client; }
    // Not owned. Its one-shot effects end every frame, and its call record is dropped, so a
    // long run does not grow.
    void setAudio(eng::RecordingAudioEngine* audio) { audio_ = audio; }

    bool frame() override;
    double elapsed() const override { return static_cast<double>(frames_) / 60.0; }
    // Draws the next frame (1/60 s, like any other) through the SDL software renderer.
    bool screenshot(const std::string& path, std::string& error) override;

    uint64_t framesRun() const { return frames_; }

private:
    void waitForHttp() const;
    void finishFrame();

    eng::Size framePixels_;
    const eng::CurlHttpClient* http_ = nullptr;
    eng::RecordingAudioEngine* audio_ = nullptr;
    std::unique_ptr<eng::Screenshot> shot_;
    uint64_t frames_ = 0;
};

}  // namespace aha
