// File lookup through search paths, whole-file reads, atomic writes and the writable directory.
#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/base/Diagnostics.h"
#include "engine/base/FileBytes.h"
#include "engine/base/Log.h"
#include "engine/base/PlistReader.h"
#include "engine/base/SharedInstance.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

SharedInstance<FileUtils> gInstance;

// An empty path stays empty, because adding a slash would turn it into the root directory. "saves"
// becomes "saves/" and "saves/" is unchanged, so callers can join a name by plain concatenation.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// stat follows symbolic links, so a link to a file counts as one, while a dangling link, a
// directory or a device does not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Works on the text of the path only: the directory need not exist and links are not resolved.
// With /work as the working directory, "res/../maps" becomes "/work/maps/". If the working
// directory cannot be determined, the path is kept as given apart from the slash.
std::string absoluteDir(const std::string& path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    return withSlash(ec ? path : abs.lexically_normal().string());
}

// write may accept only part of the data, so the loop moves on by what was taken: of 10000 bytes,
// a first write of 4096 leaves 5904. On false, errno still holds the reason for the caller to log.
// With size 0, data is never touched and may be null.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The order is what makes this atomic: write the temporary file, sync it, close it, rename it,
// then sync the directory. A failure up to the rename removes the temporary file and leaves the
// old content in place.
bool atomicWrite(const char* data, size_t size, const std::string& fullPath) {
    if (fullPath.empty() || fullPath.back() == '/') {
        log("file: cannot write \"%s\": not a file path", fullPath.c_str());
        return false;
    }
    // Unique per process and call, so two writers never share a temporary file.
    static std::atomic<unsigned> counter{0};
    // The temporary name extends fullPath, so both lie in the same directory; rename cannot cross
    // file systems. In process 4321, the first write of "/d/save.plist" goes through
    // "/d/save.plist.tmp-4321-0".
    const std::string tmp = fullPath + ".tmp-" + std::to_string(::getpid()) + "-" +
                            std::to_string(counter.fetch_add(1));
    // O_EXCL makes the open fail if the temporary name already exists, rather than writing into a
    // file this call did not create.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("file: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // The sync must come before the rename, or a crash could leave the final name pointing at data
    // that never reached the disk. errno is saved at once because close and unlink below can
    // overwrite it.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // close runs even after a failed write, so the descriptor is not leaked, but its error counts
    // only if nothing failed earlier. The log then gives the first cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        log("file: cannot write %s: %s", fullPath.c_str(), std::strerror(savedErrno));
        return false;
    }
    // The rename only survives a power cut once the directory entry itself is on disk.
    const std::string dir = fs::path(fullPath).parent_path().string();
    // A bare name such as "save.plist" has an empty parent path, which stands for the working
    // directory. A failure here does not change the result, since the new content is already under
    // its final name.
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

Value parsePlistRoot(const char* data, size_t size, const std::string& nameForLog,
                     Value::Type wanted) {
    Value root;
    // PlistReader has already logged the fault, so a second message here would break the promise
    // of one line.
    if (!PlistReader::parse(data, size, nameForLog, root)) {
        return Value();
    }
    if (root.getType() != wanted) {
        diagnose(DiagnosticKind::BadPlist, nameForLog, "plist: %s: root is %s, expected %s",
                 nameForLog.c_str(), Value::kindName(root.getType()), Value::kindName(wanted));
        return Value();
    }
    return root;
}

// One read, one parse, one check of the root kind; at most one log line in all.
Value readPlistRoot(const FileUtils& files, const std::string& name, Value::Type wanted) {
    const std::string path = files.fullPathForFilename(name);
    if (path.empty()) {
        diagnose(DiagnosticKind::MissingFile, name, "plist: %s: file not found", name.c_str());
        return Value();
    }
    std::string error;
    const std::optional<std::string> text = readFileBytes(path, &error);
    if (!text) {
        diagnose(DiagnosticKind::UnreadableFile, name, "plist: %s: cannot read %s: %s",
                 name.c_str(), path.c_str(), error.c_str());
        return Value();
    }
    return parsePlistRoot(text->data(), text->size(), name, wanted);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // The constructor is private, so std::make_unique could not reach it. The working directory is
    // resolved when this factory runs; a later chdir does not move the default search path.
    return gInstance.get([] {
        std::unique_ptr<FileUtils> made(new FileUtils());
        made->searchPaths_ = {absoluteDir(".")};
        return made;
    });
}

void FileUtils::destroyInstance() {
    gInstance.destroy();
}

// Entries are added in order, and a repeated one keeps its last place: a, b, a ends up as b, a. An
// empty list leaves no search path, so relative names are no longer found.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const std::string& p : paths) {
        addSearchPath(p, false);
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    // Absolute from the start, so every resolved name is absolute too: a caller may hand a
    // resolved path back in (a sheet names its texture by the path it was found at) and must
    // not get it resolved a second time against the same relative folder.
    const std::string normalized = absoluteDir(path.empty() ? std::string(".") : path);
    // A path appears once; adding it again moves it to the requested end.
    std::erase(searchPaths_, normalized);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), normalized);
    } else {
        searchPaths_.push_back(normalized);
    }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return searchPaths_;
}

// Earlier search paths win: with /mods/ before /data/, "ui/a.png" is taken from /mods/ if it is
// there and from /data/ otherwise. A directory of that name does not match, and the search goes
// on.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return std::string();
    }
    if (name.front() == '/') {
        return isRegularFile(name) ? name : std::string();
    }
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

// Resolves names as fullPathForFilename does, but accepts only directories and does not say which
// search path matched.
bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) {
        return false;
    }
    if (path.front() == '/') {
        return isDirectory(path);
    }
    for (const std::string& dir : searchPaths_) {
        if (isDirectory(dir + path)) {
            return true;
        }
    }
    return false;
}

// An empty file and a failed read both return an empty string; only the log line tells them apart.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        diagnose(DiagnosticKind::MissingFile, name, "file: %s: not found", name.c_str());
        return std::string();
    }
    std::string error;
    std::optional<std::string> text = readFileBytes(path, &error);
    if (!text) {
        diagnose(DiagnosticKind::UnreadableFile, name, "file: %s: cannot read %s: %s", name.c_str(),
                 path.c_str(), error.c_str());
        return std::string();
    }
    // text is an optional, so its string has to be moved out explicitly to avoid copying the whole
    // file.
    return std::move(*text);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string text = getStringFromFile(name);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// fullPath does not go through the search paths; a relative one is taken against the working
// directory.
bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    return atomicWrite(data.data(), data.size(), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data,
                                const std::string& fullPath) const {
    return atomicWrite(reinterpret_cast<const char*>(data.data()), data.size(), fullPath);
}

// Success is judged by whether the directory exists afterwards, because create_directories also
// returns false when there was nothing to create. An existing directory therefore counts as
// success.
bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    if (isDirectory(path)) {
        return true;
    }
    log("file: cannot create directory %s: %s", path.c_str(),
        ec ? ec.message().c_str() : "a file is in the way");
    return false;
}

// lstat looks at the link itself, so a link to a directory is unlinked and its target stays, and a
// dangling link can be removed too.
bool FileUtils::removeFile(const std::string& fullPath) const {
    struct stat st;
    if (::lstat(fullPath.c_str(), &st) != 0) {
        return false;  // nothing to remove is not worth a log line
    }
    if (S_ISDIR(st.st_mode)) {
        log("file: not removing %s: it is a directory", fullPath.c_str());
        return false;
    }
    if (::unlink(fullPath.c_str()) != 0) {
        log("file: cannot remove %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// An existing file at the new path is replaced. A move to another file system fails, as does one
// into a directory that does not exist.
bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const {
    if (std::rename(oldFullPath.c_str(), newFullPath.c_str()) != 0) {
        log("file: cannot rename %s to %s: %s", oldFullPath.c_str(), newFullPath.c_str(),
            std::strerror(errno));
        return false;
    }
    return true;
}

// The choice is made afresh on each call, so a change in the environment or the override takes
// effect at once. With XDG_DATA_HOME="data" and HOME="/home/u", the relative value is passed over
// and the result is "/home/u/.local/share/aha-photo/".
std::string FileUtils::getWritablePath() const {
    std::string dir;
    if (!writablePath_.empty()) {
        dir = writablePath_;
    } else if (std::string env = envOrEmpty("AHA_DATA_DIR"); !env.empty()) {
        dir = env;
    } else if (std::string xdg = envOrEmpty("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        // Relative XDG_DATA_HOME values are invalid by the XDG rules and are ignored.
        dir = withSlash(xdg) + "aha-photo";
    } else if (std::string home = envOrEmpty("HOME"); !home.empty()) {
        dir = withSlash(home) + ".local/share/aha-photo";
    } else {
        // No home at all (a bare service account): keep saves somewhere writable at least.
        dir = "/tmp/aha-photo-" + std::to_string(::getuid());
    }
    // The override is already absolute, but AHA_DATA_DIR may be relative and the built names lack
    // their final slash.
    dir = absoluteDir(dir);
    if (!isDirectory(dir)) {
        createDirectory(dir);
    }
    return dir;
}

void FileUtils::setWritablePath(const std::string& path) {
    // Resolved now, so a later chdir does not move the saves. The empty string must stay empty,
    // because getWritablePath takes it to mean that no override is set.
    writablePath_ = path.empty() ? std::string() : absoluteDir(path);
}

// root is a local about to be destroyed, so its map is moved out instead of copied; the three
// readers below do the same.
ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    Value root = readPlistRoot(*this, name, Value::Type::MAP);
    return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    Value root = readPlistRoot(*this, name, Value::Type::VECTOR);
    return std::move(root.asValueVector());
}

// No file is opened here: nameForLog serves only to label messages about the given bytes.
ValueMap FileUtils::getValueMapFromData(const char* data, size_t size,
                                        const std::string& nameForLog) const {
    Value root = parsePlistRoot(data, size, nameForLog, Value::Type::MAP);
    return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromData(const char* data, size_t size,
                                              const std::string& nameForLog) const {
    Value root = parsePlistRoot(data, size, nameForLog, Value::Type::VECTOR);
    return std::move(root.asValueVector());
}

}  // namespace eng
