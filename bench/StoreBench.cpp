// What a flush costs: one int key through Store against the same row committed by hand with the
// same pragmas, so the store's own overhead shows; and what a read from memory costs.
#include "engine/store/Store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A new temporary directory for each run of a benchmark, so no database starts with rows from an
// earlier run. Declare it before whatever opens files in it: locals are destroyed in reverse
// order, so the directory goes last.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = std::filesystem::temp_directory_path() / "aha-store-bench-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated
        // copy.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        dir_ = ::mkdtemp(buffer.data()) ? buffer.data() : "";
    }
    ~BenchDir() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

void BM_StoreSetAndFlush(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::Store::open(dir.path("progress.sqlite"));
    int points = 0;
    for (auto _ : state) {
        store->setIntegerForKey("points", ++points);  // a new value each time, so it is written
        store->flush();
    }
}
// The same fixed count as the raw version below, so both are averaged over 200 commits.
BENCHMARK(BM_StoreSetAndFlush)->Iterations(200);

// The floor: the same row, the same journal and sync settings, no store around it.
void BM_RawSqliteCommit(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open(dir.path("raw.sqlite").c_str(), &db);
    // Runs before the statements are prepared, because preparing the INSERT needs the table to
    // exist. In WAL mode, synchronous = FULL syncs the log on every commit, which is the main cost
    // being measured.
    sqlite3_exec(db,
                 "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
                 " value INTEGER NOT NULL) WITHOUT ROWID;"
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                 "PRAGMA fullfsync = ON; PRAGMA checkpoint_fullfsync = ON",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* commit = nullptr;
    // Prepared once outside the loop, so parsing SQL is not part of the timing.
    sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, 'int', ?2)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    int points = 0;
    for (auto _ : state) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        // SQLITE_STATIC lets SQLite use the pointer without a copy, which a string literal allows
        // because it outlives the statement. Binding works only on a reset statement, hence the
        // reset after each step.
        sqlite3_bind_text(insert, 1, "points", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, ++points);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        // After SkipWithError the loop must be left by hand; the break still reaches the cleanup
        // below.
        if (sqlite3_step(commit) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_reset(commit);
    }
    // Statements are finalized first, since sqlite3_close refuses to close a connection that still
    // has some.
    sqlite3_finalize(begin);
    sqlite3_finalize(insert);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteCommit)->Iterations(200);

void BM_StoreGetCached(benchmark::State& state) {
    BenchDir dir;
    auto store = eng::Store::open(dir.path("progress.sqlite"));
    for (int i = 0; i < 200; ++i) {
        store->setIntegerForKey("stage." + std::to_string(i) + ".points", i);
    }
    // Written out before the loop, so the timed part has only reads. The key looked up is one of
    // the 200 and holds 120.
    store->flush();
    const std::string key = "stage.120.points";
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getIntegerForKey(key));
    }
}
BENCHMARK(BM_StoreGetCached)->MinTime(0.05);

}  // namespace
