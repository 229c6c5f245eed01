// The record of the last good bake of each step (out/.bake-stamps.json): the hash of its inputs
// and version, and the outputs it wrote. Keys are sorted so the file diffs cleanly.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace eng::bake {

class BakeStamps {
public:
    struct Stamp {
        std::string hash;
        std::vector<std::string> outputs;  // relative to out, sorted
    };

    // A missing file is an empty record; a malformed one is logged and read as empty, which
    // only costs a full rebake.
    void load(const std::filesystem::path& file);
    // Temp file and rename, like every output. False with a log line on failure.
    bool save(const std::filesystem::path& file) const;

    const Stamp* find(const std::string& step) const;
    void set(const std::string& step, Stamp stamp);
    void erase(const std::string& step);
    // The steps on record, in name order.
    std::vector<std::string> steps() const;

private:
    std::map<std::string, Stamp> stamps_;
};

}  // namespace eng::bake
