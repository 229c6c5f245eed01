// One run of `aha`: the asset pack and data directory, the event log and what feeds it, sound
// and HTTP, the frames (window or headless), the script and the monkey. It drives whatever
// application it is given; main() brings the game, its host and its first scene.
#pragma once

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "desktop/EventLog.h"
#include "desktop/Options.h"
#include "desktop/Script.h"
#include "desktop/ScriptDriver.h"
#include "engine/scene/Application.h"

namespace eng {
class AudioEngine;
class CurlHttpClient;
class RecordingAudioEngine;
}  // namespace eng

namespace aha {

class EventSources;
class HostKeys;
class LoggingAudioEngine;
class SceneWatcher;

class PlaySession {
public:
    explicit PlaySession(Options options);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Everything that comes before the game: reads and checks the script, sets the asset pack
    // and the data directory, opens the event log and connects it, installs sound and HTTP.
    // False with the exit code (2: a bad command line, file or script) and a message for
    // stderr.
    bool prepare(int& exitCode, std::string& message);

    EventLog& events() { return events_; }
    const Options& options() const { return options_; }
    const std::string& assetsDir() const { return assets_; }
    void setHostControls(HostControls host) { host_ = std::move(host); }
    // With --start: the scene that must be running once the game has started, or the run
    // ends with 1 (a scene the game cannot build yet).
    void setExpectedFirstScene(std::string name) { expectedFirstScene_ = std::move(name); }

    // Where failures are reported (stderr by default).
    void setErrorStream(std::ostream& err) { err_ = &err; }

    // Opens the window (or sets the headless frame), launches `app`, then runs the script and
    // the monkey; in a window it plays on until the window is closed (unless the script says
    // quit). Returns the exit status; failures are written to stderr.
    int run(eng::Application& app);

private:
    // Launches the game and runs the script and the monkey: the exit status, or nullopt when
    // they are done and the game may play on.
    std::optional<int> play(eng::Application& app, FrameDriver& frames);
    int finish(FrameDriver& frames, int status);
    bool readScript(int& exitCode, std::string& message);

    Options options_;
    std::string assets_;
    std::optional<Script> script_;
    EventLog events_;
    HostControls host_;
    std::string expectedFirstScene_;
    std::ostream* err_ = &std::cerr;

    std::unique_ptr<eng::AudioEngine> realAudio_;
    eng::RecordingAudioEngine* recordingAudio_ = nullptr;  // realAudio_ when headless
    std::unique_ptr<LoggingAudioEngine> audio_;
    std::unique_ptr<eng::CurlHttpClient> http_;
    std::unique_ptr<EventSources> sources_;
    std::unique_ptr<SceneWatcher> scenes_;
    std::unique_ptr<HostKeys> keys_;  // the window's keyboard
};

}  // namespace aha
