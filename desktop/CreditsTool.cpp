/*
 * Prints the pack's credits and then its licence texts, and turns a missing piece into an exit
 * code. The folder and credits.txt are both checked before the first byte goes to the output, so a
 * run that returns 2 or 1 has printed only its error line. Once the credits are out the result is
 * 0, whatever the licences folder holds.
 */
#include "desktop/CreditsTool.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/base/FileBytes.h"

#ifndef AHA_DEFAULT_ASSETS
#define AHA_DEFAULT_ASSETS "build/assets"
#endif

namespace aha {

namespace {

// Closes an unfinished last line so that whatever follows starts on its own line; empty text adds
// nothing.
void printEndingInNewline(std::ostream& out, const std::string& text) {
    out << text;
    if (!text.empty() && text.back() != '\n') {
        out << '\n';
    }
}

}  // namespace

int CreditsTool::run(const std::string& given, std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    const std::string packDir = given.empty() ? AHA_DEFAULT_ASSETS : given;
    std::error_code ec;
    if (!fs::is_directory(packDir, ec)) {
        err << "aha: no asset pack at " << packDir << "\n";
        return 2;
    }
    const fs::path pack(packDir);
    const std::optional<std::string> credits = eng::readFileBytes((pack / "credits.txt").string());
    if (!credits) {
        err << "aha: the pack at " << packDir << " has no credits.txt (make assets bakes it)\n";
        return 1;
    }
    printEndingInNewline(out, *credits);

    // In name order, so the output is the same on every machine.
    std::vector<fs::path> licences;
    // The error-code forms keep a missing licences folder from throwing: the loop ends at once and
    // the credits stand alone.
    for (auto it = fs::directory_iterator(pack / "licenses", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            licences.push_back(it->path());
        }
    }
    std::sort(licences.begin(), licences.end());
    for (const fs::path& licence : licences) {
        out << "\n==== licenses/" << licence.filename().string() << " ====\n\n";
        printEndingInNewline(out, eng::readFileBytes(licence.string()).value_or(""));
    }
    return 0;
}

}  // namespace aha
