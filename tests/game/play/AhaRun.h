// Runs the built `aha` program the way a tester would: headless, on the baked pack, with a
// fresh data directory, a script written to a file and the event log read back. Game tests
// build on it: write a script, run it, look at the exit status, stderr and the events.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace aha::play {

struct AhaResult {
    int exitCode = -1;  // -1: did not end by itself (killed after the time limit) or not started
    std::string out;
    std::string err;
    std::vector<nlohmann::json> events;  // the --events file, one object a line

    // The events of one kind, in order.
    std::vector<nlohmann::json> ofKind(const std::string& kind) const;
    // The first event of `kind` whose fields include every field of `fields`, or null.
    const nlohmann::json* find(const std::string& kind, const nlohmann::json& fields) const;
    // For failure messages: exit status, stderr and the events.
    std::string describe() const;
};

class AhaRun {
public:
    // The longest a run may take before it is killed (a hung game must not hang the tests).
    static constexpr int kTimeLimitSeconds = 120;

    AhaRun();   // a fresh data directory
    ~AhaRun();  // removes it
    AhaRun(const AhaRun&) = delete;
    AhaRun& operator=(const AhaRun&) = delete;

    // True when the baked pack is there (the sanitizer build may have none: tests skip).
    static bool packAvailable();
    static std::string packDir();
    // The pack's settings.plist, read once; and the first line of scenario `number` as the game
    // logs it when the scenario starts.
    static const eng::ValueMap& packSettings();
    static std::string firstLineOf(int number);

    // `aha` with exactly these arguments.
    AhaResult run(const std::vector<std::string>& args);
    // `aha --headless --assets PACK --data DIR --events FILE --script FILE` and `extra`.
    AhaResult play(const std::string& script, const std::vector<std::string>& extra = {});
    // `aha store DIR ...` on this run's data directory.
    AhaResult store(const std::vector<std::string>& args);

    const std::filesystem::path& dataDir() const { return data_; }
    // A file name inside this run's own scratch directory (not the data directory).
    std::string scratch(const std::string& name) const { return (root_ / name).string(); }

private:
    std::filesystem::path root_;
    std::filesystem::path data_;
    int runs_ = 0;
};

}  // namespace aha::play
