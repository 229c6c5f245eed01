// aha-stage ASSETS [N] [--out FILE.png]: for stage N of a baked pack (or all 25) prints what the
// photograph's change is and whether the settings' answer cells match it, and draws a contact
// sheet to look at. Exits 0 when every stage shown is good, 1 on any fault, 2 on bad arguments.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/stage/lib/ContactSheet.h"
#include "tools/stage/lib/StageCheck.h"
#include "tools/stage/lib/StagePack.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: aha-stage ASSETS [N] [--out FILE.png]\n"
    "  Shows the change of stage N (1 ... 25) of the baked pack ASSETS, or of all 25: one line\n"
    "  per stage, a line per fault, and a contact sheet of before | after | difference | the\n"
    "  answer grid with the settings' cells.\n"
    "  --out FILE.png  where the sheet goes (default stage-NN.png, or stages.png for all)\n"
    "  Exit status: 0 every stage shown is good, 1 a stage has a fault, 2 bad arguments.\n";

// Returns the exit status so that main can report and leave in one statement. The text goes to
// stderr, apart from the stage reports on stdout.
int badArguments(const std::string& why) {
    std::fprintf(stderr, "aha-stage: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// A stage number as the author typed it: digits only, 1 ... 25.
bool parseStage(const char* text, int& stage) {
    // Two characters at most keep the value below 100, so the sum cannot overflow. "07" is read as
    // 7, while "007" is refused.
    if (*text == '\0' || std::strlen(text) > 2) {
        return false;
    }
    // Written even when the parse fails: "30" leaves 30 here and returns false, so the caller must
    // not use it then.
    stage = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
        stage = stage * 10 + (*c - '0');
    }
    return stage >= 1 && stage <= eng::stage::kStageCount;
}

}  // namespace

int main(int argc, char** argv) {
    std::string pack;
    std::string out;
    // 0 stands for all stages; parseStage() never accepts it as a number, so the two cannot be
    // confused.
    int only = 0;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--out") {
            // Steps onto the value, which is taken as it is even if it begins with a dash. When
            // --out is repeated, the last one counts.
            if (++i == argc || argv[i][0] == '\0') {
                return badArguments("--out needs a file name");
            }
            out = argv[i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A negative number such as "-3" ends here as an unknown option, whereas a lone "-"
            // counts as a positional argument.
            return badArguments("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty() || positional.size() > 2) {
        return badArguments(positional.empty() ? "no pack folder given" : "too many arguments");
    }
    pack = positional[0];
    if (positional.size() == 2 && !parseStage(positional[1].c_str(), only)) {
        return badArguments("stage must be a number 1 ... 25, not \"" + positional[1] + "\"");
    }
    std::error_code ec;
    if (!fs::is_directory(pack, ec)) {
        return badArguments(pack + ": not a folder");
    }

    std::vector<int> stages;
    for (int stage = 1; stage <= eng::stage::kStageCount; ++stage) {
        if (only == 0 || stage == only) {
            stages.push_back(stage);
        }
    }
    if (out.empty()) {
        char name[32];
        // Stage 7 gives "stage-07.png". For all stages the text formed here is not used.
        std::snprintf(name, sizeof name, "stage-%02d.png", only);
        out = only ? name : "stages.png";
    }

    eng::stage::StagePack stagePack(pack);
    // Pack faults are printed but do not end the run, so the stages that can still be read are
    // shown.
    for (const std::string& fault : stagePack.faults()) {
        std::printf("aha-stage: %s: %s\n", pack.c_str(), fault.c_str());
    }
    const int count = static_cast<int>(stages.size());
    eng::stage::ContactSheet sheet(eng::stage::SheetLayout::forStages(count), count);
    int faulty = 0;
    // The row is the place on the sheet, not the stage number: stage 7 shown alone is drawn in row
    // 0.
    for (int row = 0; row < count; ++row) {
        const int stage = stages[row];
        // One stage's photographs at a time: the sheet keeps only its drawing of them.
        const eng::stage::StagePhotos photos = stagePack.photos(stage);
        const eng::stage::StageReport report =
            eng::stage::checkStage(stage, stagePack.settings(stage), photos);
        std::printf("%s\n", report.summary().c_str());
        for (const std::string& line : report.faultLines()) {
            std::printf("%s\n", line.c_str());
        }
        sheet.drawStage(row, report, photos);
        // Counts stages, not faults: a stage with three faults adds one.
        faulty += report.good() ? 0 : 1;
    }

    std::string png;
    std::string error;
    if (!sheet.encode(png, error)) {
        std::fprintf(stderr, "aha-stage: %s: cannot draw the sheet: %s\n", out.c_str(),
                     error.c_str());
        return 2;
    }
    // Binary mode keeps the PNG bytes from newline translation on platforms that do it; an
    // existing file is replaced.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    // Closed before the test because buffered bytes may only reach the disk now, and a failure
    // then shows in the stream state. A file that could not be opened is caught by the same test.
    file.close();
    if (!file) {
        std::fprintf(stderr, "aha-stage: %s: cannot write the sheet\n", out.c_str());
        return 2;
    }

    // Counted apart from the stages, since a sheet that no shown stage needs can be broken while
    // every stage is good. That run still exits 1 and prints, for example, "0 of 25 stages with
    // faults, 1 fault in the pack".
    const size_t packFaults = stagePack.faults().size();
    if (faulty == 0 && packFaults == 0) {
        std::printf("aha-stage: %s: %s good; sheet %s\n", pack.c_str(),
                    count == 1 ? "the stage is" : "all stages are", out.c_str());
        return 0;
    }
    std::printf("aha-stage: %s: %d of %d stage%s with faults", pack.c_str(), faulty, count,
                count == 1 ? "" : "s");
    if (packFaults > 0) {
        std::printf(", %zu fault%s in the pack", packFaults, packFaults == 1 ? "" : "s");
    }
    std::printf("; sheet %s\n", out.c_str());
    return 1;
}
