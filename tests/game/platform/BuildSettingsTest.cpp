// Build settings: the placeholders, a file over them, the faults that keep a placeholder (and
// never show a value in the log), the $AHA_BUILD_SETTINGS file and run-time overrides.
#include "game/platform/BuildSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;

// Loads settings files written for each test and reads the values back, along with the log lines
// that loading caused. The fixture gives each test an empty temporary directory as the sole search
// path, placeholders as the starting values and no environment variable. A value can come from a
// placeholder, from a file over it or from an override over both; load begins again from the
// placeholders but keeps overrides, and reset drops everything. This path leads from the test
// source to the real assets, which a single test uses.
const fs::path kAssetDir = fs::path(__FILE__).parent_path() / "../../../assets";

class BuildSettingsTest : public ::testing::Test {
protected:
    // The order counts: the variable is saved before it is unset, and the search path is set on
    // the new FileUtils instance, after the old one was destroyed. Without the unset, a variable
    // in the developer's own shell would redirect every load.
    void SetUp() override {
        if (const char* old = std::getenv("AHA_BUILD_SETTINGS")) {
            // Copied into a string, as the pointer from getenv need not stay valid once the
            // environment changes.
            oldEnv_ = old;
        }
        ::unsetenv("AHA_BUILD_SETTINGS");
        eng::FileUtils::destroyInstance();
        BuildSettings::get().reset();
        std::string pattern = (fs::temp_directory_path() / "aha-build-settings-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // string holds the real name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        eng::FileUtils::getInstance()->setSearchPaths({dir_.string()});
    }
    void TearDown() override {
        // An engaged value is put back even if it is empty; a variable that did not exist before
        // is removed again.
        if (oldEnv_) {
            ::setenv("AHA_BUILD_SETTINGS", oldEnv_->c_str(), 1);
        } else {
            ::unsetenv("AHA_BUILD_SETTINGS");
        }
        BuildSettings::get().reset();
        eng::FileUtils::destroyInstance();
        std::error_code ec;
        // With an error code the removal does not throw, so a failed clean-up cannot break the
        // tear-down.
        fs::remove_all(dir_, ec);
    }

    fs::path put(const std::string& name, const std::string& content) {
        // The stream is a temporary and closes at the end of this statement, so the content is on
        // disk before the path is returned. A file of the same name is overwritten.
        std::ofstream(dir_ / name, std::ios::binary) << content;
        return dir_ / name;
    }

    fs::path dir_;
    std::optional<std::string> oldEnv_;
};

BuildSettings& settings() {
    return BuildSettings::get();
}

TEST_F(BuildSettingsTest, PlaceholdersAreSafeAndComplete) {
    eng::LogCapture log;
    EXPECT_EQ(settings().text("host.activity_class"), "org/ahaphoto/app/AppActivity");
    EXPECT_EQ(settings().text("orvex.base_url"), "https://orvex.invalid");
    EXPECT_EQ(settings().text("orvex.user"), "orvex");
    EXPECT_EQ(settings().text("url.store_template"), "https://store.example/apps/details?id=%s");
    EXPECT_EQ(settings().number("push.application_id"), 0);
    // A setting of integer kind can be read as text too, and gives its decimal digits.
    EXPECT_EQ(settings().text("push.application_id"), "0");

    // Shapes the kits expect, so a placeholder build still runs them.
    auto all = [](const std::string& text, const char* allowed) {
        // True for an empty text as well, so the password, credential key and API key have their
        // lengths checked separately.
        return text.find_first_not_of(allowed) == std::string::npos;
    };
    const char* alnum = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    EXPECT_EQ(settings().text("orvex.password").size(), 8u);
    EXPECT_TRUE(all(settings().text("orvex.password"), alnum));
    EXPECT_EQ(settings().text("push.credential_key").size(), 32u);
    EXPECT_TRUE(all(settings().text("push.credential_key"), alnum));
    EXPECT_EQ(settings().text("nend.api_key").size(), 40u);
    EXPECT_TRUE(all(settings().text("nend.api_key"), "0123456789abcdef"));
    EXPECT_TRUE(all(settings().text("nend.spot_id"), "0123456789"));
    EXPECT_TRUE(all(settings().text("push.sender_id"), "0123456789"));
    EXPECT_EQ(settings().text("url.developer_page").rfind("https://", 0), 0u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(BuildSettingsTest, TheBundledFileHoldsExactlyThePlaceholders) {
    const std::string keys[] = {
        "host.activity_class", "host.orvex_class",    "host.reward_receiver_class",
        "host.nend_class",     "orvex.base_url",      "orvex.user",
        "orvex.password",      "push.application_id", "push.sender_id",
        "push.credential_key", "nend.api_key",        "nend.spot_id",
        "url.developer_page",  "url.store_template",
    };
    // Filled before the load, while the settings still hold nothing but placeholders; afterwards
    // there would be nothing independent to compare with.
    std::map<std::string, std::string> builtIn;
    for (const auto& key : keys) {
        builtIn[key] = settings().text(key);
    }
    // Replaces the temporary directory, so the load below finds the file in the real assets.
    eng::FileUtils::getInstance()->setSearchPaths({kAssetDir.string()});
    eng::LogCapture log;
    ASSERT_TRUE(settings().load("build_settings.json"));
    // The message is built only when the check fails, so front is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();  // every key known, every kind right
    for (const auto& key : keys) {
        EXPECT_EQ(settings().text(key), builtIn[key]) << key;
    }
}

TEST_F(BuildSettingsTest, AFileReplacesWhatItNames) {
    put("build_settings.json",
        R"({"orvex.base_url": "https://config.example.com", "push.application_id": 4242,
            "nend.spot_id": "123456"})");
    eng::LogCapture log;
    ASSERT_TRUE(settings().load("build_settings.json"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(settings().text("orvex.base_url"), "https://config.example.com");
    EXPECT_EQ(settings().number("push.application_id"), 4242);
    EXPECT_EQ(settings().text("nend.spot_id"), "123456");
    // The setting is text, and its digits are converted when it is asked for as a number.
    EXPECT_EQ(settings().number("nend.spot_id"), 123456);
    EXPECT_EQ(settings().text("orvex.user"), "orvex");  // not in the file

    // A second load starts from the placeholders again.
    put("build_settings.json", R"({"nend.spot_id": "9"})");
    ASSERT_TRUE(settings().load("build_settings.json"));
    // The second file does not name this key, so the address from the first file must be gone.
    EXPECT_EQ(settings().text("orvex.base_url"), "https://orvex.invalid");
    EXPECT_EQ(settings().text("nend.spot_id"), "9");
}

TEST_F(BuildSettingsTest, AFaultyMemberKeepsItsPlaceholderAndNeverShowsTheValue) {
    const std::string secret = "Sup3rS3cretValue";
    struct Case {
        const char* key;
        std::string member;  // JSON text of the value
    };
    // Each member is refused for its kind or its form. Text settings take no number, array, object
    // or null. The application id must be an integer that fits: 12.5 has a fraction, and
    // 99999999999 is beyond 2147483647. The store template needs exactly one %s, so none, two, or
    // a %d in its place are all refused.
    const Case cases[] = {
        {"orvex.password", "12345678"},
        {"orvex.password", "[\"" + secret + "\"]"},
        {"push.credential_key", "{\"key\": \"" + secret + "\"}"},
        {"nend.api_key", "null"},
        {"push.application_id", "\"" + secret + "\""},
        {"push.application_id", "12.5"},
        {"push.application_id", "99999999999"},
        {"url.store_template", "\"https://store.example/" + secret + "\""},
        {"url.store_template", "\"https://store.example/%s/%s/" + secret + "\""},
        {"url.store_template", "\"https://store.example/%d?" + secret + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.member);
        settings().reset();
        const std::string placeholder = settings().text(c.key);
        // A good member is written beside the faulty one to show that the rest of the file still
        // counts and that load still returns true.
        put("build_settings.json",
            std::string("{\"orvex.user\": \"studio\", \"") + c.key + "\": " + c.member + "}");
        eng::LogCapture log;
        EXPECT_TRUE(settings().load("build_settings.json"));
        EXPECT_EQ(settings().text(c.key), placeholder);
        EXPECT_EQ(settings().text("orvex.user"), "studio") << "the good members still count";
        // One line for one fault: it names the key, so the mistake can be found, but not the
        // value.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(c.key));
        EXPECT_FALSE(log.contains(secret));
        EXPECT_FALSE(log.contains("12345678"));
    }
}

TEST_F(BuildSettingsTest, AnUnusableFileKeepsEveryPlaceholderWithOneLine) {
    struct Case {
        const char* what;
        std::optional<std::string> content;  // none: no file at all
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"broken", R"({"orvex.password": "hunter22", )"},
        {"not an object", R"(["orvex.password", "hunter22"])"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Removes the file of the case before. The error code keeps this quiet when there is none,
        // as in the first case.
        fs::remove(dir_ / "build_settings.json", ec);
        if (c.content) {
            put("build_settings.json", *c.content);
        }
        eng::LogCapture log;
        // Unlike a file with one bad member, a file that cannot be read as an object makes load
        // return false.
        EXPECT_FALSE(settings().load("build_settings.json"));
        EXPECT_EQ(settings().text("orvex.password"), "changeme");
        EXPECT_EQ(log.count("build_settings.json"), 1u);
        EXPECT_FALSE(log.contains("hunter22"));
    }
}

TEST_F(BuildSettingsTest, AnUnknownKeyIsNamedAndIgnored) {
    put("build_settings.json", R"({"orvex.passwd": "hunter22", "orvex.user": "studio"})");
    eng::LogCapture log;
    EXPECT_TRUE(settings().load("build_settings.json"));
    EXPECT_EQ(settings().text("orvex.user"), "studio");
    // A misspelt key does not fail the load. Its name is logged in quotes, but the value is left
    // out, since it may well be a real password.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("'orvex.passwd'"));
    EXPECT_FALSE(log.contains("hunter22"));

    log.clear();
    EXPECT_EQ(settings().text("no.such"), "");
    EXPECT_EQ(settings().number("no.such"), 0);
    // One line from text and one from number: asking for an unknown key is reported on each call,
    // with an empty or zero result.
    EXPECT_EQ(log.count("'no.such'"), 2u);
}

TEST_F(BuildSettingsTest, TheEnvironmentNamesTheFileToReadInstead) {
    put("build_settings.json", R"({"orvex.user": "from-the-pack"})");
    // Names the password alone, so the user shows which file was read: the placeholder means this
    // one, and "from-the-pack" means the other.
    const fs::path release = put("release.json", R"({"orvex.password": "R3alPass"})");

    ::setenv("AHA_BUILD_SETTINGS", release.c_str(), 1);
    EXPECT_TRUE(settings().load("build_settings.json"));
    EXPECT_EQ(settings().text("orvex.password"), "R3alPass");
    EXPECT_EQ(settings().text("orvex.user"), "orvex") << "the pack's file is not read";

    // A relative name goes through the search paths like any other.
    ::setenv("AHA_BUILD_SETTINGS", "release.json", 1);
    EXPECT_TRUE(settings().load("build_settings.json"));
    EXPECT_EQ(settings().text("orvex.password"), "R3alPass");

    // Named but missing: the placeholders, said once, and still not the pack's file.
    ::setenv("AHA_BUILD_SETTINGS", (dir_ / "lost.json").c_str(), 1);
    eng::LogCapture log;
    // There is no falling back to the file passed to load; that would hide a wrong path behind
    // settings that look usable.
    EXPECT_FALSE(settings().load("build_settings.json"));
    EXPECT_EQ(settings().text("orvex.password"), "changeme");
    EXPECT_EQ(settings().text("orvex.user"), "orvex");
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("lost.json"));

    // Empty counts as not set.
    ::setenv("AHA_BUILD_SETTINGS", "", 1);
    EXPECT_TRUE(settings().load("build_settings.json"));
    EXPECT_EQ(settings().text("orvex.user"), "from-the-pack");
}

TEST_F(BuildSettingsTest, OverridesWinOverEveryLoadUntilReset) {
    put("build_settings.json",
        R"({"orvex.base_url": "https://config.example.com", "push.application_id": 7})");
    // Set before the load on purpose, to show that the values in the file do not replace overrides
    // made earlier.
    settings().set("orvex.base_url", "http://127.0.0.1:8080");
    settings().set("push.application_id", "31");
    EXPECT_TRUE(settings().load("build_settings.json"));
    EXPECT_EQ(settings().text("orvex.base_url"), "http://127.0.0.1:8080");
    EXPECT_EQ(settings().number("push.application_id"), 31);

    eng::LogCapture log;
    // Overrides pass the same checks as file members: two %s marks and an unknown key are each
    // refused with one line, and the template stays as it was.
    settings().set("url.store_template", "https://store.example/%s%s");
    settings().set("no.such", "x");
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(settings().text("url.store_template"), "https://store.example/apps/details?id=%s");

    // Drops the loaded file together with the overrides, so the id falls back to 0 and not to the
    // 7 from the file.
    settings().reset();
    EXPECT_EQ(settings().text("orvex.base_url"), "https://orvex.invalid");
    EXPECT_EQ(settings().number("push.application_id"), 0);
}

}  // namespace
