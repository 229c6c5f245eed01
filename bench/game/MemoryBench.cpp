// The peak memory of the game: the program run headless through every scene (the start from
// the splash through the loading animation, which loads every sheet, then the titles, the key
// shop, the board, a play and the stage detail), measured as the child's peak resident set, beside
// the goal. The way through is the one a player takes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kGoalMb = 120;

struct ChildRun {
    int exitCode = -1;
    long peakKb = 0;
};

// Runs the program with `args`, stdout and stderr into `log`; waits for it and takes its own
// resource use, so nothing else this process ever ran counts.
ChildRun runProgram(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    ChildRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
            run.peakKb = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    return run;
}

std::string lastLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

// The way through every scene. The tutorials of a first play and a first result are marked
// seen, and stage 1 cleared before, so its play shows the button to its detail once the
// countdown is over.
const char* const kEveryScene =
    "wait-scene top 15\n"
    "tap btnRecord\nwait-scene title 2\ntap btnTop\nwait-scene top 2\n"
    "tap btnBuyKey\nwait-scene shop 2\ntap btnTop\nwait-scene top 2\n"
    "tap btnStage\nwait-scene stage_select 2\n"
    // Stage 1's print, the top-left of the board's 5 x 5 grid.
    "tap-at 89.5 932\nwait-scene play 2\nwait 6.5\n"
    "tap btnDetail\nwait-scene detail 2\nwait 1\nquit\n";

void BM_PeakMemoryOfARunThroughEveryScene(benchmark::State& state) {
    const std::string pack = AHA_PACK_DIR;
    if (!fs::exists(pack + "/settings.plist")) {
        state.SkipWithError("no baked pack");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("aha-memory-" + std::to_string(getpid()));
    const fs::path log = dir / "run.log";
    long peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        const std::string data = (dir / "data").string();
        for (const char* key : {"tutorial01_end", "tutorial02_end", "tutorial03_end",
                                "tutorial04_end", "tutorial05_end", "stage_clear1"}) {
            runProgram({AHA_BINARY, "store", data, "set", key, "true"}, log);
        }
        const fs::path script = dir / "every_scene.aha";
        std::ofstream(script) << kEveryScene;
        state.ResumeTiming();
        const ChildRun run = runProgram({AHA_BINARY, "--headless", "--assets", pack, "--data", data,
                                         "--script", script.string()},
                                        log);
        if (run.exitCode != 0) {
            state.SkipWithError(("the run failed: " + lastLine(log)).c_str());
            break;
        }
        peakKb = std::max(peakKb, run.peakKb);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["goal_MB"] = kGoalMb;
    state.counters["ratio"] = static_cast<double>(peakKb) / 1024.0 / kGoalMb;
}
BENCHMARK(BM_PeakMemoryOfARunThroughEveryScene)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
