#include "engine/base/Log.h"

#include <benchmark/benchmark.h>

// A captured log line: what a test pays per engine log call.
static void BM_LogCaptured(benchmark::State& state) {
    eng::LogCapture capture;
    for (auto _ : state) {
        eng::log("frame %d", 42);
        if (capture.lines().size() > 10000) {
            capture.clear();
        }
    }
}
BENCHMARK(BM_LogCaptured);
