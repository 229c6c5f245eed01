// The peak memory of the game: the program run headless through every scene (the start from
// the splash through the loading animation, then the titles, the key shop, the board, a play and
// the stage detail) with a screenshot of each, measured as the child's peak resident set, beside
// the goal. The way through is the one a player takes; only the running screen's sheets stay.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChildRun.h"

namespace {

namespace fs = std::filesystem;
using bench::lastLine;
using bench::runProgram;

constexpr double kGoalMb = 80;

// The way through every scene. The tutorials of a first play and a first result are marked
// seen, and stage 1 cleared before, so its play shows the button to its detail once the
// countdown is over. A screenshot of every screen has its pictures decoded and held by a
// renderer, as a phone holds what it shows (headless, nothing decodes that nothing draws).
const char* const kEveryScene =
    "wait-scene loading 5\nscreenshot loading.png\n"
    "wait-scene top 15\nwait 1\nscreenshot top.png\n"
    "tap btnRecord\nwait-scene title 2\nwait 1\nscreenshot title.png\n"
    "tap btnTop\nwait-scene top 2\n"
    "tap btnBuyKey\nwait-scene shop 2\nwait 1\nscreenshot shop.png\n"
    "tap btnTop\nwait-scene top 2\n"
    "tap btnStage\nwait-scene stage_select 2\nwait 1\nscreenshot board.png\n"
    // Stage 1's print, the top-left of the board's 5 x 5 grid.
    "tap-at 89.5 932\nwait-scene play 2\nwait 9.5\nscreenshot play.png\n"
    "tap btnDetail\nwait-scene detail 2\nwait 1\nscreenshot detail.png\nquit\n";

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
        // The screenshots land in the run's own folder.
        const fs::path here = fs::current_path();
        fs::current_path(dir);
        const bench::ChildRun run = runProgram({AHA_BINARY, "--headless", "--assets", pack,
                                                "--data", data, "--script", script.string()},
                                               log);
        fs::current_path(here);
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
