// Opens web addresses outside the game, the way the phone hands a URL to its browser: only
// http and https, started as `xdg-open URL` (an argument vector, never a shell). Without a
// browser to start (headless runs) it only logs what it would open. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

class UrlOpener {
public:
    // True for "http://" or "https://" (in any case) followed by something, with no space and no
    // control character anywhere.
    static bool isWebUrl(std::string_view url);

    // launch: really start xdg-open; otherwise log "host: would open <url>".
    explicit UrlOpener(bool launch);
    ~UrlOpener();  // reaps the openers that have finished; it never waits for one
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // What starts the browser instead of xdg-open (the web page opens a new tab); it gets only
    // URLs that passed isWebUrl and answers whether it could open them.
    using Launcher = std::function<bool(const std::string& url)>;
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

    // False, with one log line, for a URL that is refused or an opener that could not start.
    bool open(const std::string& url);

    // Openers started and not reaped yet.
    size_t runningCount() const { return children_.size(); }
    // Collects the openers that have exited, without waiting.
    void reap();

private:
    bool launch_;
    Launcher launcher_;
    std::vector<pid_t> children_;
};
