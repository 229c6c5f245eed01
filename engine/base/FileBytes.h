// Reading a file's bytes by its plain path (no search paths, no log line): the one read the
// engine, the desktop host and the tools share. Each caller words its own failure message.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace eng {

// The whole file, read in binary. nullopt when it cannot be opened or a read fails; *error, when
// given, then holds the system's reason ("No such file or directory", "Is a directory", ...).
std::optional<std::string> readFileBytes(const std::string& path, std::string* error = nullptr);

// As readFileBytes, but no more than the first maxBytes: a shorter file gives all it has.
std::optional<std::string> readFileHead(const std::string& path, size_t maxBytes,
                                        std::string* error = nullptr);

}  // namespace eng
