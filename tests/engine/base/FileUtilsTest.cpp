// FileUtils: search-path order, reads, atomic writes, file housekeeping and how the writable
// directory is chosen from the environment.
#include "engine/base/FileUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/base/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into old_ before set() runs, because the pointer from getenv may
        // go stale once the environment changes. A variable that was not set leaves old_ empty,
        // which differs from one set to an empty string.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        set(value);
    }
    // An empty old_ becomes nullptr, so a variable that did not exist before is unset again rather
    // than left as an empty string.
    ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
    // A copy would put the old value back a second time, at the end of its own scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // nullptr removes the variable. Any other value, the empty string included, replaces what is
    // there, since setenv is told to overwrite.
    void set(const char* value) {
        if (value) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Gives each test an empty directory of its own and a new FileUtils, so that search paths or a
// writable path set by one test cannot reach the next.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::destroyInstance();
        // mkdtemp writes the generated name over the six X characters, so it needs this writable
        // string and not a literal. Afterwards pattern holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "aha-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The tests build paths by plain concatenation, as in root_ + "a", so the slash has to be
        // part of root_.
        root_ = pattern + "/";
    }
    void TearDown() override {
        FileUtils::destroyInstance();
        // With an error_code, remove_all reports a failed removal there instead of throwing out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Creates the missing parent directories first, because an ofstream does not. The stream is a
    // temporary that closes at the end of its statement, so the content is in the file when put()
    // returns.
    void put(const std::string& relative, const std::string& content) {
        fs::create_directories(fs::path(root_ + relative).parent_path());
        std::ofstream(root_ + relative, std::ios::binary) << content;
    }

    // Reads with a plain ifstream and not through FileUtils, so that the write tests do not rely
    // on the reads of the class they check. A file that cannot be opened also gives an empty
    // string.
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Asks for the instance at each call, because tests destroy it midway and a kept pointer would
    // refer to the earlier one.
    static FileUtils* files() { return FileUtils::getInstance(); }
    std::string root_;
};

// A sheet names its texture by the path the sheet was found at; with a relative search path
// that path went through the search path a second time and was not found.
TEST_F(FileUtilsTest, RelativeSearchPathsResolveToAbsoluteNames) {
    put("pack/sheet.plist", "x");
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process. It is root_ only while the relative path
    // is handed over, so "pack" has to be resolved inside setSearchPaths to come out as root_ +
    // "pack/".
    fs::current_path(root_);
    files()->setSearchPaths({"pack"});
    fs::current_path(before);  // later lookups must not depend on the working directory

    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{root_ + "pack/"}));
    const std::string found = files()->fullPathForFilename("sheet.plist");
    EXPECT_EQ(found, root_ + "pack/sheet.plist");
    // Looking up a name that was already resolved must give it back unchanged, so callers can pass
    // a found path through the lookup again.
    EXPECT_EQ(files()->fullPathForFilename(found), found);
}

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    // both.txt lies under both roots with different content, so the path returned for it shows
    // which root was tried first.
    put("a/both.txt", "from a");
    put("b/both.txt", "from b");
    put("b/only-b.txt", "b");
    put("b/sub/deep.txt", "deep");

    // One path comes without its final slash and one with it; both are listed with exactly one.
    files()->setSearchPaths({root_ + "a", root_ + "b/"});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{root_ + "a/", root_ + "b/"}));
    EXPECT_EQ(files()->fullPathForFilename("both.txt"), root_ + "a/both.txt");
    EXPECT_EQ(files()->fullPathForFilename("only-b.txt"), root_ + "b/only-b.txt");
    EXPECT_EQ(files()->fullPathForFilename("sub/deep.txt"), root_ + "b/sub/deep.txt");

    // Adding a known path again moves it instead of listing it twice.
    files()->addSearchPath(root_ + "b", true);
    // The flag true puts the path in front, so the list a/, b/ becomes b/, a/. The path was given
    // without a slash and still matched the entry b/, so the comparison is made after the slash is
    // added.
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{root_ + "b/", root_ + "a/"}));
    EXPECT_EQ(files()->fullPathForFilename("both.txt"), root_ + "b/both.txt");

    LogCapture cap;
    EXPECT_EQ(files()->fullPathForFilename("missing.txt"), "");
    // sub does exist, as a directory under b/, so this miss comes from the kind of entry and not
    // from a missing name.
    EXPECT_EQ(files()->fullPathForFilename("sub"), "") << "a directory is not a file";
    EXPECT_EQ(files()->fullPathForFilename(""), "");
    // An absolute name is not joined to a search path: it comes back as it is when the file
    // exists, and as an empty string when it does not.
    EXPECT_EQ(files()->fullPathForFilename(root_ + "a/both.txt"), root_ + "a/both.txt");
    EXPECT_EQ(files()->fullPathForFilename(root_ + "a/missing.txt"), "");
    EXPECT_TRUE(cap.lines().empty()) << "lookups stay silent";

    EXPECT_TRUE(files()->isFileExist("only-b.txt"));
    EXPECT_FALSE(files()->isFileExist("missing.txt"));
    // Directory checks go through the search paths too: sub is found below b/. The last check is
    // false because both.txt exists but is a file.
    EXPECT_TRUE(files()->isDirectoryExist("sub"));
    EXPECT_TRUE(files()->isDirectoryExist(root_ + "a"));
    EXPECT_FALSE(files()->isDirectoryExist("both.txt"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndLogsMisses) {
    // The length is passed because the bytes contain a NUL; built from the bare pointer, the
    // string would end after four bytes. The carriage return, newline and high bytes would show up
    // text conversion on the way in or out.
    const std::string binary("\x89PNG\0\r\n\xff", 8);
    put("data/image.bin", binary);
    files()->setSearchPaths({root_ + "data"});

    const std::vector<uint8_t> bytes = files()->getDataFromFile("image.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), binary);
    EXPECT_EQ(files()->getStringFromFile("image.bin"), binary);

    // Starts after the successful reads, so only the two misses are counted. Unlike path lookups,
    // a failed read logs one line, and that line names the file.
    LogCapture cap;
    EXPECT_TRUE(files()->getDataFromFile("lost.bin").empty());
    EXPECT_TRUE(files()->getStringFromFile("lost.txt").empty());
    ASSERT_EQ(cap.lines().size(), 2u);
    EXPECT_TRUE(cap.contains("lost.bin"));
    EXPECT_TRUE(cap.contains("lost.txt"));
}

TEST_F(FileUtilsTest, WritesAtomicallyAndLeavesNoTemporaryFiles) {
    const std::string path = root_ + "save.json";
    EXPECT_TRUE(files()->writeStringToFile("first", path));
    EXPECT_TRUE(files()->writeStringToFile("second, longer", path));
    EXPECT_EQ(slurp(path), "second, longer");
    // Empty content is a valid write: it succeeds and replaces the earlier text with an empty
    // file.
    EXPECT_TRUE(files()->writeStringToFile("", path));
    EXPECT_EQ(slurp(path), "");
    EXPECT_TRUE(files()->writeDataToFile({'o', 'k'}, path));
    EXPECT_EQ(slurp(path), "ok");

    LogCapture cap;
    // Writing does not create missing parent directories; it fails and leaves that to
    // createDirectory.
    EXPECT_FALSE(files()->writeStringToFile("x", root_ + "no/such/dir/save.json"));
    // Renaming over a directory fails after the temporary file exists: it must be cleaned up.
    fs::create_directory(root_ + "taken");
    EXPECT_FALSE(files()->writeStringToFile("x", root_ + "taken"));
    EXPECT_TRUE(fs::is_directory(root_ + "taken"));
    // Each of the two failed writes logs one line, and the four successful ones above came before
    // the capture.
    EXPECT_EQ(cap.lines().size(), 2u);
    EXPECT_TRUE(cap.contains("no/such/dir/save.json"));

    // A temporary file left beside its target by any write above would appear in this listing. The
    // names are sorted because directory_iterator promises no order.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"save.json", "taken"}));
}

TEST_F(FileUtilsTest, DirectoriesRemovalAndRenaming) {
    // Creates x, x/y and x/y/z in one call.
    EXPECT_TRUE(files()->createDirectory(root_ + "x/y/z"));
    EXPECT_TRUE(files()->isDirectoryExist(root_ + "x/y/z"));
    EXPECT_TRUE(files()->createDirectory(root_ + "x/y/z")) << "an existing directory is fine";

    put("old.txt", "content");
    EXPECT_TRUE(files()->renameFile(root_ + "old.txt", root_ + "x/new.txt"));
    EXPECT_EQ(slurp(root_ + "x/new.txt"), "content");
    EXPECT_FALSE(fs::exists(root_ + "old.txt"));
    EXPECT_TRUE(files()->removeFile(root_ + "x/new.txt"));
    EXPECT_FALSE(fs::exists(root_ + "x/new.txt"));

    LogCapture cap;
    EXPECT_FALSE(files()->removeFile(root_ + "x/new.txt"));
    EXPECT_TRUE(cap.lines().empty()) << "removing what is gone is not an error";
    EXPECT_FALSE(files()->removeFile(root_ + "x/y")) << "directories are not removed";
    EXPECT_FALSE(files()->renameFile(root_ + "absent", root_ + "other"));
    put("file", "f");
    // Fails because "file" is a plain file and so cannot hold a subdirectory.
    EXPECT_FALSE(files()->createDirectory(root_ + "file/sub"));
    // Of the four refusals since the capture began, three log: removing a directory, renaming an
    // absent file and creating a directory below a file. Removing a file that is already gone
    // returns false without a line.
    EXPECT_EQ(cap.lines().size(), 3u);
}

TEST_F(FileUtilsTest, WritablePathFollowsOverridesAndEnvironment) {
    struct Case {
        const char* label;
        const char* dataDir;  // nullptr: unset
        const char* xdg;
        const char* home;
        const char* override;  // nullptr: no setWritablePath call
        std::string expected;  // below root_
    };
    // From strongest to weakest the sources are setWritablePath, AHA_DATA_DIR, XDG_DATA_HOME and
    // HOME. The first two name the directory itself; the third gets the application's directory
    // appended, and the last gets .local/share and then that directory.
    const Case cases[] = {
        {"home only", nullptr, nullptr, "home", nullptr, "home/.local/share/aha-photo/"},
        {"empty XDG counts as unset", nullptr, "", "home", nullptr, "home/.local/share/aha-photo/"},
        {"relative XDG is ignored", nullptr, "rel", "home", nullptr,
         "home/.local/share/aha-photo/"},
        {"XDG beats home", nullptr, "xdg", "home", nullptr, "xdg/aha-photo/"},
        {"AHA_DATA_DIR beats XDG", "data", "xdg", "home", nullptr, "data/"},
        {"empty AHA_DATA_DIR counts as unset", "", "xdg", "home", nullptr, "xdg/aha-photo/"},
        {"setWritablePath beats all", "data", "xdg", "home", "flag/dir", "flag/dir/"},
    };
    // Keeps unset apart from empty: nullptr gives nullopt, "" stays "", and a name such as "xdg"
    // becomes root_ + "xdg".
    const auto underRoot = [this](const char* v) -> std::optional<std::string> {
        if (!v) {
            return std::nullopt;
        }
        // Relative values stay relative, so that the rule for them is what gets tested.
        return (*v == '\0' || std::string(v) == "rel") ? std::string(v) : root_ + v;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto dataDir = underRoot(c.dataDir);
        const auto xdg = underRoot(c.xdg);
        const auto home = underRoot(c.home);
        // All three variables are set or unset in every case, so the result does not depend on the
        // environment the tests were started in. Each guard ends with its turn of the loop.
        ScopedEnv a("AHA_DATA_DIR", dataDir ? dataDir->c_str() : nullptr);
        ScopedEnv b("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
        ScopedEnv h("HOME", home ? home->c_str() : nullptr);
        // Dropped once the environment is in place, so no override or directory from the previous
        // case can carry over into this one.
        FileUtils::destroyInstance();
        if (c.override) {
            files()->setWritablePath(root_ + c.override);
        }
        const std::string path = files()->getWritablePath();
        EXPECT_EQ(path, root_ + c.expected);
        EXPECT_TRUE(fs::is_directory(path)) << "created on demand";
    }
}

TEST_F(FileUtilsTest, WritablePathIsMadeAbsolute) {
    const fs::path cwd = fs::current_path();
    fs::current_path(root_);
    // Both the call and the read happen while root_ is the working directory, so the expected path
    // below root_ holds whichever of the two does the resolving.
    files()->setWritablePath("relative");
    const std::string path = files()->getWritablePath();
    fs::current_path(cwd);
    EXPECT_EQ(path, root_ + "relative/");

    // The instance is not remade here, so clearing the override must also drop the directory it
    // gave and let the environment decide again.
    files()->setWritablePath("");
    ScopedEnv a("AHA_DATA_DIR", (root_ + "env").c_str());
    EXPECT_EQ(files()->getWritablePath(), root_ + "env/") << "an empty override is no override";
}

}  // namespace
}  // namespace eng
