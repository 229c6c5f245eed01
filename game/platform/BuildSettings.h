// The values a build is made with: the host's class paths, the ad-configuration service, the
// push kit, the Nend interstitial and the store addresses. The repository only holds safe
// placeholders; a release build points $AHA_BUILD_SETTINGS at a file with the real values
// (docs/settings.md, "Build settings"). Main thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Value.h"

class BuildSettings {
public:
    // Created on first use, never destroyed; starts with the placeholders.
    static BuildSettings& get();

    // Reads a flat JSON object of "key": value through the FileUtils search paths, or the file
    // $AHA_BUILD_SETTINGS names instead when that is set. A missing or broken file keeps every
    // placeholder, an unknown key or a member of the wrong type keeps that one; each fault is one
    // log line naming the file or the key, never a value. False when the file could not be used
    // at all. Starts again from the placeholders, so what an earlier load read is forgotten.
    bool load(const std::string& fileName);

    // The setting as text or as an integer (a text setting converts by its leading digits).
    // An unknown key reads as "" or 0 with a log line.
    std::string text(const std::string& key) const;
    int number(const std::string& key) const;

    // Overrides one setting for the rest of the run, over whatever a load read before or reads
    // later (the desktop points "orvex.base_url" at a loopback service). A value that does not
    // fit the key is refused with a log line.
    void set(const std::string& key, const std::string& value);

    // Back to the placeholders, overrides dropped (tests).
    void reset();

private:
    BuildSettings();
    const eng::Value* find(const std::string& key) const;

    std::unordered_map<std::string, eng::Value> loaded_;     // placeholders, then the file
    std::unordered_map<std::string, eng::Value> overrides_;  // set() wins over loaded_
};
