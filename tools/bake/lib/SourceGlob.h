// Finding a step's sources by pattern, in a fixed order so hashes and outputs never depend on
// the order the file system lists a folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng::bake {

// Files matching a pattern relative to srcDir, returned relative to srcDir ('/' separators),
// sorted. '*' and '?' match within one path segment, a "**" segment any number of segments
// ("art/**/*.png"). A missing folder gives an empty list.
std::vector<std::string> globSources(const std::filesystem::path& srcDir,
                                     const std::string& pattern);

// The matcher itself, for one relative path.
bool globMatch(std::string_view pattern, std::string_view path);

}  // namespace eng::bake
