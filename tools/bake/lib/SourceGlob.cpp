// Segment-wise wildcard matching over a sorted walk of the source folder.
#include "tools/bake/lib/SourceGlob.h"

#include <algorithm>

namespace eng::bake {

namespace fs = std::filesystem;

namespace {

// The pieces are views into `text`, so its characters must outlive the result. Empty pieces are
// dropped: "art//a.png" and "/art/a.png" both give "art" and "a.png".
std::vector<std::string_view> splitSegments(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) {
            slash = text.size();
        }
        if (slash > start) {
            parts.push_back(text.substr(start, slash - start));
        }
        // When no slash is left this becomes size + 1, which ends the loop.
        start = slash + 1;
    }
    return parts;
}

bool matchSegment(std::string_view pattern, std::string_view text) {
    // Iterative '*' backtracking: remembers the last star and retries one character later.
    size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for nothing; `mark` is where the text after it is tried.
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            // The star takes one more character and the rest of the pattern starts again. "*.png"
            // on "a.b.png" fails from "a", matches the first dot but not the "b", and succeeds
            // once the star covers "a.b".
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over can match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool matchSegments(const std::vector<std::string_view>& pattern, size_t pi,
                   const std::vector<std::string_view>& path, size_t ti) {
    if (pi == pattern.size()) {
        return ti == path.size();
    }
    if (pattern[pi] == "**") {
        for (size_t skip = ti; skip <= path.size(); ++skip) {
            if (matchSegments(pattern, pi + 1, path, skip)) {
                return true;
            }
        }
        return false;
    }
    // Any other pattern segment uses up exactly one path segment; the length test comes first to
    // guard path[ti].
    return ti < path.size() && matchSegment(pattern[pi], path[ti]) &&
           matchSegments(pattern, pi + 1, path, ti + 1);
}

}  // namespace

bool globMatch(std::string_view pattern, std::string_view path) {
    return matchSegments(splitSegments(pattern), 0, splitSegments(path), 0);
}

std::vector<std::string> globSources(const fs::path& srcDir, const std::string& pattern) {
    std::vector<std::string> found;
    std::error_code ec;
    if (!fs::is_directory(srcDir, ec)) {
        return found;
    }
    // Only walk below the pattern's fixed leading folders ("sheets/" in "sheets/*.json").
    std::vector<std::string_view> parts = splitSegments(pattern);
    fs::path base = srcDir;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].find_first_of("*?") != std::string_view::npos) {
            break;
        }
        base /= std::string(parts[i]);
    }
    if (!fs::is_directory(base, ec)) {
        return found;
    }
    // With an error code the walk does not throw: a folder that cannot be opened or a failed step
    // ends the loop, and what was found so far is returned.
    for (auto it = fs::recursive_directory_iterator(base, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        // Taken relative to srcDir and not base, because the pattern still includes its leading
        // folders. generic_string gives '/' on every platform, which splitSegments needs.
        std::string rel = it->path().lexically_relative(srcDir).generic_string();
        if (globMatch(pattern, rel)) {
            found.push_back(std::move(rel));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace eng::bake
