// Reading and writing the stamp file with nlohmann-json; its object keys come out sorted.
#include "tools/bake/lib/BakeStamps.h"

#include "engine/base/FileBytes.h"
#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace eng::bake {

namespace fs = std::filesystem;
using nlohmann::json;

// Holds the stamps in a map that load replaces as a whole, set and erase change in memory only,
// and save writes out, so changes are lost unless save follows them. Reading is lenient, dropping
// bad entries one by one, while writing goes through a temporary file so that a failed save leaves
// the previous record in place.
void BakeStamps::load(const fs::path& file) {
    stamps_.clear();
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return;
    }
    // With exceptions off, bad JSON comes back as a discarded value. An unreadable file becomes
    // empty text, which is not valid JSON either and takes the same path.
    json doc = json::parse(readFileBytes(file).value_or(""), nullptr, false);
    // is_object() must come before the lookups, because operator[] with a key throws on an array
    // or a number.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("steps") ||
        !doc["steps"].is_object()) {
        eng::log("bake: %s is malformed; rebaking every step", file.string().c_str());
        return;
    }
    for (const auto& [name, entry] : doc["steps"].items()) {
        if (!entry.is_object() || !entry.contains("hash") || !entry["hash"].is_string()) {
            continue;  // that step just rebakes
        }
        Stamp stamp;
        stamp.hash = entry["hash"].get<std::string>();
        if (entry.contains("outputs") && entry["outputs"].is_array()) {
            for (const auto& o : entry["outputs"]) {
                if (o.is_string()) {
                    stamp.outputs.push_back(o.get<std::string>());
                }
            }
        }
        stamps_[name] = std::move(stamp);
    }
}

bool BakeStamps::save(const fs::path& file) const {
    json steps = json::object();
    for (const auto& [name, stamp] : stamps_) {
        steps[name] = {{"hash", stamp.hash}, {"outputs", stamp.outputs}};
    }
    json doc = {{"steps", steps}};
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The temporary file sits beside the target, so the rename stays within one folder.
    fs::path temp = file;
    temp += ".bake-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        // Closing flushes the last bytes, so a full disk shows up in the test of `out` below.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            eng::log("bake: cannot write %s", temp.string().c_str());
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        // Logged before the removal, which overwrites ec.
        eng::log("bake: cannot replace %s: %s", file.string().c_str(), ec.message().c_str());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// The pointer leads into the map and dangles once the step is erased or load runs again.
const BakeStamps::Stamp* BakeStamps::find(const std::string& step) const {
    auto it = stamps_.find(step);
    return it == stamps_.end() ? nullptr : &it->second;
}

void BakeStamps::set(const std::string& step, Stamp stamp) {
    // unique drops only neighbouring repeats, hence the sort: b, a, b becomes a, b, b and then a,
    // b.
    std::sort(stamp.outputs.begin(), stamp.outputs.end());
    stamp.outputs.erase(std::unique(stamp.outputs.begin(), stamp.outputs.end()),
                        stamp.outputs.end());
    stamps_[step] = std::move(stamp);
}

void BakeStamps::erase(const std::string& step) {
    stamps_.erase(step);
}

std::vector<std::string> BakeStamps::steps() const {
    std::vector<std::string> names;
    for (const auto& [name, stamp] : stamps_) {
        names.push_back(name);
    }
    return names;
}

}  // namespace eng::bake
