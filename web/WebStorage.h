// The player's progress in the browser. The page mounts the data folder on IndexedDB and loads
// it before the program starts (web/pre.js), so the store opens on what the last visit saved.
// Every store flush is copied to IndexedDB right after the frame it happened in, in one
// IndexedDB transaction, so a reload or a closed tab finds the whole flush or the one before.
// A copy the browser refuses is reported (a log line, a "persist" event, a note on the page)
// and tried again, with everything since, at the next flush and every few seconds until it
// succeeds: nothing is dropped silently.
#pragma once

namespace aha {

class EventLog;

class WebStorage {
public:
    static constexpr const char* kDataDir = "/data";

    // Watches the store's flushes (and writes them to the event log as "flush", as aha does).
    explicit WebStorage(EventLog& events);
    ~WebStorage();
    WebStorage(const WebStorage&) = delete;
    WebStorage& operator=(const WebStorage&) = delete;

    // After every frame: starts the copy of a flush that happened in it.
    void afterFrame();

    // From the page, when a copy ended.
    void persisted(bool ok);

    // Copies that failed since the last that succeeded.
    int failures() const { return failures_; }

private:
    EventLog& events_;
    bool dirty_ = false;
    int failures_ = 0;
};

}  // namespace aha
