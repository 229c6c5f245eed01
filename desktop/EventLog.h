// The run's event log: what the game did (scenes, sounds, store writes, notifications, host
// calls, HTTP exchanges, log lines) as JSON objects, one a line. Scripts check it with
// `expect event`; with --events every line also goes to a file as it happens.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace aha {

class EventLog {
public:
    // Game seconds for "t". It is asked on the thread that made the log; lines from other
    // threads (the HTTP workers' log lines) carry the last time seen there. By default the
    // director's total time.
    using Clock = std::function<double()>;
    explicit EventLog(Clock clock = {});
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // From now on every line is also appended to `path` (created or emptied). False, with
    // `error` saying why, when it cannot be opened.
    bool openFile(const std::string& path, std::string& error);

    // One event: {"t": ..., "kind": kind, then `fields` in their order}. Any thread; never
    // logs (it runs inside the engine's log sink).
    void add(const std::string& kind, nlohmann::ordered_json fields = nlohmann::ordered_json());

    // Reads the clock again for lines that come from other threads. Main thread, every frame.
    void tick();

    // Starts a new window for expectations: earlier lines no longer count.
    void mark();
    std::vector<std::string> linesSinceMark() const;
    // The first line since the mark that contains `text`.
    std::optional<std::string> findSinceMark(const std::string& text) const;

    // True once a write to the file failed (disk full): the run reports it at the end.
    bool fileFailed() const;

    // How an event reads, exactly as written: compact JSON, "t" rounded to the millisecond.
    static std::string format(double t, const std::string& kind,
                              const nlohmann::ordered_json& fields);

private:
    double now();

    Clock clock_;
    const std::thread::id mainThread_;
    std::atomic<double> lastTime_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> window_;  // lines since the last mark
    FILE* file_ = nullptr;
    bool fileFailed_ = false;
};

}  // namespace aha
