/*
 * Sets up the process for one run of the game, plays it and turns the outcome into an exit status.
 * prepare must succeed before run: it reads the script, finds the assets and installs the shared
 * audio engine and HTTP client that the rest relies on. run picks a headless or window frame
 * driver and hands it to play, which launches the app, then runs the script and the monkey. play
 * returns a status when the session is over, or nullopt when it may go on. finish detaches the
 * callbacks and ends the Director.
 */
#include "desktop/PlaySession.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "desktop/EventSources.h"
#include "desktop/HeadlessRunner.h"
#include "desktop/HostKeys.h"
#include "desktop/LoggingAudioEngine.h"
#include "desktop/Monkey.h"
#include "desktop/SceneWatcher.h"
#include "desktop/WindowRunner.h"
#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/backends/sdl/SdlAudioEngine.h"
#include "engine/base/FileBytes.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/RecordingAudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#ifndef AHA_DEFAULT_ASSETS
// Used when the build defines no path of its own; being relative, it is looked up from the current
// directory.
#define AHA_DEFAULT_ASSETS "build/assets"
#endif
#ifndef AHA_INSTALLED_ASSETS
// Relative to the directory of the executable, not to the current directory.
#define AHA_INSTALLED_ASSETS "../share/aha-photo/assets"
#endif

namespace aha {

namespace {

// How long the game may take to show the scene asked for with --start.
constexpr double kFirstSceneSeconds = 5;

// The name desktops match the window to its menu entry (the .desktop file `make install` puts
// in place) and the window's icon in the pack.
const char* const kAppId = "org.ahaphoto.ahaphoto";
// Relative to the asset pack; run puts the pack's path in front.
const char* const kIconInPack = "icon/aha-photo.png";

// Without --assets: the pack installed beside the program (`make install` puts it in
// PREFIX/share/aha-photo/assets, the program in PREFIX/bin), else the pack of this build.
std::string defaultAssets() {
    namespace fs = std::filesystem;
    // The error_code overloads do not throw, so a system where /proc/self/exe cannot be read just
    // falls through to the build's pack.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // With the fallback value above, a program at /usr/local/bin/aha gives
        // /usr/local/bin/../share/aha-photo/assets, which is normalised to
        // /usr/local/share/aha-photo/assets.
        const fs::path installed = self.parent_path() / AHA_INSTALLED_ASSETS;
        if (fs::is_directory(installed, ec)) {
            return installed.lexically_normal().string();
        }
    }
    return AHA_DEFAULT_ASSETS;
}

}  // namespace

PlaySession::PlaySession(Options options) : options_(std::move(options)) {}

PlaySession::~PlaySession() {
    // Disconnect before anything the observers write to goes.
    sources_.reset();
    // The shared pointer is cleared only if it still points at this session's client, so a
    // replacement set by someone else stays. Clearing comes before the reset so that no pointer to
    // a destroyed object remains.
    if (eng::HttpClient::shared() == http_.get()) {
        eng::HttpClient::setShared(nullptr);
    }
    if (eng::AudioEngine::shared() == audio_.get()) {
        eng::AudioEngine::setShared(nullptr);
    }
    http_.reset();
    // The logging engine holds a reference to the real one, so the wrapper goes first.
    audio_.reset();
    realAudio_.reset();
}

bool PlaySession::readScript(int& exitCode, std::string& message) {
    // No script is not an error: script_ stays empty, and play skips that step.
    if (options_.script.empty()) {
        return true;
    }
    std::string text;
    if (options_.script == "-") {
        // Reads stdin to its end, so a piped script must be complete before the game starts.
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::optional<std::string> file = eng::readFileBytes(options_.script);
        if (!file) {
            exitCode = 2;
            message = "aha: cannot read the script " + options_.script;
            return false;
        }
        text = std::move(*file);
    }
    ScriptError error;
    script_ = Script::parse(text, ScriptDriver::commands(), error);
    if (!script_) {
        exitCode = 2;
        // Written as "line: message", the same form play uses for a command that fails while
        // running.
        message = std::to_string(error.line) + ": " + error.message;
        return false;
    }
    return true;
}

bool PlaySession::prepare(int& exitCode, std::string& message) {
    namespace fs = std::filesystem;
    // Each early return below means a bad setup and exit status 2; only the last lines change it
    // to 0.
    exitCode = 2;
    if (!readScript(exitCode, message)) {
        return false;
    }

    assets_ = options_.assets.empty() ? defaultAssets() : options_.assets;
    std::error_code ec;
    if (!fs::is_directory(assets_, ec)) {
        message = "aha: no asset pack at " + assets_ +
                  (options_.assets.empty() ? " (make assets bakes it)" : "");
        return false;
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({assets_});
    if (!options_.data.empty()) {
        fs::create_directories(options_.data, ec);
        // The result of create_directories is not looked at; this test decides, and it also
        // catches a plain file of that name.
        if (!fs::is_directory(options_.data, ec)) {
            message = "aha: cannot use " + options_.data + " as the data directory";
            return false;
        }
        files->setWritablePath(options_.data);
    }

    if (!options_.events.empty() && !events_.openFile(options_.events, message)) {
        message = "aha: " + message;
        return false;
    }

    if (options_.headless) {
        // Nothing may find a display, and a screenshot needs only the software renderer.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto recording = std::make_unique<eng::RecordingAudioEngine>();
        // A plain pointer to the recording engine, kept because realAudio_ knows it only as a
        // general audio engine. realAudio_ owns it, so it is valid only as long as that is. It is
        // set only for headless runs.
        recordingAudio_ = recording.get();
        realAudio_ = std::move(recording);
    } else {
        realAudio_ = std::make_unique<eng::SdlAudioEngine>();
    }
    audio_ = std::make_unique<LoggingAudioEngine>(*realAudio_, events_);
    // A pack without a catalogue is accepted; the log then names sounds by path.
    if (files->isFileExist("sounds.plist")) {
        audio_->setCatalogue(files->getValueMapFromFile("sounds.plist"));
    }
    eng::AudioEngine::setShared(audio_.get());

    eng::Director* director = eng::Director::getInstance();
    http_ = std::make_unique<eng::CurlHttpClient>(director->getMainThreadQueue());
    eng::HttpClient::setShared(http_.get());

    // Seeded before run launches the app, so what the game draws at start-up already follows from
    // the seed. Without --seed the generator is left as it is.
    if (options_.seed) {
        eng::Random::shared().seed(*options_.seed);
    }

    // The store opens in the data directory set above.
    sources_ = std::make_unique<EventSources>(events_, http_.get());
    exitCode = 0;
    return true;
}

int PlaySession::run(eng::Application& app) {
    if (options_.headless) {
        // Width and height fall back separately, each to its own default.
        const int width = options_.windowWidth > 0 ? options_.windowWidth : Options::kHeadlessWidth;
        const int height =
            options_.windowHeight > 0 ? options_.windowHeight : Options::kHeadlessHeight;
        HeadlessRunner frames(eng::Size(static_cast<float>(width), static_cast<float>(height)));
        frames.setHttpClient(http_.get());
        frames.setAudio(recordingAudio_);
        std::optional<int> status = play(app, frames);
        if (!status) {
            // With a script or a monkey, frames were already driven by play, so the extra one is
            // needed only when neither was given.
            if (!script_ && options_.monkey == 0) {
                // Nothing to do headless but start the game: one frame shows that it does.
                frames.frame();
            }
            status = 0;
        }
        return finish(frames, *status);
    }
    // A player's own setting in the environment wins.
    setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
    WindowRunner frames(options_.windowWidth, options_.windowHeight);
    frames.window().setIconFile(assets_ + "/" + kIconInPack);
    // The class names and the icon are set before this call, so that they are in place when the
    // window opens. On failure the app has not been launched and finish is not needed.
    if (!frames.open(app)) {
        *err_ << "aha: cannot open a window (no display?); use --headless\n";
        return 1;
    }
    std::optional<int> status = play(app, frames);
    if (!status) {
        // Reached only when play left the session open: the player keeps the game after a script
        // that did not quit. A quit or a failure has a status and goes straight to finish.
        frames.runUntilClosed();
        status = 0;
    }
    const int result = finish(frames, *status);
    frames.window().close();
    return result;
}

// The listeners go first because they use this session's members: the key listener calls through
// keys_, which is reset right after. The event file is checked after the Director has ended, so a
// write that fails during the shutdown is counted too.
int PlaySession::finish(FrameDriver& frames, int status) {
    frames.setAfterFrame({});
    frames.setKeyListener({});
    keys_.reset();
    eng::Director::getInstance()->end();
    if (events_.fileFailed()) {
        *err_ << "aha: could not write all events to " << options_.events << "\n";
        // A lost event log turns success into 1 but does not hide an earlier failure.
        status = status == 0 ? 1 : status;
    }
    return status;
}

std::optional<int> PlaySession::play(eng::Application& app, FrameDriver& frames) {
    eng::Director* director = eng::Director::getInstance();
    scenes_ = std::make_unique<SceneWatcher>(events_);
    // Captures `this`, so the callback must not outlive the session; finish removes it.
    frames.setAfterFrame([this] {
        events_.tick();
        scenes_->check();
    });

    keys_ = std::make_unique<HostKeys>(events_, frames, &app);
    frames.setKeyListener([this](eng::Key key) { keys_->press(key); });

    if (!app.launch()) {
        if (!expectedFirstScene_.empty()) {
            *err_ << "aha: the game cannot show the scene '" << expectedFirstScene_ << "' yet\n";
        } else {
            *err_ << "aha: the game did not start\n";
        }
        return 1;
    }
    // Looks once before any frame has run, so the scene set up by the launch need not wait for the
    // first after-frame call.
    scenes_->check();

    if (!expectedFirstScene_.empty()) {
        const double until = frames.elapsed() + kFirstSceneSeconds;
        auto arrived = [&] {
            const eng::Scene* scene = director->getRunningScene();
            // The name alone is not enough: during a transition the scene is not settled, and a
            // script could start too early.
            return scene != nullptr && scene->getName() == expectedFirstScene_ &&
                   !director->isInTransition();
        };
        // The limit is measured on the frame driver's own clock. A false frame() means the frames
        // ran out, which ends the session with 0 rather than as a missing scene.
        while (!arrived() && frames.elapsed() < until) {
            if (!frames.frame()) {
                return 0;
            }
        }
        if (!arrived()) {
            *err_ << "aha: the game cannot show the scene '" << expectedFirstScene_ << "' yet\n";
            return 1;
        }
    }

    // Kept outside the script branch because the monkey sends its touches through the same driver,
    // even when there is no script.
    ScriptDriver driver(frames, events_, &app);
    driver.setHostControls(host_);
    driver.setPackDir(assets_);
    if (script_) {
        const ScriptDriver::Outcome outcome = driver.run(*script_);
        if (!outcome.ok) {
            *err_ << outcome.line << ": " << outcome.message << "\n";
            return 1;
        }
        // A script that quits skips the monkey too, and the returned status keeps run from leaving
        // the window open.
        if (outcome.quit) {
            return 0;
        }
    }

    if (options_.monkey > 0) {
        // Without --seed the generator's own seed is used and logged, so the same touches can be
        // planned again with --seed and the same visible size.
        const uint64_t seed = options_.seed ? *options_.seed : eng::Random::shared().getSeed();
        eng::log("aha: the monkey plays %d touches with seed %llu", options_.monkey,
                 static_cast<unsigned long long>(seed));
        const auto actions = Monkey::plan(options_.monkey, seed, director->getVisibleSize());
        if (!Monkey::play(actions, frames, driver.touches())) {
            return 0;
        }
    }
    // Everything asked for is done and nothing ended the session; run decides whether to keep the
    // window open.
    return std::nullopt;
}

}  // namespace aha
