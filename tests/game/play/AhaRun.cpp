/*
 * Starts the game binary as a child process and turns what it leaves behind into a result that
 * tests can search. `play` writes a script file, builds the arguments and hands them to `run`,
 * which spawns the child, waits with a time limit and reads back its output; `play` then adds the
 * parsed event log. `store` goes through `run` too, on the same data directory, so a test can
 * prepare or inspect progress between plays. Each object owns one scratch folder, and a run
 * counter keeps the files of successive runs apart.
 */
#include "AhaRun.h"

#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the child
// gets the environment of the test.
extern char** environ;

namespace aha::play {

namespace {

// A file that cannot be opened gives an empty string, so callers need no check of their own.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A subset test: the event may have more fields, but those named must be equal in value. Empty
// `fields` match every event.
bool includes(const nlohmann::json& event, const nlohmann::json& fields) {
    for (const auto& [key, value] : fields.items()) {
        if (!event.contains(key) || event[key] != value) {
            return false;
        }
    }
    return true;
}

// With $AHA_KEEP_EVENTS naming a folder, every run's event log is copied there as
// "Suite.Test-N.jsonl": two builds' logs of the same tests can then be compared line by line.
void keepEvents(const std::string& eventsPath, int n) {
    const char* folder = std::getenv("AHA_KEEP_EVENTS");
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!folder || !*folder || !test) {
        return;
    }
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // The names of parameterized tests contain slashes, which would otherwise be taken as folders:
    // "Sizes/PlayTest" becomes "Sizes_PlayTest".
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    std::filesystem::create_directories(folder);
    // A copy that fails, for instance because the run wrote no event log, is passed over and does
    // not fail the test.
    std::error_code ignored;
    std::filesystem::copy_file(
        eventsPath, std::filesystem::path(folder) / (name + "-" + std::to_string(n) + ".jsonl"),
        std::filesystem::copy_options::overwrite_existing, ignored);
}

}  // namespace

std::vector<nlohmann::json> AhaResult::ofKind(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& event : events) {
        if (event.value("kind", "") == kind) {
            out.push_back(event);
        }
    }
    return out;
}

// The pointer leads into `events`, so it is valid only while this result lives and its events are
// left alone.
const nlohmann::json* AhaResult::find(const std::string& kind, const nlohmann::json& fields) const {
    for (const auto& event : events) {
        if (event.value("kind", "") == kind && includes(event, fields)) {
            return &event;
        }
    }
    return nullptr;
}

std::string AhaResult::describe() const {
    std::string text = "exit " + std::to_string(exitCode) + "\n--- stderr\n" + err;
    text += "--- " + std::to_string(events.size()) + " events\n";
    for (const auto& event : events) {
        text += event.dump() + "\n";
    }
    return text;
}

AhaRun::AhaRun() {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for several AhaRun objects in one process.
    root_ = std::filesystem::temp_directory_path() /
            ("aha-play-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    data_ = root_ / "data";
    std::filesystem::create_directories(data_);
}

AhaRun::~AhaRun() {
    // With an error code remove_all reports trouble instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

bool AhaRun::packAvailable() {
    return std::filesystem::exists(std::filesystem::path(AHA_PACK_DIR) / "settings.plist");
}

std::string AhaRun::packDir() {
    return AHA_PACK_DIR;
}

AhaResult AhaRun::run(const std::vector<std::string>& args) {
    AhaResult result;
    // Taken before the child starts, so a run that fails to start uses up its number as well.
    const int n = runs_++;
    const std::string outPath = scratch("out-" + std::to_string(n) + ".txt");
    const std::string errPath = scratch("err-" + std::to_string(n) + ".txt");

    std::vector<std::string> all = {AHA_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of `all`, which must not change from here until the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Input comes from /dev/null, so a child that reads it meets the end at once instead of
    // waiting. Output goes to files, not pipes, so the child cannot stall on a full pipe while
    // nobody is reading.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, AHA_BINARY, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error number itself. The early return leaves exitCode at -1.
    if (spawned != 0) {
        result.err = "cannot start " + std::string(AHA_BINARY);
        return result;
    }

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(kTimeLimitSeconds);
    int status = 0;
    for (;;) {
        // WNOHANG makes this a poll every 5 ms, so the time limit can be checked between tries.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The second, blocking wait collects the killed child so that no zombie remains. Its
            // status is then replaced by -1, which skips both branches below and leaves exitCode
            // at -1.
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (status != -1 && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (status != -1 && WIFSIGNALED(status)) {
        // The shell's convention: a child ended by signal 11 gives 139, which keeps a crash apart
        // from the time limit.
        result.exitCode = 128 + WTERMSIG(status);
    }
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

AhaResult AhaRun::play(const std::string& script, const std::vector<std::string>& extra) {
    // Read but not advanced, since `run` does that. The script and event files thus carry the same
    // number as the output files of their run.
    const int n = runs_;
    const std::string scriptPath = scratch("script-" + std::to_string(n) + ".aha");
    const std::string eventsPath = scratch("events-" + std::to_string(n) + ".jsonl");
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the child opens it.
    std::ofstream(scriptPath, std::ios::binary) << script;
    std::vector<std::string> args = {"--headless", "--assets",     packDir(),
                                     "--data",     data_.string(), "--events",
                                     eventsPath,   "--script",     scriptPath};
    args.insert(args.end(), extra.begin(), extra.end());
    AhaResult result = run(args);
    keepEvents(eventsPath, n);
    std::ifstream in(eventsPath);
    for (std::string line; std::getline(in, line);) {
        // Parsing without exceptions: a line that is not JSON becomes a discarded value and still
        // counts as an event.
        result.events.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return result;
}

AhaResult AhaRun::store(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"store", data_.string()};
    all.insert(all.end(), args.begin(), args.end());
    return run(all);
}

const eng::ValueMap& AhaRun::packSettings() {
    // Read at the first call and then shared by all AhaRun objects for the rest of the process.
    static const eng::ValueMap map =
        eng::FileUtils::getInstance()->getValueMapFromFile(packDir() + "/settings.plist");
    return map;
}

std::string AhaRun::firstLineOf(int number) {
    return eng::valueAtPath(packSettings(), "scenario/" + std::to_string(number) + "/1/contents")
        .asString();
}

}  // namespace aha::play
