// The game's entry point: the game derives its app delegate from Application, and the host
// (desktop window or phone shell) drives it through launch / enterBackground / enterForeground.
#pragma once

namespace eng {

class Application {
public:
    // The first Application constructed becomes the instance until it is destroyed.
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Set up the director and run the first scene. false = the game could not start.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went out of sight: stop the animation, pause music, save.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The phone's back button (Escape on a desktop): what going back means is the app's.
    virtual void applicationDidPressBack() {}

    // Host helpers. launch() runs applicationDidFinishLaunching once (a second call logs and
    // returns the first result). The background/foreground helpers pass on only real changes,
    // so a host that reports "background" twice does not save twice.
    bool launch();
    void enterBackground();
    void enterForeground();
    // Passes the back button on to a launched app in the foreground; dropped otherwise.
    void pressBack();
    bool isLaunched() const { return launched_; }
    bool isInBackground() const { return inBackground_; }

    // There is no run() here: the host owns the frame loop (the desktop's is
    // SdlWindow::runLoop) and calls launch() and the lifecycle helpers above.

private:
    bool launched_ = false;
    bool launchResult_ = false;
    bool inBackground_ = false;
};

}  // namespace eng
