// The persistent key-value store that holds all player progress (cleared stages, points,
// tutorial flags). Reads come from memory; flush() makes the changes durable in one commit.
#pragma once

#include "engine/store/StoreValue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace eng {

class StoreDatabase;

// Main thread only: flush() waits for the disk, and the game's logic runs there anyway.
// A call from another thread is logged once and still served safely.
class Store {
public:
    // The shared store in FileUtils' writable directory ("progress.sqlite"), opened on first use.
    static Store* getInstance();
    // Flushes and closes the shared store; the next getInstance() opens it again.
    static void destroyInstance();
    // A store of its own at `path`. Never null: when no file can be used the store still works
    // in memory and every flush tries the file again.
    static std::unique_ptr<Store> open(const std::string& path);

    // Flushes what is pending.
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A value set as an int reads as bool (!= 0) and a bool as int (0 or 1).
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool hasKey(const std::string& key);
    // Every key with its value and the type it was set with (a tester's dump).
    StoreValues snapshot();

    // Seen by every get at once; on disk only after the next flush().
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void deleteValueForKey(const std::string& key);

    // Writes every change since the last successful flush in one atomic commit. When that
    // fails, the changes stay pending (and are still what gets read) for the next flush.
    void flush();

    // Watchers for a run's event log (main thread): every set or delete as it is asked for
    // (nullopt = deleted), even one that changes nothing, and every flush() call. Empty
    // functions remove them.
    using WriteObserver =
        std::function<void(const std::string& key, const std::optional<StoreValue>& value)>;
    using FlushObserver = std::function<void()>;
    void setWriteObserver(WriteObserver observer);
    void setFlushObserver(FlushObserver observer);

    // False while the store has no usable file and keeps everything in memory.
    bool isPersistent();
    const std::string& getPath() const { return path_; }

private:
    explicit Store(std::string path);
    void set(const std::string& key, StoreValue value);
    bool attach(bool opening);
    void flushLocked();
    void reportFailure(const std::string& kind, const std::string& message);
    void checkThread();

    const std::string path_;
    std::unique_ptr<StoreDatabase> database_;  // null while working in memory
    StoreValues values_;                       // what the file holds plus the pending changes
    StoreChanges pending_;
    std::set<std::string> reportedFailures_;  // kinds logged since the last good flush
    const std::thread::id owner_;
    bool warnedAboutThread_ = false;
    WriteObserver writeObserver_;
    FlushObserver flushObserver_;
    std::mutex mutex_;
};

}  // namespace eng
