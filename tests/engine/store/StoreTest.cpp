// The store seen through its API: typed reads, what a flush makes durable, keys that must reach
// SQLite untouched, and what happens while the file cannot be written.
#include "engine/store/Store.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "tests/engine/store/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using eng::Store;
using storetest::TempDir;

namespace {

// Checks what a store answers from memory against what its file holds. The tests write through one
// Store, drop it and open another on the same path, so the later reads can only come from disk;
// rawQuery looks at the same file over its own SQLite connection. The fault tests take their
// failures from tables of injectors, each returning an Undo whose destructor lifts the fault, so
// the closing brace of that scope is where recovery starts. The scratch directory is declared
// before the path built from it, because members are initialised in that order.
class StoreTest : public ::testing::Test {
protected:
    // Resets the caller's pointer before opening, so the old store has flushed and let go of the
    // file by the time the new one reads it. The caller's pointer stays null until the result is
    // assigned, as in `store = reopen(store)`.
    std::unique_ptr<Store> reopen(std::unique_ptr<Store>& store) {
        store.reset();
        return Store::open(file);
    }

    TempDir dir;
    const std::string file = dir.path("progress.sqlite");
};

// One row of expectations that must hold twice: while the change is only in memory, and again when
// read back from the file.
struct ReadCase {
    const char* name;
    std::function<void(Store&)> setup;  // acts on the key "k"
    bool asBoolDefaultFalse;
    bool asBoolDefaultTrue;
    int asIntDefault0;
    int asIntDefault42;
    // Also decides what hasKey must answer: any non-empty type means the key is present.
    const char* typeInFile;  // "" when the key must be absent
};

TEST_F(StoreTest, TypedReadsBeforeFlushAndAfterReopen) {
    const ReadCase cases[] = {
        {"missing", [](Store&) {}, false, true, 0, 42, ""},
        {"bool true", [](Store& s) { s.setBoolForKey("k", true); }, true, true, 1, 1, "bool"},
        {"bool false", [](Store& s) { s.setBoolForKey("k", false); }, false, false, 0, 0, "bool"},
        {"int 0", [](Store& s) { s.setIntegerForKey("k", 0); }, false, false, 0, 0, "int"},
        {"int 7", [](Store& s) { s.setIntegerForKey("k", 7); }, true, true, 7, 7, "int"},
        {"int min", [](Store& s) { s.setIntegerForKey("k", INT_MIN); }, true, true, INT_MIN,
         INT_MIN, "int"},
        {"int max", [](Store& s) { s.setIntegerForKey("k", INT_MAX); }, true, true, INT_MAX,
         INT_MAX, "int"},
        {"bool replaced by int",
         [](Store& s) {
             s.setBoolForKey("k", true);
             s.setIntegerForKey("k", 5);
         },
         true, true, 5, 5, "int"},
        {"flushed int 1 replaced by bool true",  // same number, other type: still a write
         [](Store& s) {
             s.setIntegerForKey("k", 1);
             s.flush();
             s.setBoolForKey("k", true);
         },
         true, true, 1, 1, "bool"},
        {"changed and changed back",
         [](Store& s) {
             // The file already holds 5 when the value goes to 6 and back, so the flush must end
             // with 5 and not with the value in between.
             s.setIntegerForKey("k", 5);
             s.flush();
             s.setIntegerForKey("k", 6);
             s.setIntegerForKey("k", 5);
         },
         true, true, 5, 5, "int"},
        {"deleted before flush",
         [](Store& s) {
             // The key never reached the file, so the flush has to cope with deleting something
             // that has no row there.
             s.setIntegerForKey("k", 5);
             s.deleteValueForKey("k");
         },
         false, true, 0, 42, ""},
        {"deleted after flush",
         [](Store& s) {
             s.setIntegerForKey("k", 5);
             s.flush();
             s.deleteValueForKey("k");
         },
         false, true, 0, 42, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The scratch directory lasts for the whole test, so the previous row's file has to go or
        // its key would leak into this one. That row's store was destroyed when its iteration
        // ended.
        std::filesystem::remove(file);
        auto store = Store::open(file);
        c.setup(*store);
        // Reading with two defaults tells a stored value from a fallback: "int 0" gives 0 for both
        // defaults, while "missing" gives 0 and then 42.
        auto expectReads = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(store->getBoolForKey("k", false), c.asBoolDefaultFalse);
            EXPECT_EQ(store->getBoolForKey("k", true), c.asBoolDefaultTrue);
            EXPECT_EQ(store->getIntegerForKey("k", 0), c.asIntDefault0);
            EXPECT_EQ(store->getIntegerForKey("k", 42), c.asIntDefault42);
            EXPECT_EQ(store->hasKey("k"), *c.typeInFile != '\0');
        };
        expectReads("before flush");
        store->flush();
        store = reopen(store);
        expectReads("after reopen");
        // An absent key yields no row, for which rawQuery returns "", the same value the table
        // uses for absence.
        EXPECT_EQ(storetest::rawQuery(file, "SELECT type FROM kv WHERE key = 'k'"), c.typeInFile);
    }
}

TEST_F(StoreTest, KeysReachTheFileVerbatim) {
    // The string with a zero byte needs its length spelled out, since building it from the literal
    // alone would stop after "a".
    const std::string keys[] = {
        "",
        "stage.12.cleared",
        "ステージ3.ポイント",
        "it's'); DROP TABLE kv; --",
        "a",
        std::string("a\0b", 3),  // must not collapse into "a"
        std::string(2000, 'x'),
    };
    auto store = Store::open(file);
    for (size_t i = 0; i < std::size(keys); ++i) {
        // Each key gets a number of its own, so two keys that merged would show up: "a" is written
        // as 104 and the key with the zero byte as 105, and a cut at that byte would make "a" read
        // 105.
        store->setIntegerForKey(keys[i], static_cast<int>(i) + 100);
    }
    store->flush();
    store = reopen(store);
    for (size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store->getIntegerForKey(keys[i], -1), static_cast<int>(i) + 100);
    }
    // The count of 7 rows rules out merged keys as well as stray extra ones.
    EXPECT_EQ(storetest::rawQuery(file, "SELECT count(*) FROM kv"),
              std::to_string(std::size(keys)));
}

TEST_F(StoreTest, OnlyFlushedChangesSurviveAnExit) {
    // The store lives and ends in a forked child, so the parent opens the file only after that
    // process is gone.
    int status = storetest::runInChild([&]() -> int {
        auto store = Store::open(file);
        store->setIntegerForKey("kept", 1);
        store->setBoolForKey("doomed", true);
        store->flush();
        // From here on a deletion, a new key and an overwrite are pending but not flushed, one of
        // each kind of change that must be lost.
        store->deleteValueForKey("doomed");
        store->setIntegerForKey("unflushed", 7);
        store->setIntegerForKey("kept", 2);
        ::_exit(0);  // while the store is alive: no destructor, no flush
    });
    // A child that crashed would give -1, and the reads below would then prove nothing.
    ASSERT_EQ(status, 0);
    auto store = Store::open(file);
    EXPECT_EQ(store->getIntegerForKey("kept"), 1);
    EXPECT_TRUE(store->getBoolForKey("doomed"));
    EXPECT_FALSE(store->hasKey("unflushed"));

    // An orderly end flushes by itself.
    store->setIntegerForKey("unflushed", 7);
    store = reopen(store);
    EXPECT_EQ(store->getIntegerForKey("unflushed"), 7);
}

// Undoes a fault when it goes out of scope (held by pointer: a copy would undo it twice).
struct Undo {
    std::function<void()> undo;
    // Calls the function unconditionally, so an Undo must be built with one: an empty
    // std::function would throw inside the destructor and end the process.
    ~Undo() { undo(); }
};

struct Fault {
    const char* name;
    // The fault lasts as long as the returned pointer is held; dropping the result would lift it
    // at once.
    std::function<std::unique_ptr<Undo>(const std::string& file)> inject;
    const char* logFragment;
};

// Every write past the first byte of any file fails, as on a full disk (root ignores chmod).
std::unique_ptr<Undo> limitFileSize(const std::string&) {
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the oversized write
    // returns an error that the store can handle.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    // Only the soft limit drops. The hard limit stays, so the old value can be restored without
    // special rights.
    tiny.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    // Captures by value, because the locals are gone when the undo runs. The limit is restored
    // before the signal handler, so no write can raise the signal while the limit is still tiny.
    return std::unique_ptr<Undo>(new Undo{[old, oldHandler] {
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
    }});
}

// A second connection in the middle of a write, as another process of the game would be.
std::unique_ptr<Undo> holdWriteLock(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // IMMEDIATE takes the write lock now; a plain BEGIN would wait for the first write and block
    // nobody.
    EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    return std::unique_ptr<Undo>(new Undo{[db] {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }});
}

TEST_F(StoreTest, FailedFlushKeepsChangesForTheNextOne) {
    const Fault faults[] = {
        {"disk refuses writes", limitFileSize, "disk I/O error"},
        {"write lock held elsewhere", holdWriteLock, "failed (begin: database is locked)"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        std::filesystem::remove(file);
        auto store = Store::open(file);
        // Flushed while all is well, so that the batch that fails later includes deleting a row
        // that really is in the file.
        store->setIntegerForKey("before", 1);
        store->flush();

        eng::LogCapture log;
        {
            auto undo = fault.inject(file);
            // Two sets and one deletion make up the 3 changes the log line must report.
            store->setIntegerForKey("points", 250);
            store->setBoolForKey("tutorial.done", true);
            store->deleteValueForKey("before");
            store->flush();
            store->flush();  // the same trouble again: no second line
        }
        EXPECT_EQ(log.count("store: flush to"), 1u) << testing::PrintToString(log.lines());
        EXPECT_EQ(log.count(fault.logFragment), 1u) << testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains("3 changes kept for the next flush"));
        // Reads must already show the new state although none of it has reached the file.
        EXPECT_EQ(store->getIntegerForKey("points"), 250);
        EXPECT_FALSE(store->hasKey("before"));

        // The Undo has run by now, so this flush must write the kept changes without their being
        // set again.
        store->flush();
        EXPECT_TRUE(log.contains("written again"));
        store = reopen(store);
        EXPECT_EQ(store->getIntegerForKey("points"), 250);
        EXPECT_TRUE(store->getBoolForKey("tutorial.done"));
        EXPECT_FALSE(store->hasKey("before"));
        EXPECT_EQ(storetest::rawQuery(file, "PRAGMA integrity_check"), "ok");
    }
}

// A regular file where the store's directory should be: nothing can be created there.
std::unique_ptr<Undo> blockDirectory(const std::string& file) {
    std::string dir = std::filesystem::path(file).parent_path();
    std::filesystem::remove_all(dir);
    storetest::writeFile(dir, "not a directory");
    // The regular file has to be removed first, as a directory cannot be created under a name that
    // is taken.
    return std::unique_ptr<Undo>(new Undo{[dir] {
        std::filesystem::remove(dir);
        std::filesystem::create_directory(dir);
    }});
}

TEST_F(StoreTest, WorksInMemoryUntilAFileCanBeWritten) {
    const Fault faults[] = {
        {"directory is a file", blockDirectory, "cannot open progress.sqlite"},
        {"disk refuses writes", limitFileSize, "cannot create progress.sqlite"},
    };
    // One level down, so a fault can replace the directory without touching the fixture's own.
    const std::string nested = dir.path("data/progress.sqlite");
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        std::filesystem::remove_all(dir.path("data"));
        std::filesystem::create_directory(dir.path("data"));
        eng::LogCapture log;
        // Declared outside the fault's scope, because the same store must outlive the fault and
        // recover.
        std::unique_ptr<Store> store;
        {
            auto undo = fault.inject(nested);
            store = Store::open(nested);
            EXPECT_FALSE(store->isPersistent());
            store->setIntegerForKey("points", 40);
            store->setBoolForKey("tutorial.done", true);
            EXPECT_EQ(store->getIntegerForKey("points"), 40);
            store->flush();
            store->flush();
        }
        // One line covers the failed open and both failed flushes; repeats stay silent.
        ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains(fault.logFragment));
        EXPECT_TRUE(log.contains("working in memory"));

        store->flush();
        EXPECT_TRUE(store->isPersistent());
        // Assigning alone would open the second store while the first was still alive, since the
        // right-hand side is evaluated first.
        store.reset();
        store = Store::open(nested);
        EXPECT_EQ(store->getIntegerForKey("points"), 40);
        EXPECT_TRUE(store->getBoolForKey("tutorial.done"));
        EXPECT_FALSE(log.contains("not a valid store"));
    }
}

TEST_F(StoreTest, UseFromAnotherThreadIsLoggedOnceAndStillServed) {
    auto store = Store::open(file);
    // Captures only after the open, so the count covers just the three calls made by the worker.
    eng::LogCapture log;
    std::thread worker([&] {
        store->setIntegerForKey("points", 3);
        store->flush();
        store->getIntegerForKey("points");
    });
    // The log and the store are read only after the join, so the two threads never use them at the
    // same time.
    worker.join();
    EXPECT_EQ(log.count("main-thread only"), 1u) << testing::PrintToString(log.lines());
    EXPECT_EQ(store->getIntegerForKey("points"), 3);
}

TEST_F(StoreTest, SharedStoreLivesInTheWritableDirectory) {
    // Has to come before the first getInstance of the test, so that the shared store's file lands
    // in the scratch directory.
    eng::FileUtils::getInstance()->setWritablePath(dir.dir());
    Store* shared = Store::getInstance();
    EXPECT_EQ(Store::getInstance(), shared);
    shared->setIntegerForKey("points", 12);
    Store::destroyInstance();  // flushes
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Store::getInstance()->getIntegerForKey("points"), 12);
    // Leaves no shared store behind that would still point into the scratch directory once the
    // fixture removes it.
    Store::destroyInstance();
    eng::FileUtils::destroyInstance();
}

}  // namespace
