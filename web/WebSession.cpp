/*
 * Sets up and runs one game in the page. run() first has prepare() put the shared services in
 * place (files, sound, HTTP, store, host), then opens the canvas, hangs the per-frame work on the
 * frame hook and launches the game. A script, if given, is played to its end inside run(); after
 * that the browser drives the frames. Calls go out to the page through the small JavaScript
 * functions, and the page's answer about sharing comes back through gSession.
 */
#include "web/WebSession.h"

#include <emscripten/emscripten.h>

#include <iostream>
#include <nlohmann/json.hpp>

#include "desktop/EventSources.h"
#include "desktop/LoggingAudioEngine.h"
#include "desktop/SceneWatcher.h"
#include "desktop/ScriptDriver.h"
#include "desktop/ValueJson.h"
#include "engine/backends/fetch/FetchHttpClient.h"
#include "engine/backends/sdl/SdlAudioEngine.h"
#include "engine/base/FileBytes.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/platform/BuildSettings.h"

namespace {

// The exported function below gets no object from the page, so it finds the session here.
aha::WebSession* gSession = nullptr;

// The page's side of the host (web/pre.js): a new tab for a URL, the browser's share sheet.
EM_JS(int, aha_web_open_url, (const char* url), { return Module.ahaOpenUrl(UTF8ToString(url)); });
EM_JS(int, aha_web_share, (const char* text), { return Module.ahaShare(UTF8ToString(text)); });
EM_JS(void, aha_web_host_call, (const char* json), { Module.ahaHostCall(UTF8ToString(json)); });
EM_JS(void, aha_web_script_done, (int ok, int line, const char* message),
      { Module.ahaScriptDone(ok != 0, line, UTF8ToString(message)); });

}  // namespace

// The browser's share sheet was closed (shared or not): the game hears that the user came back.
extern "C" EMSCRIPTEN_KEEPALIVE void aha_web_share_returned() {
    if (gSession != nullptr) {
        gSession->host().shareReturned();
    }
}

namespace aha {

WebSession::WebSession(Options options) : options_(std::move(options)) {
    gSession = this;
}

WebSession::~WebSession() {
    // A session made later may have taken the pointer over, and then it has to stay.
    if (gSession == this) {
        gSession = nullptr;
    }
}

// On failure returns false with the reason in message. The script is parsed first, so a bad one
// ends the run before sound, HTTP or the store are set up; the paths are set before the first file
// lookup and before the store opens.
bool WebSession::prepare(std::string& message) {
    if (!options_.script.empty()) {
        std::optional<std::string> text = eng::readFileBytes(options_.script);
        if (!text) {
            message = "cannot read the script " + options_.script;
            return false;
        }
        ScriptError error;
        script_ = Script::parse(*text, ScriptDriver::commands(), error);
        if (!script_) {
            message = std::to_string(error.line) + ": " + error.message;
            return false;
        }
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({kPackDir});
    files->setWritablePath(std::string(WebStorage::kDataDir) + "/");

    if (!options_.events.empty() && !events_.openFile(options_.events, message)) {
        return false;
    }
    realAudio_ = std::make_unique<eng::SdlAudioEngine>();
    audio_ = std::make_unique<LoggingAudioEngine>(*realAudio_, events_);
    if (files->isFileExist("sounds.plist")) {
        audio_->setCatalogue(files->getValueMapFromFile("sounds.plist"));
    }
    // The shared engine is set by plain pointer while audio_ stays the owner, so the session has
    // to outlive the game's use of it. The same holds for http_ below.
    eng::AudioEngine::setShared(audio_.get());

    eng::Director* director = eng::Director::getInstance();
    http_ = std::make_unique<eng::FetchHttpClient>(director->getMainThreadQueue());
    eng::HttpClient::setShared(http_.get());
    if (!options_.adService.empty()) {
        // In the page this is the configuration service's base URL (the page's own origin
        // serves the sample), not a file.
        BuildSettings& settings = BuildSettings::get();
        settings.load("build_settings.json");
        // Set after load(), so that the address from the command line stands over any in the file.
        settings.set("orvex.base_url", options_.adService);
    }
    // Asks whether a seed was given, not what it is: 0 is a seed too.
    if (options_.seed) {
        eng::Random::shared().seed(*options_.seed);
    }
    // The store opens here, in the folder the page loaded from IndexedDB.
    sources_ = std::make_unique<EventSources>(events_, http_.get());
    storage_ = std::make_unique<WebStorage>(events_);
    installHost();
    return true;
}

void WebSession::installHost() {
    DesktopHostOptions hostOptions;
    hostOptions.videoReady = options_.videoReady;
    hostOptions.openUrls = true;
    hostOptions.urlLauncher = [](const std::string& url) { return aha_web_open_url(url.c_str()); };
    hostOptions.nativeShare = [](const ShareRequest& share) {
        return aha_web_share(share.text.c_str()) != 0;
    };
    host_ = std::make_unique<DesktopHost>(eng::Director::getInstance()->getMainThreadQueue(),
                                          hostOptions);
    // Reports a host call twice, to the event log and as JSON to the page. The ordered JSON type
    // keeps class, method and args in this order. The text from dump() lives until the call
    // returns, and UTF8ToString has made the page's own copy by then.
    host_->setCallObserver([this](const std::string& className, const std::string& method,
                                  const eng::ValueVector& args) {
        const nlohmann::ordered_json call = {
            {"class", className}, {"method", method}, {"args", toJson(args)}};
        events_.add("host", call);
        aha_web_host_call(call.dump().c_str());
    });
    host_->install();
}

// Runs from the frame hook, after the frame, so the scene it finds has had its turn to draw. The
// flag makes the page's time that of the first such frame only, and also lets the fetching of
// parts begin.
void WebSession::markFirstSplashFrame() {
    if (splashShown_) {
        return;
    }
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene != nullptr && scene->getName() == "splash") {
        splashShown_ = true;
        // On the page's clock, from the start of its load: make web-bench's figure.
        EM_ASM({ Module.ahaFirstFrame = performance.now(); });
    }
}

void WebSession::scriptDone(bool ok, int line, const std::string& message) {
    if (!ok) {
        std::cerr << line << ": " << message << "\n";
    }
    aha_web_script_done(ok ? 1 : 0, line, message.c_str());
}

// Returns 2 when prepare() fails and 1 when the canvas or the game does not start; each of these
// is also reported to the page through scriptDone().
int WebSession::run() {
    std::string message;
    if (!prepare(message)) {
        std::cerr << "aha: " << message << "\n";
        scriptDone(false, 0, message);
        return 2;
    }
    app_ = std::make_unique<GameApp>();
    if (!options_.startScene.empty()) {
        app_->setFirstScene(options_.startScene, options_.stage, options_.origin);
    }
    if (!frames_.open(*app_)) {
        scriptDone(false, 0, "cannot open the canvas");
        return 1;
    }
    scenes_ = std::make_unique<SceneWatcher>(events_);
    parts_ = std::make_unique<PackParts>(events_);
    // Before launch(), so that the gate and the map are there for the game's first scenes.
    parts_->install();
    // The hook serves the script's frames and the browser's alike. markFirstSplashFrame() comes
    // before the test of splashShown_, so the first parts are asked for after the very frame that
    // showed the splash.
    frames_.setAfterFrame([this] {
        events_.tick();
        scenes_->check();
        storage_->afterFrame();
        markFirstSplashFrame();
        // The photographs come once the splash is on screen, never before (a tester's start on
        // another scene has no splash: they come at once).
        if (splashShown_ || !options_.startScene.empty()) {
            parts_->afterFrame();
        }
    });
    keys_ = std::make_unique<HostKeys>(events_, frames_, app_.get());
    frames_.setKeyListener([this](eng::Key key) { keys_->press(key); });
    if (!app_->launch()) {
        scriptDone(false, 0, "the game did not start");
        return 1;
    }
    // Looks at the scene once before any frame has run the hook.
    scenes_->check();

    if (script_) {
        // The driver is needed only while the script runs: its frames come from frames_, which
        // yields to the browser between them, so run() stays suspended here until the outcome is
        // known.
        ScriptDriver driver(frames_, events_, app_.get());
        driver.setHostControls(
            {[this] { host_->movieWatched(); }, [this] { host_->shareReturned(); },
             [this](const eng::Value& payload) { host_->notificationOpened(payload); }});
        driver.setPackDir(kPackDir);
        const ScriptDriver::Outcome outcome = driver.run(*script_);
        scriptDone(outcome.ok, outcome.line, outcome.message);
    }
    // The player's turn: the browser calls the frames from now on.
    frames_.runForever();
    // The browser now holds a pointer to frames_, a member, so the session must stay alive after
    // this return.
    return 0;
}

}  // namespace aha
