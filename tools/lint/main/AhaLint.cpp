// aha-lint ASSETS: checks a baked asset pack against the table of everything the game loads and
// prints one line per fault; exits 1 on any fault, 2 when it cannot run at all. The sources it
// was baked from give the words on the art, for the glossary.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/FileUtils.h"
#include "tools/lint/lib/Linter.h"
#include "tools/lint/lib/Requirements.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: aha-lint [--requirements FILE] [--sources DIR] ASSETS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string table = AHA_LINT_REQUIREMENTS;
    std::string sources = AHA_LINT_SOURCES;
    std::string pack;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--requirements") == 0) {
            if (++i == argc)
                return usage();
            table = argv[i];
        } else if (std::strcmp(argv[i], "--sources") == 0) {
            if (++i == argc)
                return usage();
            sources = argv[i];
        } else if (argv[i][0] == '-' || !pack.empty()) {
            return usage();
        } else {
            pack = argv[i];
        }
    }
    if (pack.empty())
        return usage();
    if (!eng::FileUtils::getInstance()->isDirectoryExist(pack)) {
        std::fprintf(stderr, "aha-lint: %s: not a directory\n", pack.c_str());
        return 2;
    }
    std::string error;
    auto requirements = eng::lint::Requirements::fromFile(table, &error);
    if (!requirements) {
        std::fprintf(stderr, "aha-lint: %s: %s\n", table.c_str(), error.c_str());
        return 2;
    }
    auto faults = eng::lint::lintPack(pack, *requirements, sources);
    for (const auto& fault : faults)
        std::printf("%s\n", fault.line().c_str());
    if (!faults.empty()) {
        std::printf("aha-lint: %s: %zu fault%s\n", pack.c_str(), faults.size(),
                    faults.size() == 1 ? "" : "s");
        return 1;
    }
    std::printf("aha-lint: %s: all %zu groups of requirements met\n", pack.c_str(),
                requirements->groups.size());
    return 0;
}
