// Finding, reading and writing files: search paths for bundled data, the writable directory
// for saves, atomic writes, and XML property lists read into Values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Forgets search paths and the writable-path override (tests start clean with it).
    static void destroyInstance();

    // Each search path is kept absolute (relative ones against the working directory at the
    // time of the call) with a trailing '/'; "" means the working directory. The default is it.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const;

    // The first search path where name exists as a file; an absolute name that exists is
    // returned as is; otherwise "". Silent: callers decide whether a miss is worth a log line.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;

    // Whole-file reads through the search paths; empty plus one log line naming the file on
    // failure.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;

    // Writes to a temporary file beside fullPath, syncs it and renames it over fullPath, so a
    // crash leaves either the old or the new content, never a torn file.
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;

    bool createDirectory(const std::string& path) const;  // with missing parents
    bool removeFile(const std::string& fullPath) const;
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath) const;

    // Absolute, ends in '/', created if missing. setWritablePath beats $AHA_DATA_DIR, which
    // beats $XDG_DATA_HOME/aha-photo/, then $HOME/.local/share/aha-photo/.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);  // "" returns to the environment's choice

    // XML property lists. On any fault the result is empty and exactly one log line names the
    // file and the fault.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;
    ValueMap getValueMapFromData(const char* data, size_t size,
                                 const std::string& nameForLog) const;
    ValueVector getValueVectorFromData(const char* data, size_t size,
                                       const std::string& nameForLog) const;

private:
    FileUtils() = default;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace eng
