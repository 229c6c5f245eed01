// The 25 stages played headless through the real program, one after another as a player who
// knows every answer plays them (the countdown, a moment of the changing photo, the answer,
// the result, next): game seconds per second of wall time, beside the goal. Nothing is drawn
// headless, so no picture should be decoded either; the sizes come from the files' headers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChildRun.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Value.h"

namespace {

namespace fs = std::filesystem;

constexpr double kGoalTimesRealTime = 600;

// The ad-configuration reply, served in-process on the loopback: one the game cannot read (as
// offline), so the run never waits on a name lookup of the real service. With no video ready the
// result offers no movie, which would stand in the way of the next button.
constexpr const char* kNoAds = "no ads today";

// Every stage won on its first answer cell; the next button leads on, 25 back to 1.
std::string everyStage(const eng::ValueMap& settings) {
    std::string s;
    for (int stage = 1; stage <= 25; ++stage) {
        const int cell =
            eng::valueAtPath(settings, "stage/" + std::to_string(stage) + "/answer/1").asInt();
        s += "wait-scene play\nwait 6.5\ntap-cell " + std::to_string(cell) +
             "\nwait 1\ntap btnNext\n";
    }
    return s + "wait-scene play\nquit\n";
}

// The game time the event log reached: its last line's "t".
double lastEventTime(const fs::path& events) {
    const std::string line = bench::lastLine(events);
    const auto at = line.find("\"t\":");
    return at == std::string::npos ? 0 : std::stod(line.substr(at + 4));
}

void BM_TwentyFiveStagesHeadless(benchmark::State& state) {
    const std::string pack = AHA_PACK_DIR;
    if (!fs::exists(pack + "/settings.plist")) {
        state.SkipWithError("no baked pack");
        return;
    }
    const eng::ValueMap settings =
        eng::FileUtils::getInstance()->getValueMapFromFile(pack + "/settings.plist");
    const fs::path dir = fs::temp_directory_path() / ("aha-stages-" + std::to_string(getpid()));
    const fs::path log = dir / "run.log";
    const fs::path events = dir / "events.jsonl";
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        const std::string data = (dir / "data").string();
        for (const char* key :
             {"tutorial01_end", "tutorial02_end", "tutorial03_end", "tutorial04_end",
              "tutorial05_end", "tutorial_end", "tutorial_stage01_end", "tutorial_stage02_end",
              "tutorial_stage03_end", "tutorial_detail_end"}) {
            bench::runProgram({AHA_BINARY, "store", data, "set", key, "true"}, log);
        }
        const fs::path script = dir / "stages.aha";
        std::ofstream(script) << everyStage(settings);
        const fs::path ads = dir / "ads.json";
        std::ofstream(ads) << kNoAds;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const bench::ChildRun run =
            bench::runProgram({AHA_BINARY, "--headless", "--assets", pack, "--data", data,
                               "--start", "play", "--stage", "1", "--ad-service", ads.string(),
                               "--events", events.string(), "--script", script.string()},
                              log);
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (run.exitCode != 0) {
            state.SkipWithError(("the run failed: " + bench::lastLine(log)).c_str());
            break;
        }
        cpuSeconds += run.cpuSeconds;
        gameSeconds += lastEventTime(events);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["x_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["goal_x"] = kGoalTimesRealTime;
}
BENCHMARK(BM_TwentyFiveStagesHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
