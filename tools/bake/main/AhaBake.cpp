// aha-bake: turns the reviewable sources in assets/ into the files the game loads.
//   aha-bake --src DIR --out DIR [--force] [--only STEP] [--jobs N] [--list]
// Exit status: 0 all good, 1 a step failed, 2 bad command line.
#include "engine/base/Log.h"
#include "tools/bake/lib/Baker.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Parses the command line into a BakeOptions, builds the bake steps for the source folder, then
// either prints their names or runs them. Bad input goes through usage, which logs an optional
// reason with the help text and hands back 2, so main can return its result directly; --help
// passes null and returns 0 itself. Parsing and the folder check finish before the Baker is built,
// so a command line refused there bakes nothing.
int usage(const char* why) {
    if (why) {
        eng::log("aha-bake: %s", why);
    }
    eng::logLine(
        "usage: aha-bake --src DIR --out DIR [--force] [--only STEP] [--jobs N] [--list]\n"
        "  --force     rebake every step even if it is up to date\n"
        "  --only S    bake only step S, or every step of family S (\"sheet\"); may repeat\n"
        "  --jobs N    steps run at once (default 2)\n"
        "  --list      print the step names and exit");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    eng::bake::BakeOptions options;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i past the argument it takes, so the loop does not read that value as an option.
        // When nothing follows, it returns false, the && fails and the chain falls to its last
        // branch, which reports the option as incomplete.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--src" && value(v)) {
            options.srcDir = v;
        } else if (arg == "--out" && value(v)) {
            options.outDir = v;
        } else if (arg == "--only" && value(v)) {
            options.only.push_back(v);
        } else if (arg == "--jobs" && value(v)) {
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            // A tail such as the x in "4x" leaves end before the terminator and is refused. A
            // number too big for long is clamped far above 64 and refused too, so the cast below
            // cannot lose digits.
            if (v.empty() || *end != '\0' || n < 1 || n > 64) {
                return usage("--jobs takes a number from 1 to 64");
            }
            options.jobs = static_cast<int>(n);
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(nullptr);
            return 0;
        } else {
            return usage(("unknown or incomplete argument: " + arg).c_str());
        }
    }
    // --list still needs --src, because the steps are made from that folder.
    if (options.srcDir.empty() || (options.outDir.empty() && !list)) {
        return usage("--src and --out are required");
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(options.srcDir, ec)) {
        eng::log("aha-bake: source folder %s not found", options.srcDir.string().c_str());
        return 2;
    }

    eng::bake::Baker baker(options);
    baker.addSteps(eng::bake::makeDefaultSteps(options.srcDir));
    if (list) {
        for (const auto& step : baker.steps()) {
            eng::logLine(step->name());
        }
        return 0;
    }
    const eng::bake::BakeReport report = baker.run();
    if (report.unknownStep) {
        return 2;
    }
    eng::log("aha-bake: %zu baked, %zu up to date, %zu failed", report.baked.size(),
             report.upToDate.size(), report.failed.size());
    return report.ok() ? 0 : 1;
}
