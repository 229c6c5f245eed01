// Whole-file and file-head reads through stdio, sized from fstat when the file says its size.
#include "engine/base/FileBytes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace eng {

// An empty file gives an empty string, while nullopt means the open or a read failed; error is
// written only then.
std::optional<std::string> readFileHead(const std::string& path, size_t maxBytes,
                                        std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        if (error != nullptr) {
            *error = std::strerror(errno);
        }
        return std::nullopt;
    }
    std::string bytes;
    struct stat st;
    if (::fstat(fileno(file), &st) == 0 && st.st_size > 0) {
        // Only a capacity hint: the loop reads until fread returns nothing, so a file whose
        // reported size is zero or outdated is still read.
        bytes.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
    }
    char chunk[64 * 1024];
    while (bytes.size() < maxBytes) {
        // With maxBytes 100000, full reads ask for 65536 bytes, then 34464.
        const size_t n =
            std::fread(chunk, 1, std::min(sizeof chunk, maxBytes - bytes.size()), file);
        if (n == 0) {
            break;
        }
        bytes.append(chunk, n);
    }
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;  // before fclose can change it
    std::fclose(file);
    // A zero read means end or error; on error the bytes already gathered are dropped.
    if (failed) {
        if (error != nullptr) {
            *error = std::strerror(readErrno);
        }
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> readFileBytes(const std::string& path, std::string* error) {
    return readFileHead(path, std::numeric_limits<size_t>::max(), error);
}

}  // namespace eng
