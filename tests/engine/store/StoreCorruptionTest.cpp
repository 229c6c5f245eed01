// Files that are not a valid store: each must be moved aside untouched with one log line, and
// a fresh store must take its place. Empty files are simply new stores.
#include "engine/store/Store.h"

#include "engine/base/Log.h"
#include "tests/engine/store/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <string>

using eng::Store;
using storetest::readFile;
using storetest::TempDir;
using storetest::writeFile;

namespace {

// Suffixes of the files SQLite may keep for one database. The empty one stands for the database
// file itself.
const char* const kSidecars[] = {"", "-journal", "-wal", "-shm"};

// A fixed seed gives the same bytes on every run, so a failing case can be repeated.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// Goes to SQLite directly and past Store, to make files that Store itself would not write. A
// missing file is created by the open.
void exec(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The store is closed when it goes out of scope, so callers can cut or change the file as soon as
// this returns. Key i holds i * 10, for example stage.3.points = 30.
void writeRealStore(const std::string& file, int keys) {
    auto store = Store::open(file);
    for (int i = 0; i < keys; ++i) {
        store->setIntegerForKey("stage." + std::to_string(i) + ".points", i * 10);
    }
}

void cutTo(const std::string& file, size_t size) {
    std::string bytes = readFile(file);
    // Makes sure that something is really cut off; otherwise the case would test an intact store.
    ASSERT_GT(bytes.size(), size);
    writeFile(file, bytes.substr(0, size));
}

// A database of someone else's in WAL mode with its latest commit still only in the WAL:
// opening it must not checkpoint that WAL into the file.
void writeForeignWalDatabase(const std::string& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; CREATE TABLE scores (name TEXT, score INTEGER);"
                 "INSERT INTO scores VALUES ('ann', 12)",
                 nullptr, nullptr, nullptr);
    // Both files are read while the connection is open, because closing the last connection copies
    // the WAL into the database and deletes it. Writing them back after the close restores the
    // state of a program that was killed.
    std::string main = readFile(file);
    std::string wal = readFile(file + "-wal");
    sqlite3_close(db);
    ASSERT_FALSE(wal.empty());
    writeFile(file, main);
    writeFile(file + "-wal", wal);
}

// A way to make one bad file, and the reason Store must log for it. The reason is matched as a
// substring, so it may stop before the closing bracket.
struct CorruptCase {
    const char* name;
    std::function<void(const std::string& file)> write;
    const char* reason;
};

class StoreCorruptionTest : public ::testing::Test {
protected:
    // The bytes of the file and each sidecar that exists, keyed by suffix.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        // A file that does not exist gets no entry, so the later comparison covers exactly what
        // was there before the open.
        for (const char* suffix : kSidecars) {
            if (std::filesystem::exists(file + suffix)) {
                files[suffix] = readFile(file + suffix);
            }
        }
        return files;
    }

    void expectFreshStoreWorks() {
        auto store = Store::open(file);
        ASSERT_TRUE(store->isPersistent());
        // Written by writeRealStore(), so finding it would mean that the old content is still in
        // use.
        EXPECT_FALSE(store->hasKey("stage.1.points"));
        store->setIntegerForKey("points", 7);
        // Closes the store, so that the value read next has to come from the file.
        store.reset();
        // Starts capturing only now: opening the store again must be silent, as for any valid
        // file.
        eng::LogCapture quiet;
        EXPECT_EQ(Store::open(file)->getIntegerForKey("points"), 7);
        EXPECT_TRUE(quiet.lines().empty()) << testing::PrintToString(quiet.lines());
    }

    TempDir dir;
    // Must stay below dir, since members are initialised in order of declaration and this path is
    // built from it.
    const std::string file = dir.path("progress.sqlite");
};

TEST_F(StoreCorruptionTest, InvalidFileIsMovedAsideWhole) {
    const CorruptCase cases[] = {
        {"random bytes", [](const std::string& f) { writeFile(f, randomBytes(8192, 1)); },
         "(file is not a database)"},
        {"text file", [](const std::string& f) { writeFile(f, "stage=3\npoints=120\n"); },
         "(file is not a database)"},
        {"random bytes beside a stale journal",
         [](const std::string& f) {
             writeFile(f, randomBytes(4096, 2));
             // The journal belongs with the bad file. Left in place, it would lie beside the fresh
             // database under the name SQLite looks for.
             writeFile(f + "-journal", randomBytes(600, 3));
         },
         "(file is not a database)"},
        {"store cut inside its header",
         [](const std::string& f) {
             writeRealStore(f, 3);
             // An SQLite header is 100 bytes long, so 60 bytes still begin like a database but
             // cannot be one.
             cutTo(f, 60);
         },
         "(file is too short to be a database)"},
        {"store cut in half",
         [](const std::string& f) {
             writeRealStore(f, 400);
             cutTo(f, readFile(f).size() / 2);
         },
         "(database disk image is malformed)"},
        {"foreign schema",
         [](const std::string& f) { exec(f, "CREATE TABLE players (name TEXT, score INTEGER)"); },
         "(database of another program"},
        {"foreign application id",
         [](const std::string& f) {
             // 1234 is 0x4d2, the number in the expected message. The table shows that a foreign
             // id is reported even when the file has a kv table.
             exec(f, "PRAGMA application_id = 1234; CREATE TABLE kv (key TEXT PRIMARY KEY)");
         },
         "(database of another program, application id 0x000004d2)"},
        {"newer store version",
         [](const std::string& f) {
             writeRealStore(f, 3);
             exec(f, "PRAGMA user_version = 2");
         },
         "(unknown store version 2)"},
        {"foreign database with a live WAL", writeForeignWalDatabase,
         "(database of another program"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Aside files of the previous case would break the count of exactly one below.
        for (const std::string& name : dir.list()) {
            std::filesystem::remove(dir.path(name));
        }
        c.write(file);
        // Taken before Store touches anything, as the reference for the comparison byte by byte.
        const auto original = snapshot();

        eng::LogCapture log;
        // The temporary store is closed at the end of this statement. The flag it writes is read
        // back later, to show that the write reached the fresh file.
        Store::open(file)->setBoolForKey("opened", true);
        ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
        EXPECT_TRUE(
            log.contains("store: progress.sqlite is not a valid store " + std::string(c.reason)))
            << log.lines()[0];
        EXPECT_TRUE(log.contains("; moved aside to progress.sqlite.corrupt-")) << log.lines()[0];
        EXPECT_TRUE(log.contains("Z, starting fresh")) << log.lines()[0];

        // Exactly one aside name (a '-' after the stamp marks a sidecar), holding every
        // original file byte for byte.
        std::vector<std::string> aside;
        for (const std::string& name : dir.list("progress.sqlite.corrupt-")) {
            // The search starts behind the prefix, which has a '-' of its own. The stamp has none,
            // so a name ending in "-wal" is left out and the main file stays in.
            if (name.find('-', std::string("progress.sqlite.corrupt-").size()) ==
                std::string::npos) {
                aside.push_back(name);
            }
        }
        ASSERT_EQ(aside.size(), 1u) << testing::PrintToString(dir.list());
        // The sidecars must carry the same stamp as their database, or SQLite would no longer
        // connect them with it.
        for (const auto& [suffix, bytes] : original) {
            SCOPED_TRACE("suffix '" + suffix + "'");
            EXPECT_TRUE(readFile(dir.path(aside[0] + suffix)) == bytes);
        }
        EXPECT_TRUE(Store::open(file)->getBoolForKey("opened"));
        expectFreshStoreWorks();
    }
}

// A file without any content to save is used as it is, with no log line and no aside copy.
TEST_F(StoreCorruptionTest, NothingToLoseMeansANewStore) {
    const CorruptCase cases[] = {
        {"empty file", [](const std::string& f) { writeFile(f, ""); }, ""},
        // A header and nothing else, as a kill can leave it when WAL is switched on first.
        {"database without tables",
         [](const std::string& f) { exec(f, "PRAGMA journal_mode = WAL"); }, ""},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        c.write(file);
        eng::LogCapture log;
        expectFreshStoreWorks();
        EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
        EXPECT_TRUE(dir.list("progress.sqlite.corrupt").empty());
    }
}

// Builds the stamp in the same form as the aside names, in UTC so that the local time zone has no
// influence. It takes 16 characters, which fits the buffer.
std::string utcStamp(std::time_t when) {
    std::tm tm{};
    gmtime_r(&when, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

TEST_F(StoreCorruptionTest, EarlierAsideFilesAreNeverOverwritten) {
    // Taken names for every second the open below can fall into.
    std::time_t now = std::time(nullptr);
    std::vector<std::string> decoys;
    // Covers 13 seconds, from two before now to ten after, so the open meets a taken name even on
    // a slow machine.
    for (std::time_t t = now - 2; t <= now + 10; ++t) {
        decoys.push_back("progress.sqlite.corrupt-" + utcStamp(t));
        writeFile(dir.path(decoys.back()), "earlier");
    }
    writeFile(file, "garbage");

    eng::LogCapture log;
    Store::open(file);
    ASSERT_EQ(log.lines().size(), 1u);
    for (const std::string& decoy : decoys) {
        EXPECT_EQ(readFile(dir.path(decoy)), "earlier") << decoy;
        // The decoy of the second in which the open ran gets a "-2" neighbour holding the moved
        // file; the others have none.
        if (std::filesystem::exists(dir.path(decoy + "-2"))) {
            EXPECT_EQ(readFile(dir.path(decoy + "-2")), "garbage");
            EXPECT_TRUE(log.contains("moved aside to " + decoy + "-2, starting fresh"));
        }
    }
    // The 13 decoys and one moved file make 14, so the file was moved aside once and no decoy was
    // lost.
    EXPECT_EQ(dir.list("progress.sqlite.corrupt-").size(), decoys.size() + 1);
}

}  // namespace
