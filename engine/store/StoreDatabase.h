// The SQLite file behind eng::Store: recognising our own file, moving anything else aside,
// and writing a batch of changes in one atomic commit. Store is its only user.
#pragma once

#include "engine/store/StoreValue.h"

#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// Why the file could not be used or written. `kind` is short and stable ("database is locked",
// "unable to open database file", ...) so the caller can log each kind of trouble once.
struct StoreFailure {
    std::string kind;
    std::string message;
};

class StoreDatabase {
public:
    struct Opened {
        std::unique_ptr<StoreDatabase> database;  // null when the file cannot be used
        StoreValues values;                       // everything the file held
        StoreFailure failure;                     // set when database is null
    };

    // Opens the store at `path`, creating it when missing or empty. A file that is not a valid
    // store is renamed aside (with its -journal/-wal/-shm) after one log line, and a fresh store
    // takes its place. Logs nothing else (but a file system without WAL support): failures
    // come back in Opened::failure.
    static Opened open(const std::string& path);

    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // Writes all changes in one transaction. On failure the file keeps its old state; only an
    // fsync error can let the batch surface later, whole, which a retry of it makes moot.
    std::optional<StoreFailure> commit(const StoreChanges& changes);

private:
    explicit StoreDatabase(sqlite3* db);
    bool prepare(std::string* error);
    StoreFailure failure(const char* what) const;

    sqlite3* db_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
};

}  // namespace eng
