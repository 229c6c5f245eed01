// The SQLite file behind eng::Store: recognising our own file, moving anything else aside,
// and writing a batch of changes in one atomic commit.
#include "engine/store/StoreDatabase.h"

#include "engine/base/FileBytes.h"
#include "engine/base/Log.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace eng {

namespace {

// Stamped into the file header so that another program's database is never taken for ours.
constexpr int kApplicationId = 0x41484153;  // "AHAS"
// Bumped whenever the table changes shape; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;
// Long enough to ride out another process's commit, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 100;

// The CHECKs let quick_check vouch for every row we load, so loading never has to guess.
constexpr const char* kCreateTable =
    "CREATE TABLE kv ("
    " key TEXT PRIMARY KEY NOT NULL CHECK (typeof(key) = 'text'),"
    " type TEXT NOT NULL CHECK (type IN ('bool', 'int')),"
    " value INTEGER NOT NULL CHECK (typeof(value) = 'integer')"
    ") WITHOUT ROWID";

const char* const kSidecars[] = {"-journal", "-wal", "-shm"};

using Rows = std::vector<std::vector<std::string>>;

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool startsWith(const std::string& path, const unsigned char* magic, size_t size) {
    const std::optional<std::string> head = readFileHead(path, size);
    return head && head->size() == size && std::memcmp(head->data(), magic, size) == 0;
}

// A rollback journal or WAL that SQLite would replay. Anything else beside the file is debris
// SQLite would silently delete, so it must not get the chance before we have moved it aside.
bool hasRecoverableSidecar(const std::string& path) {
    static const unsigned char kJournalMagic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    static const unsigned char kWalMagicLE[] = {0x37, 0x7f, 0x06, 0x82};
    static const unsigned char kWalMagicBE[] = {0x37, 0x7f, 0x06, 0x83};
    return startsWith(path + "-journal", kJournalMagic, sizeof kJournalMagic) ||
           startsWith(path + "-wal", kWalMagicLE, sizeof kWalMagicLE) ||
           startsWith(path + "-wal", kWalMagicBE, sizeof kWalMagicBE);
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

// Looks at the header ourselves so that a file which plainly is not an SQLite database never
// reaches SQLite (which could take a stray journal beside it for its own and replay it).
// Only asked when no live journal or WAL lies beside the file: then SQLite's recovery comes
// first, since a torn header can be legitimately repaired from them.
std::optional<std::string> headerProblem(const std::string& path) {
    constexpr size_t kHeaderSize = 100;
    const std::optional<std::string> read = readFileHead(path, kHeaderSize);
    if (!read) {
        return std::nullopt;  // unreadable: SQLite will say why
    }
    const auto* header = reinterpret_cast<const unsigned char*>(read->data());
    if (read->size() < 16 || std::memcmp(header, "SQLite format 3", 16) != 0) {
        return "file is not a database";
    }
    if (read->size() < kHeaderSize) {
        return "file is too short to be a database";
    }
    // The application id sits big-endian at offset 68 of every SQLite file.
    unsigned id = (unsigned{header[68]} << 24) | (unsigned{header[69]} << 16) |
                  (unsigned{header[70]} << 8) | unsigned{header[71]};
    if (id != 0 && id != static_cast<unsigned>(kApplicationId)) {
        char reason[80];
        std::snprintf(reason, sizeof reason, "database of another program, application id 0x%08x",
                      id);
        return std::string(reason);
    }
    return std::nullopt;
}

// Runs constant SQL (never text built from data) and collects every row as text.
int query(sqlite3* db, const char* sql, Rows* rows = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (rows) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows->push_back(std::move(row));
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int queryInt(sqlite3* db, const char* sql, int* value) {
    Rows rows;
    int rc = query(db, sql, &rows);
    if (rc == SQLITE_OK) {
        *value = rows.empty() || rows[0].empty() ? 0 : std::atoi(rows[0][0].c_str());
    }
    return rc;
}

// What an existing file turned out to be.
struct Inspection {
    enum class Verdict { Usable, Empty, Invalid, Unavailable };
    Verdict verdict;
    std::string reason;    // why it is Invalid
    StoreFailure failure;  // why it is Unavailable
};

// Corruption is the file's fault: move it aside. Anything else (locked, unreadable, out of
// memory) may pass, so the file must stay where it is and be tried again later.
Inspection fromError(sqlite3* db, int rc) {
    int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        return {Inspection::Verdict::Invalid, sqlite3_errmsg(db), {}};
    }
    return {Inspection::Verdict::Unavailable, "", {sqlite3_errstr(primary), sqlite3_errmsg(db)}};
}

Inspection invalid(std::string reason) {
    return {Inspection::Verdict::Invalid, std::move(reason), {}};
}

Inspection inspect(sqlite3* db) {
    int appId = 0;
    int version = 0;
    int objects = 0;
    int rc = queryInt(db, "PRAGMA application_id", &appId);
    if (rc == SQLITE_OK) {
        rc = queryInt(db, "PRAGMA user_version", &version);
    }
    if (rc == SQLITE_OK) {
        rc = queryInt(db, "SELECT count(*) FROM sqlite_master", &objects);
    }
    if (rc != SQLITE_OK) {
        return fromError(db, rc);
    }
    // Nothing in it means nothing to lose (for example a kill before the first commit).
    if (objects == 0 && (appId == 0 || appId == kApplicationId)) {
        return {Inspection::Verdict::Empty, "", {}};
    }
    if (appId != kApplicationId) {
        return invalid("database of another program, it has no store table");
    }
    if (version != kSchemaVersion) {
        return invalid("unknown store version " + std::to_string(version));
    }
    Rows rows;
    rc = query(db, "PRAGMA quick_check", &rows);
    if (rc != SQLITE_OK) {
        return fromError(db, rc);
    }
    if (rows.empty() || rows[0].empty() || rows[0][0] != "ok") {
        return invalid("quick_check: " + (rows.empty() || rows[0].empty() ? "" : rows[0][0]));
    }
    rows.clear();
    rc = query(db, "SELECT name, upper(type), pk FROM pragma_table_info('kv') ORDER BY cid", &rows);
    if (rc != SQLITE_OK) {
        return fromError(db, rc);
    }
    const Rows expected = {{"key", "TEXT", "1"}, {"type", "TEXT", "0"}, {"value", "INTEGER", "0"}};
    if (rows != expected) {
        return invalid("the store table is missing or has other columns");
    }
    return {Inspection::Verdict::Usable, "", {}};
}

int loadValues(sqlite3* db, StoreValues* values) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Text before bytes: the length is only right for the form last asked for.
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string keyText(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        sqlite3_int64 raw = sqlite3_column_int64(stmt, 2);
        int value = raw > INT_MAX ? INT_MAX : raw < INT_MIN ? INT_MIN : static_cast<int>(raw);
        if (type && std::strcmp(type, "bool") == 0) {
            (*values)[keyText] = {StoreValue::Type::Bool, value != 0};
        } else if (type && std::strcmp(type, "int") == 0) {
            (*values)[keyText] = {StoreValue::Type::Integer, value};
        }
        // The table's CHECK rules out any other type, and quick_check has enforced it.
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Renames the file and its sidecars to <path>.corrupt-<UTC stamp>[-n] (sidecars keep their
// suffix after the new name, so SQLite would pair them again if someone opens the copy).
bool moveAside(const std::string& path, std::string* aside, std::string* error) {
    const std::string base = path + ".corrupt-" + utcStamp();
    std::string candidate;
    for (int n = 1;; ++n) {
        candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = pathExists(candidate);
        for (const char* suffix : kSidecars) {
            taken = taken || pathExists(candidate + suffix);
        }
        if (!taken) {
            break;
        }
        if (n == 1000) {
            *error = "no free name to move it to";
            return false;
        }
    }
    // Sidecars first: a kill in between then leaves the main file to be found and moved again,
    // never a journal that SQLite would replay into a fresh store.
    for (const char* suffix : kSidecars) {
        if (pathExists(path + suffix) &&
            std::rename((path + suffix).c_str(), (candidate + suffix).c_str()) != 0) {
            *error = std::strerror(errno);
            return false;
        }
    }
    if (std::rename(path.c_str(), candidate.c_str()) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    *aside = candidate;
    return true;
}

// Until we know the file is ours, closing must not checkpoint a foreign WAL into it.
void setCheckpointOnClose(sqlite3* db, bool on) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 0 : 1, nullptr);
}

// Owns a connection until StoreDatabase takes it over.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(); }
    void close() {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    // Returns an SQLite result code; on failure db may still hold a handle for errmsg.
    int open(const std::string& path) {
        int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (db) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            setCheckpointOnClose(db, false);
        }
        return rc;
    }
    StoreFailure failure(int rc, const std::string& what) const {
        std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return {sqlite3_errstr(rc & 0xff), what + ": " + detail};
    }
};

int createSchema(sqlite3* db) {
    char pragmas[96];
    std::snprintf(pragmas, sizeof pragmas, "PRAGMA application_id = %d; PRAGMA user_version = %d",
                  kApplicationId, kSchemaVersion);
    // One transaction, in the default rollback journal: the file either stays empty or holds
    // the whole schema, whatever instant a kill lands on.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, pragmas, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
}

// Before SQLite sees the file: a path that is no regular file, or a header that is plainly not
// our store, is a problem found without opening it. A missing file is none: it is created.
std::optional<std::string> problemBeforeOpening(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        return "not a regular file";
    }
    if (st.st_size > 0 && !hasRecoverableSidecar(path)) {
        return headerProblem(path);
    }
    return std::nullopt;
}

// What the steps of StoreDatabase::open share. A step that returns false has set out.failure,
// and the open ends there with the file left as that step found it.
struct Opening {
    const std::string& path;
    const std::string name;  // the file's own name, for messages
    StoreDatabase::Opened& out;
    Connection conn;
    std::optional<std::string> problem;  // why the file is not a valid store, once known
    Inspection::Verdict verdict = Inspection::Verdict::Empty;

    Opening(const std::string& storePath, StoreDatabase::Opened& opened)
        : path(storePath), name(baseName(storePath)), out(opened) {}

    // Opens the file as it stands and loads its values when it is a usable store; a file that
    // turns out invalid sets problem. False when it cannot be read now: then it stays where it is.
    bool openAsItIs() {
        int rc = conn.open(path);
        if (rc != SQLITE_OK) {
            out.failure = conn.failure(rc, "cannot open " + name);
            return false;
        }
        Inspection inspection = inspect(conn.db);
        if (inspection.verdict == Inspection::Verdict::Usable) {
            rc = loadValues(conn.db, &out.values);
            if (rc != SQLITE_OK) {
                inspection = fromError(conn.db, rc);
            }
        }
        verdict = inspection.verdict;
        if (verdict == Inspection::Verdict::Invalid) {
            problem = inspection.reason;
        } else if (verdict == Inspection::Verdict::Unavailable) {
            out.failure = {inspection.failure.kind,
                           "cannot read " + name + ": " + inspection.failure.message};
            return false;
        }
        return true;
    }

    // Moves the invalid file aside with its sidecars (one log line says where) and opens an
    // empty one in its place. Nothing of the old file's values is kept.
    bool moveAsideAndReopen() {
        conn.close();
        out.values.clear();
        std::string aside;
        std::string error;
        if (!moveAside(path, &aside, &error)) {
            out.failure = {"cannot move aside", name + " is not a valid store (" + *problem +
                                                    ") and cannot be moved aside (" + error +
                                                    "); it is left untouched"};
            return false;
        }
        log("store: %s is not a valid store (%s); moved aside to %s, starting fresh", name.c_str(),
            problem->c_str(), baseName(aside).c_str());
        int rc = conn.open(path);
        if (rc != SQLITE_OK) {
            out.failure = conn.failure(rc, "cannot create " + name);
            return false;
        }
        verdict = Inspection::Verdict::Empty;
        return true;
    }

    // Gives an empty file the store's table; a usable one already has it.
    bool createSchemaIfEmpty() {
        if (verdict != Inspection::Verdict::Empty) {
            return true;
        }
        int rc = createSchema(conn.db);
        if (rc != SQLITE_OK) {
            out.failure = conn.failure(rc, "cannot create " + name);
            return false;
        }
        return true;
    }

    // WAL with synchronous=FULL: a commit is one append plus one fsync of the WAL, and once
    // COMMIT returns it survives a kill or a power cut. Where WAL cannot work (no shared
    // memory), a rollback journal needs EXTRA for the same promise: FULL alone does not sync
    // the journal's deletion, so a power cut could undo the last commit. fullfsync matters
    // only on Apple systems, where a plain fsync does not reach the disk.
    // Returns the journal mode SQLite settled on.
    std::optional<std::string> setUpJournal() {
        Rows mode;
        int rc = query(conn.db, "PRAGMA journal_mode = WAL", &mode);
        std::string journalMode = mode.empty() || mode[0].empty() ? "" : mode[0][0];
        if (rc == SQLITE_OK) {
            rc = query(conn.db, journalMode == "wal" ? "PRAGMA synchronous = FULL"
                                                     : "PRAGMA synchronous = EXTRA");
        }
        if (rc == SQLITE_OK) {
            rc = query(conn.db, "PRAGMA fullfsync = ON");
        }
        if (rc == SQLITE_OK) {
            rc = query(conn.db, "PRAGMA checkpoint_fullfsync = ON");
        }
        if (rc != SQLITE_OK) {
            out.failure = conn.failure(rc, "cannot set up " + name);
            return std::nullopt;
        }
        return journalMode;
    }
};

}  // namespace

StoreDatabase::Opened StoreDatabase::open(const std::string& path) {
    Opened out;
    if (path.empty()) {
        out.failure = {"no path", "no file to keep it in"};
        return out;
    }
    Opening opening(path, out);
    opening.problem = problemBeforeOpening(path);
    if (!opening.problem && !opening.openAsItIs()) {
        return out;
    }
    if (opening.problem && !opening.moveAsideAndReopen()) {
        return out;
    }
    if (!opening.createSchemaIfEmpty()) {
        return out;
    }
    const std::optional<std::string> journalMode = opening.setUpJournal();
    if (!journalMode) {
        return out;
    }

    // The file is ours now: closing may checkpoint its WAL back into it.
    setCheckpointOnClose(opening.conn.db, true);
    std::unique_ptr<StoreDatabase> database(new StoreDatabase(opening.conn.db));
    opening.conn.db = nullptr;
    std::string error;
    if (!database->prepare(&error)) {
        out.failure = {"cannot prepare",
                       "cannot prepare statements for " + opening.name + ": " + error};
        return out;
    }
    if (*journalMode != "wal") {
        // Still safe, only slower: a rollback journal costs a few more fsyncs per flush.
        log("store: %s cannot use a WAL journal here, journal mode is '%s'", opening.name.c_str(),
            journalMode->c_str());
    }
    out.database = std::move(database);
    return out;
}

StoreDatabase::StoreDatabase(sqlite3* db) : db_(db) {}

StoreDatabase::~StoreDatabase() {
    for (sqlite3_stmt* stmt : {begin_, commit_, rollback_, upsert_, erase_}) {
        sqlite3_finalize(stmt);
    }
    // The last close also checkpoints the WAL back into the file and removes it.
    sqlite3_close_v2(db_);
}

bool StoreDatabase::prepare(std::string* error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)"},
        {&erase_, "DELETE FROM kv WHERE key = ?1"},
    };
    for (const auto& [stmt, sql] : statements) {
        if (sqlite3_prepare_v2(db_, sql, -1, stmt, nullptr) != SQLITE_OK) {
            *error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

StoreFailure StoreDatabase::failure(const char* what) const {
    int primary = sqlite3_extended_errcode(db_) & 0xff;
    return {sqlite3_errstr(primary), std::string(what) + ": " + sqlite3_errmsg(db_)};
}

std::optional<StoreFailure> StoreDatabase::commit(const StoreChanges& changes) {
    std::optional<StoreFailure> failed;
    // IMMEDIATE takes the write lock up front, so a busy database fails here, before any write.
    if (sqlite3_step(begin_) != SQLITE_DONE) {
        failed = failure("begin");
    }
    sqlite3_reset(begin_);
    for (auto it = changes.begin(); !failed && it != changes.end(); ++it) {
        const std::string& key = it->first;
        sqlite3_stmt* stmt = it->second ? upsert_ : erase_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it->second) {
            bool isBool = it->second->type == StoreValue::Type::Bool;
            sqlite3_bind_text(stmt, 2, isBool ? "bool" : "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(stmt, 3, it->second->value);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            failed = failure("write");
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (!failed && sqlite3_step(commit_) != SQLITE_DONE) {
        failed = failure("commit");
    }
    sqlite3_reset(commit_);
    // SQLite rolls back by itself after some errors (disk full); only end what is still open.
    if (failed && !sqlite3_get_autocommit(db_)) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
    }
    return failed;
}

}  // namespace eng
