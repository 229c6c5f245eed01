// The parameters a sheet manifest gives one drawn frame ("params": {...}), read with defaults.
// A value of the wrong kind is recorded as an error naming its key, and the default is used,
// so one routine call reports every bad key at once.
#pragma once

#include "engine/base/Geometry.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace eng::bake {

class ArtParams {
public:
    ArtParams(int width, int height, nlohmann::json params = nlohmann::json::object(),
              std::filesystem::path srcDir = {});

    // The frame's size in pixels; the cairo context draws on exactly this area.
    int width() const { return width_; }
    int height() const { return height_; }

    bool has(const std::string& key) const;
    // [r, g, b], [r, g, b, a] (0-255) or "#rrggbb" / "#rrggbbaa".
    Color4B color(const std::string& key, Color4B fallback) const;
    double number(const std::string& key, double fallback) const;
    std::string text(const std::string& key, const std::string& fallback = "") const;
    // A file named relative to the source folder (absolute stays); "" when the key is absent.
    // A named file that does not exist is an error.
    std::filesystem::path file(const std::string& key) const;

    // Lets a routine report a fault it finds itself (e.g. a font without a glyph).
    void error(const std::string& key, const std::string& what) const;
    const std::vector<std::string>& errors() const { return errors_; }

private:
    int width_;
    int height_;
    nlohmann::json params_;
    std::filesystem::path srcDir_;
    mutable std::vector<std::string> errors_;
};

}  // namespace eng::bake
