// Runs a list of bake steps: skips those whose sources, code version and outputs are unchanged
// since the last bake (out/.bake-stamps.json), runs the rest on a small thread pool, and prints
// what happened in step order, whatever the number of threads.
#pragma once

#include "tools/bake/lib/BakeStep.h"
#include "tools/bake/lib/SourceGlob.h"

#include <filesystem>
#include <string>
#include <vector>

namespace eng::bake {

struct BakeOptions {
    // So that Baker({src, out}) or Baker({src, out, true}) reads well at a call site.
    BakeOptions(std::filesystem::path src = {}, std::filesystem::path out = {},
                bool forceAll = false)
        : srcDir(std::move(src)), outDir(std::move(out)), force(forceAll) {}

    std::filesystem::path srcDir;
    std::filesystem::path outDir;
    bool force = false;  // rebake every selected step
    // Empty = every step; else step names or families ("sheet"), each of which must match.
    std::vector<std::string> only;
    int jobs = 2;  // worker threads; 1 runs the steps one after the other
};

struct BakeReport {
    std::vector<std::string> baked;     // ran and succeeded
    std::vector<std::string> upToDate;  // skipped
    std::vector<std::string> failed;    // ran and reported a fault
    std::vector<std::string> removed;   // earlier outputs nothing writes now, relative to out
    bool unknownStep = false;           // `only` matched no step
    bool ok() const { return failed.empty() && !unknownStep; }
};

class Baker {
public:
    explicit Baker(BakeOptions options);

    void addStep(std::unique_ptr<BakeStep> step);
    void addSteps(BakeStepList steps);
    const BakeStepList& steps() const { return steps_; }

    // Every line goes through eng::log: "baked: <step>", "up to date: <step>",
    // "<step>: <fault>", "FAILED: <step>". Steps keep their order of addition. A file that an
    // earlier bake wrote and no step writes any more (a renamed sheet, a step that is gone) is
    // removed: "removed: <path> (no step writes it any more)".
    BakeReport run();

    static constexpr const char* kStampFile = ".bake-stamps.json";

private:
    BakeOptions options_;
    BakeStepList steps_;
};

// The steps the game's assets need, found by looking at srcDir (one sheet step per manifest).
BakeStepList makeDefaultSteps(const std::filesystem::path& srcDir);

}  // namespace eng::bake
