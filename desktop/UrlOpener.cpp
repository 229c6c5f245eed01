// The URL check and the xdg-open launch.
#include "desktop/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

extern char** environ;

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The URL as one printable log line: control bytes shown as \xNN.
std::string printable(std::string_view url) {
    std::string out;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // The unsigned cast matters: with a signed char, bytes from 0x80 up would be negative and
        // count as control bytes. As it is, UTF-8 text passes through unchanged, and a newline
        // becomes \x0a.
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool UrlOpener::isWebUrl(std::string_view url) {
    size_t schemeLength = 0;
    if (startsWithNoCase(url, "http://")) {
        schemeLength = 7;
    } else if (startsWithNoCase(url, "https://")) {
        schemeLength = 8;
    } else {
        return false;
    }
    if (url.size() == schemeLength) {
        return false;
    }
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Stricter than printable(): the space (0x20) is refused too. Because this holds for the
        // whole URL, open() can log an accepted one as it is, on a single line.
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

UrlOpener::UrlOpener(bool launch) : launch_(launch) {}

UrlOpener::~UrlOpener() {
    // An opener still running is left to finish on its own; the system collects it once this
    // process has gone.
    reap();
}

bool UrlOpener::open(const std::string& url) {
    reap();
    if (!isWebUrl(url)) {
        eng::log("host: refusing to open '%s': only http and https addresses are opened",
                 printable(url).c_str());
        return false;
    }
    if (!launch_) {
        eng::log("host: would open %s", url.c_str());
        return true;
    }
    if (launcher_) {
        if (!launcher_(url)) {
            eng::log("host: could not open %s", url.c_str());
            return false;
        }
        eng::log("host: opening %s", url.c_str());
        return true;
    }
#ifdef __EMSCRIPTEN__
    // No programs to start in a browser: the page always sets a launcher.
    eng::log("host: cannot open %s: no launcher", url.c_str());
    return false;
#else

    // The opener must not read our terminal or write into our output (the event log may be
    // stdout).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        eng::log("host: cannot start xdg-open for %s: %s", url.c_str(), std::strerror(error));
        return false;
    }
    children_.push_back(pid);
    eng::log("host: opening %s", url.c_str());
    return true;
#endif
}

void UrlOpener::reap() {
    std::vector<pid_t> running;
    for (const pid_t pid : children_) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // With WNOHANG, 0 means still running, and an interrupted call has told us nothing, so
        // both keep the pid for the next round. A returned pid has been collected, and any other
        // error leaves nothing to wait for; both are dropped.
        if (done == 0 || (done < 0 && errno == EINTR)) {
            running.push_back(pid);
        }
    }
    children_ = std::move(running);
}
