// Runs a parsed script against whatever the director runs: waits, touches through the real
// touch path, expectations on scenes, widgets, the store and the event log, host events,
// screenshots and node dumps. Every command is one row of the command table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "desktop/EventLog.h"
#include "desktop/FrameDriver.h"
#include "desktop/HostKeys.h"
#include "desktop/Script.h"
#include "desktop/TouchInjector.h"
#include "engine/base/Value.h"
#include "engine/scene/Application.h"

namespace aha {

// What the desktop host offers a script (`host ...`); an empty function is a host that is not
// there, and the command then fails.
struct HostControls {
    std::function<void()> movieWatched;
    std::function<void()> shareReturned;
    std::function<void(const eng::Value& payload)> notificationOpened;
};

class ScriptDriver {
public:
    struct Outcome {
        bool ok = true;
        bool quit = false;  // `quit`, or the window was closed
        int line = 0;       // of the failed command
        std::string message;
    };

    // Not owned; all must outlive the driver. `app` gets background/foreground (may be null:
    // those commands then fail).
    ScriptDriver(FrameDriver& frames, EventLog& events, eng::Application* app);

    void setHostControls(HostControls host) { host_ = std::move(host); }
    // Where `dump` looks up the names of sprite frames.
    void setPackDir(std::string packDir) { packDir_ = std::move(packDir); }

    // Every command a script may use; Script::parse checks lines against it.
    static const std::vector<CommandSpec>& commands();

    // Runs the commands in order and stops at the first that fails, or at `quit`.
    Outcome run(const Script& script);
    Outcome execute(const ScriptCommand& command);

    TouchInjector& touches() { return touches_; }

private:
    // Empty when the command did what it says; otherwise what was found instead.
    using Handler = std::string (ScriptDriver::*)(const ScriptCommand&);
    struct Entry {
        CommandSpec spec;
        Handler handler;
    };
    static const std::vector<Entry>& table();

    std::string wait(const ScriptCommand& c);
    std::string waitScene(const ScriptCommand& c);
    std::string tap(const ScriptCommand& c);
    std::string tapAt(const ScriptCommand& c);
    std::string tapCell(const ScriptCommand& c);
    std::string scenario(const ScriptCommand& c);
    std::string drag(const ScriptCommand& c);
    std::string expectScene(const ScriptCommand& c);
    std::string expectVisible(const ScriptCommand& c);
    std::string expectHidden(const ScriptCommand& c);
    std::string expectStore(const ScriptCommand& c);
    std::string setStore(const ScriptCommand& c);
    std::string expectEvent(const ScriptCommand& c);
    std::string expectNoEvent(const ScriptCommand& c);
    std::string mark(const ScriptCommand& c);
    std::string hostMovieWatched(const ScriptCommand& c);
    std::string hostShareReturned(const ScriptCommand& c);
    std::string hostNotificationOpened(const ScriptCommand& c);
    std::string background(const ScriptCommand& c);
    std::string foreground(const ScriptCommand& c);
    std::string key(const ScriptCommand& c);
    std::string screenshot(const ScriptCommand& c);
    std::string dump(const ScriptCommand& c);
    std::string quit(const ScriptCommand& c);

    // One frame; remembers when the frames ran out.
    bool frame();
    // Empty when touches can reach the game now; otherwise why not.
    std::string touchBlocked() const;
    std::string runningSceneName() const;

    FrameDriver& frames_;
    EventLog& events_;
    eng::Application* app_;
    TouchInjector touches_;
    HostKeys keys_;
    HostControls host_;
    std::string packDir_;
    bool quit_ = false;
    bool closed_ = false;
};

}  // namespace aha
