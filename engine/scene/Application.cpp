// Application: the single app-delegate instance and the host's lifecycle helpers, which pass on
// only real state changes.
#include "engine/scene/Application.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
// Not owned: the constructor sets it and the destructor clears it, so it is null before the first
// Application and after that one is gone.
Application* g_instance = nullptr;
}

Application::Application() {
    if (g_instance != nullptr) {
        log("Application: a second Application was created; the first one stays the instance");
        return;
    }
    g_instance = this;
}

Application::~Application() {
    // A second Application going away leaves the first one registered.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

Application* Application::getInstance() {
    return g_instance;
}

bool Application::launch() {
    if (launched_) {
        log("Application: launch() called again; the game is already running");
        return launchResult_;
    }
    // Set before the hook runs, so a nested launch() returns the initial false instead of
    // recursing. It stays set after a failure, so lifecycle calls still get through.
    launched_ = true;
    launchResult_ = applicationDidFinishLaunching();
    if (!launchResult_) {
        log("Application: applicationDidFinishLaunching reported failure");
    }
    return launchResult_;
}

void Application::enterBackground() {
    if (!launched_) {
        log("Application: enterBackground before launch; ignored");
        return;
    }
    if (inBackground_) {
        return;
    }
    // Changed before the hook, which therefore sees isInBackground() as true; a repeated call from
    // inside it returns early.
    inBackground_ = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!launched_) {
        log("Application: enterForeground before launch; ignored");
        return;
    }
    if (!inBackground_) {
        return;
    }
    inBackground_ = false;
    applicationWillEnterForeground();
}

void Application::pressBack() {
    if (!launched_ || inBackground_) {
        return;
    }
    applicationDidPressBack();
}

}  // namespace eng
