// The application delegate: the one object the host calls when the process has started, when
// the app goes to the background and when it comes back. Its start-up sequence sets the screen
// up, seeds the saved progress, counts the launch, runs the first scene and asks for the ad
// configuration.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/scene/Application.h"

class GameApp : public eng::Application {
public:
    static constexpr float kDesignWidth = 640;
    static constexpr float kDesignHeight = 1136;
    static constexpr double kAspectThreshold = 0.74;

    GameApp();
    ~GameApp() override;

    // For testers and authors (`aha --start`): the start-up sequence runs as always, then this
    // scene (a name of SceneFactory) runs instead of the splash, with GameManager's stage and
    // start origin set first. An empty name keeps the splash.
    void setFirstScene(const std::string& name, int stage, int origin);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // The back button: BackButton::press.
    void applicationDidPressBack() override;

    virtual void initGameData();
    virtual void initAds(eng::Vec2 windowSize, float y, float scale);

    // The push kit's open-from-notification callback; the payload is not used.
    void didReceiveRemoteNotification(const eng::Value& payload);

    // What the host hands back on the main thread: the share sheet closed (the share reward),
    // a rewarded video watched ("movie_show").
    static void installNativeCallbacks();

    // Orvex::loadOrvex's completion, with its result code.
    static void loadOrvexCallBack(int result);

private:
    std::string firstScene_;
    int firstStage_ = 0;
    int firstOrigin_ = 1;
};
