/*
 * Finds the licence names that a credits text mentions and compares them in both directions with
 * the files of the pack's licence folder. checkCredits reads the credits file first and stops
 * there when it cannot, as nothing could be compared. Otherwise namedLicences scans the text, and
 * a name without a file and a file without a mention each become a fault.
 */
#include "tools/lint/lib/CreditsCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "engine/base/FileBytes.h"

namespace eng::lint {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFolder = "licenses/";
constexpr const char* kWhy = "the credits and licence texts every pack ships";

bool nameChar(char c) {
    // The cast keeps isalnum defined for bytes above 127, which are negative where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '+' ||
           c == '-';
}

// A character that may not stand right before "licenses/" for it to be the pack's folder.
bool partOfLongerPath(char c) {
    return nameChar(c) || c == '/';
}

}  // namespace

std::vector<std::string> namedLicences(std::string_view text) {
    std::vector<std::string> names;
    for (size_t at = text.find(kFolder); at != std::string_view::npos;
         at = text.find(kFolder, at + 1)) {
        if (at > 0 && partOfLongerPath(text[at - 1])) {
            continue;
        }
        size_t end = at + kFolder.size();
        while (end < text.size() && nameChar(text[end])) {
            ++end;
        }
        std::string name(text.substr(at + kFolder.size(), end - at - kFolder.size()));
        // "licenses/MIT.txt." gives "MIT.txt", while "licenses/..." ends up empty and is dropped
        // below.
        while (!name.empty() && name.back() == '.') {
            name.pop_back();
        }
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<Fault> checkCredits(const std::string& packDir, const std::string& creditsFile) {
    std::vector<Fault> faults;
    const std::optional<std::string> credits =
        readFileBytes((fs::path(packDir) / creditsFile).string());
    if (!credits) {
        faults.push_back({creditsFile, "missing file", kWhy});
        return faults;
    }
    const std::vector<std::string> named = namedLicences(*credits);
    if (named.empty()) {
        faults.push_back({creditsFile, "names no licence text (licenses/<name>)", kWhy});
    }

    std::set<std::string> present;
    std::error_code ec;
    // With an error code a folder that cannot be opened does not throw: the loop is skipped,
    // present stays empty and each named licence is reported as missing. Only files directly in
    // the folder count.
    for (auto it = fs::directory_iterator(fs::path(packDir) / kFolder, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            present.insert(it->path().filename().string());
        }
    }
    for (const std::string& name : named) {
        if (present.count(name) == 0) {
            faults.push_back(
                {std::string(kFolder) + name, "missing file, named by " + creditsFile, kWhy});
        }
    }
    for (const std::string& name : present) {
        if (std::find(named.begin(), named.end(), name) == named.end()) {
            faults.push_back(
                {std::string(kFolder) + name, "named nowhere in " + creditsFile, kWhy});
        }
    }
    return faults;
}

}  // namespace eng::lint
