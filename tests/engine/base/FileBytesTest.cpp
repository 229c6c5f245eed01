// readFileBytes and readFileHead: exact binary bytes past the read chunk, empty files, heads
// shorter and longer than the file, and the reason given for what cannot be read.
#include "engine/base/FileBytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace eng {
namespace {

namespace fs = std::filesystem;

class FileBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "aha-bytes-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern + "/";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string put(const std::string& name, const std::string& content) {
        std::ofstream(root_ + name, std::ios::binary) << content;
        return root_ + name;
    }
    std::string root_;
};

// Bytes 0..255 over and over: NULs, CRs and bytes past 127 all must come back as they are, and
// 200 KiB spans several of the reader's chunks.
std::string binaryBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i % 256);
    }
    return bytes;
}

TEST_F(FileBytesTest, ReadsWholeFilesAndHeads) {
    const std::string big = binaryBytes(200 * 1024);
    const std::string bigPath = put("big.bin", big);
    const std::string emptyPath = put("empty.bin", "");
    constexpr size_t kAll = std::numeric_limits<size_t>::max();
    struct Case {
        const char* what;
        std::string path;
        size_t maxBytes;  // kAll: readFileBytes
        std::string expected;
    };
    const Case cases[] = {
        {"whole binary file", bigPath, kAll, big},
        {"empty file", emptyPath, kAll, ""},
        {"head shorter than the file", bigPath, 100, big.substr(0, 100)},
        {"head across a chunk boundary", bigPath, 70000, big.substr(0, 70000)},
        {"head longer than the file", bigPath, big.size() + 1, big},
        {"head of nothing", bigPath, 0, ""},
        {"head of an empty file", emptyPath, 16, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const std::optional<std::string> got = c.maxBytes == kAll
                                                   ? readFileBytes(c.path, &error)
                                                   : readFileHead(c.path, c.maxBytes, &error);
        ASSERT_TRUE(got.has_value()) << error;
        EXPECT_EQ(*got, c.expected);
        EXPECT_TRUE(error.empty());
    }
}

TEST_F(FileBytesTest, WhatCannotBeReadGivesNothingAndTheReason) {
    fs::create_directory(root_ + "folder");
    const struct {
        const char* what;
        std::string path;
        int errnoValue;
    } cases[] = {
        {"missing file", root_ + "lost.bin", ENOENT},
        {"missing folder", root_ + "lost/file.bin", ENOENT},
        {"a directory", root_ + "folder", EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(readFileBytes(c.path, &error).has_value());
        EXPECT_EQ(error, std::strerror(c.errnoValue));
        error.clear();
        EXPECT_FALSE(readFileHead(c.path, 8, &error).has_value());
        EXPECT_EQ(error, std::strerror(c.errnoValue));
        // The reason is for those who ask; without it the answer is the same.
        EXPECT_FALSE(readFileBytes(c.path).has_value());
    }
}

}  // namespace
}  // namespace eng
