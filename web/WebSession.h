// One run of the game in the page: the web version of aha's PlaySession. It takes the same
// command line (the page hands it over, docs/web.md), plays the game on the page's canvas with
// real sound, HTTP through the browser's fetch, the save on IndexedDB and the host's part played
// by the page; a script, when given, runs first (the same language as `aha --script`), then the
// player has the game.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "desktop/DesktopHost.h"
#include "desktop/EventLog.h"
#include "desktop/HostKeys.h"
#include "desktop/Options.h"
#include "desktop/Script.h"
#include "web/PackParts.h"
#include "web/WebRunner.h"
#include "web/WebStorage.h"

namespace eng {
class AudioEngine;
class FetchHttpClient;
}  // namespace eng

class GameApp;

namespace aha {

class EventSources;
class LoggingAudioEngine;
class SceneWatcher;

class WebSession {
public:
    static constexpr const char* kPackDir = "/assets";

    explicit WebSession(Options options);
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    // Everything up to the first frame; then the script (if any) and the per-frame loop.
    // The exit status of a failed start or script (also reported to the page); 0 otherwise,
    // with the game still running when this returns.
    int run();

    DesktopHost& host() { return *host_; }

private:
    bool prepare(std::string& message);
    void installHost();
    // Reports the script's outcome to the page (Module.ahaScriptDone).
    void scriptDone(bool ok, int line, const std::string& message);
    // Notes on the page when the splash's first frame has been drawn (Module.ahaFirstFrame).
    void markFirstSplashFrame();

    Options options_;
    std::optional<Script> script_;
    EventLog events_;
    std::unique_ptr<eng::AudioEngine> realAudio_;
    std::unique_ptr<LoggingAudioEngine> audio_;
    std::unique_ptr<eng::FetchHttpClient> http_;
    std::unique_ptr<EventSources> sources_;
    std::unique_ptr<WebStorage> storage_;
    std::unique_ptr<SceneWatcher> scenes_;
    std::unique_ptr<DesktopHost> host_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<HostKeys> keys_;  // Escape is the back button, M the sound, F11 fullscreen
    std::unique_ptr<PackParts> parts_;
    WebRunner frames_;
    bool splashShown_ = false;
};

}  // namespace aha
