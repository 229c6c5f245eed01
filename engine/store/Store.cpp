// The persistent key-value store: values live in memory, changes wait in a pending batch, and
// flush() hands the batch to StoreDatabase as one commit.
#include "engine/store/Store.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/store/StoreDatabase.h"

namespace eng {

namespace {

// Only 1 takes the singular: 1 gives "1 change", while 0 gives "0 changes".
std::string changes(size_t n) {
    return std::to_string(n) + (n == 1 ? " change" : " changes");
}

// Destroyed at exit too, so the last writes of a run that never flushed reach the disk.
SharedInstance<Store, AtExit::Destroy> g_instance;

}  // namespace

Store* Store::getInstance() {
    return g_instance.get(
        [] { return open(FileUtils::getInstance()->getWritablePath() + "progress.sqlite"); });
}

void Store::destroyInstance() {
    g_instance.destroy();
}

// A failed attach does not fail the open: its result is ignored and the caller still gets a usable
// store, which holds its values in memory until a later flush attaches the file.
std::unique_ptr<Store> Store::open(const std::string& path) {
    std::unique_ptr<Store> store(new Store(path));
    std::lock_guard<std::mutex> lock(store->mutex_);
    store->attach(true);
    return store;
}

Store::Store(std::string path) : path_(std::move(path)), owner_(std::this_thread::get_id()) {}

// Calls flushLocked() directly rather than flush(), so the flush observer is not told about this
// last write.
Store::~Store() {
    std::lock_guard<std::mutex> lock(mutex_);
    flushLocked();
}

// The caller holds mutex_. On failure values_ and pending_ stay as they were, so the game keeps
// its state and the next flush can retry.
bool Store::attach(bool opening) {
    StoreDatabase::Opened opened = StoreDatabase::open(path_);
    if (!opened.database) {
        if (opening) {
            reportFailure(opened.failure.kind, "store: " + opened.failure.message +
                                                   "; working in memory, every flush tries again");
        } else {
            reportFailure(opened.failure.kind,
                          "store: flush to " + path_ + " failed (" + opened.failure.message +
                              "); " + changes(pending_.size()) + " kept for the next flush");
        }
        return false;
    }
    // While in memory, everything we held came from sets, so the file's values go underneath
    // and the pending changes on top.
    values_ = std::move(opened.values);
    // With a=1 and b=2 in the file and a=5 pending, values_ ends up as a=5, b=2. pending_ is not
    // cleared here, because these changes still have to be committed.
    for (const auto& [key, change] : pending_) {
        if (change) {
            values_[key] = *change;
        } else {
            values_.erase(key);
        }
    }
    database_ = std::move(opened.database);
    return true;
}

// A kind is logged again only after a successful commit has emptied reportedFailures_.
void Store::reportFailure(const std::string& kind, const std::string& message) {
    // A game flushes after every stage: one line per kind of trouble is enough to see it.
    if (reportedFailures_.insert(kind).second) {
        logLine(message);
    }
}

// Only warns, once per store, and the call then goes ahead. It runs under mutex_ because it writes
// warnedAboutThread_.
void Store::checkThread() {
    if (std::this_thread::get_id() != owner_ && !warnedAboutThread_) {
        warnedAboutThread_ = true;
        log("store: %s used from a thread other than the one that opened it; the store is "
            "main-thread only",
            path_.c_str());
    }
}

bool Store::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    checkThread();
    auto it = values_.find(key);
    // The stored type is not checked: an integer 7 reads as true here, and a stored true reads as
    // 1 through getIntegerForKey().
    return it == values_.end() ? defaultValue : it->second.value != 0;
}

int Store::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    checkThread();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.value;
}

bool Store::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    checkThread();
    return values_.find(key) != values_.end();
}

// Returns a copy made under the lock, so later writes do not show up in it.
StoreValues Store::snapshot() {
    std::lock_guard<std::mutex> lock(mutex_);
    checkThread();
    return values_;
}

void Store::setBoolForKey(const std::string& key, bool value) {
    set(key, {StoreValue::Type::Bool, value ? 1 : 0});
}

void Store::setIntegerForKey(const std::string& key, int value) {
    set(key, {StoreValue::Type::Integer, value});
}

void Store::setWriteObserver(WriteObserver observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    writeObserver_ = std::move(observer);
}

void Store::setFlushObserver(FlushObserver observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    flushObserver_ = std::move(observer);
}

void Store::set(const std::string& key, StoreValue value) {
    std::lock_guard<std::mutex> lock(mutex_);
    checkThread();
    // The observer hears of every set, even one that changes nothing. It runs with mutex_ held, so
    // it must not call back into the store.
    if (writeObserver_) {
        writeObserver_(key, value);
    }
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) {
        return;  // already what the file will hold after the next flush: nothing to write
    }
    values_[key] = value;
    // Later writes to a key overwrite its pending entry, so three sets before a flush leave one
    // change to commit.
    pending_[key] = value;
}

void Store::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    checkThread();
    if (writeObserver_) {
        writeObserver_(key, std::nullopt);
    }
    if (values_.erase(key) > 0) {
        // An empty optional marks a deletion, and replaces any value set for the key since the
        // last flush.
        pending_[key] = std::nullopt;
    }
}

void Store::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    checkThread();
    // Told of every flush request, even when nothing is pending; like the write observer, it runs
    // under mutex_.
    if (flushObserver_) {
        flushObserver_();
    }
    flushLocked();
}

void Store::flushLocked() {
    if (pending_.empty()) {
        return;
    }
    // Without a database each flush with pending changes tries to open the file again; attach()
    // reports the failure itself.
    if (!database_ && !attach(false)) {
        return;
    }
    std::optional<StoreFailure> failed = database_->commit(pending_);
    if (failed) {
        reportFailure(failed->kind, "store: flush to " + path_ + " failed (" + failed->message +
                                        "); " + changes(pending_.size()) +
                                        " kept for the next flush");
        // pending_ is left whole, so the next flush commits these changes along with newer ones.
        return;
    }
    pending_.clear();
    // Entries here mean trouble was logged earlier, so the log also gets a recovery line.
    if (!reportedFailures_.empty()) {
        reportedFailures_.clear();
        log("store: %s written again, nothing pending", path_.c_str());
    }
}

bool Store::isPersistent() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tells whether the file was opened, not whether the last commit succeeded.
    return database_ != nullptr;
}

}  // namespace eng
