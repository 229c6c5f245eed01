#include "desktop/HeadlessRunner.h"

#include <chrono>
#include <thread>

#include "engine/base/Log.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Director.h"

namespace aha {

HeadlessRunner::HeadlessRunner(eng::Size framePixels) : framePixels_(framePixels) {
    eng::Director::getInstance()->setFrameSize(framePixels);
    // The null renderer draws nothing, so nothing decodes ahead: a picture decodes when a
    // screenshot draws it, and the sizes come from the files' headers meanwhile.
    eng::TextureCache::getInstance()->setDecodeAhead(false);
}

void HeadlessRunner::waitForHttp() const {
    // Textures decoding on the preloader's worker are waited for the same way: each arrives in
    // the frame after it was asked for, whatever the machine, so a run replays the same.
    eng::TextureCache::getInstance()->finishPreloads();
    if (http_ == nullptr || http_->activeTransfers() == 0) {
        return;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kHttpWaitSeconds);
    while (http_->activeTransfers() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void HeadlessRunner::finishFrame() {
    ++frames_;
    if (audio_ != nullptr) {
        audio_->finishOneShots();
        audio_->clear();
    }
    afterFrame();
}

bool HeadlessRunner::frame() {
    waitForHttp();
    eng::Director::getInstance()->mainLoop(kFrameSeconds);
    finishFrame();
    return true;
}

bool HeadlessRunner::screenshot(const std::string& path, std::string& error) {
    if (!shot_) {
        eng::LogCapture capture(true);
        shot_ = eng::Screenshot::create(static_cast<int>(framePixels_.width),
                                        static_cast<int>(framePixels_.height));
        if (!shot_) {
            error = capture.lines().empty() ? "cannot make a picture of the screen"
                                            : capture.lines().back();
            return false;
        }
    }
    waitForHttp();
    // A frame like any other, drawn into the picture: game time stays exact.
    shot_->drawDirectorFrame(kFrameSeconds);
    finishFrame();
    eng::LogCapture capture(true);
    if (!shot_->save(path)) {
        error = capture.lines().empty() ? "cannot write " + path : capture.lines().back();
        return false;
    }
    return true;
}

}  // namespace aha
