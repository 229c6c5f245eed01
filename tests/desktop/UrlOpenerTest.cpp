// Which addresses the host opens outside the game, and how: refused ones get one log line, a
// headless host only says what it would open, a window host starts xdg-open with the address
// as one argument (never through a shell).
#include "desktop/UrlOpener.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "HostFixture.h"

namespace hosttest {
namespace {

struct UrlCase {
    std::string url;
    bool opened;
};

// One table serves both tests below, so the opener and the showOpenUrl call are held to the same
// answers. The scheme must be http or https in either case, with something after the slashes, and
// spaces or control characters refuse the address wherever they stand.
const std::vector<UrlCase>& urlCases() {
    // The entry with an explicit length needs it: 21 keeps the NUL that follows the 20 visible
    // characters. Built from the bare literal, the string would end before the NUL and equal an
    // address that is accepted.
    static const std::vector<UrlCase> cases = {
        {"http://example.org/", true},
        {"https://play.example.com/store/apps/details?id=org.example.aha", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"HtTp://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nsecond line", false},
        {"https://example.org/\ttab", false},
        {std::string("https://example.org/\0x", 21), false},
        {" https://example.org/", false},
        {"https://", false},
        {"", false},
    };
    return cases;
}

TEST(UrlOpenerTest, OnlyWebAddressesAreOpened) {
    for (const UrlCase& c : urlCases()) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlOpener::isWebUrl(c.url), c.opened);

        // A new capture for each address, so the count of one line below belongs to this address
        // alone.
        eng::LogCapture log;
        // With false the opener only logs, so the accepted addresses start no process here.
        UrlOpener opener(false);
        EXPECT_EQ(opener.open(c.url), c.opened);
        ASSERT_EQ(log.lines().size(), 1u);
        if (c.opened) {
            EXPECT_EQ(log.lines()[0], "host: would open " + c.url);
        } else {
            EXPECT_TRUE(log.contains("refusing to open")) << log.lines()[0];
            // The table holds an address with a line break; written out raw, it would spread the
            // refusal over two log lines.
            EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << "one line";
        }
    }
}

// The call returns nothing, so the log is the only sign of what was decided.
TEST_F(HostFixture, ShowOpenUrlGoesThroughTheFilter) {
    for (const UrlCase& c : urlCases()) {
        SCOPED_TRACE(c.url);
        log.clear();
        call("showOpenUrl", "(Ljava/lang/String;)V", {eng::Value(c.url)});
        EXPECT_EQ(log.contains("host: would open"), c.opened);
        EXPECT_EQ(log.contains("refusing to open"), !c.opened);
    }
}

// A stand-in xdg-open early on PATH that writes down its arguments, one per line.
class LaunchTest : public ::testing::Test {
protected:
    // The script writes to args.tmp and then renames it to args, so a reader that sees args finds
    // it complete. The old PATH stays behind the new directory because the script still needs mv.
    void SetUp() override {
        binDir = makeTempDir("aha-host-bin-");
        const fs::path script = binDir / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << (binDir / "args.tmp").string() << "\"\n"
                              << "mv \"" << (binDir / "args.tmp").string() << "\" \""
                              << (binDir / "args").string() << "\"\n";
        ::chmod(script.c_str(), 0755);
        // PATH may be unset, and a std::string must not be built from null. The value is copied
        // before setenv, which may invalidate the pointer.
        const char* path = ::getenv("PATH");
        oldPath = path ? path : "";
        ::setenv("PATH", (binDir.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(binDir);
    }

    // What the stand-in received, once it has run.
    std::vector<std::string> argumentsSeen() {
        // The opener runs as a separate process and may finish after open() has returned, hence
        // the polling. If it never writes, the wait ends after 10 seconds and the result is empty,
        // so the test fails instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(binDir / "args") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::vector<std::string> lines;
        std::ifstream in(binDir / "args");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    fs::path binDir;
    std::string oldPath;
};

TEST_F(LaunchTest, StartsXdgOpenWithTheAddressAsOneArgument) {
    eng::LogCapture log;
    UrlOpener opener(true);
    // Shell syntax stays text: nothing is run but the opener.
    const std::string url = "https://example.org/?q=$(touch%20pwned);echo&x='1'";
    ASSERT_TRUE(opener.open(url));
    // Exactly one element, equal to the whole address: a split argument would show up as further
    // lines, and an expanded $(...) as different text.
    EXPECT_EQ(argumentsSeen(), std::vector<std::string>{url});
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));

    // Refused addresses start nothing.
    fs::remove(binDir / "args");
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    // Gives a wrongly started opener time to leave its file. The earlier args was removed first,
    // so its return could only come from this address.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(binDir / "args"));

    // Finished openers are collected.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The args file can appear before the process has exited, so reap() is repeated until the
    // count drops, again for at most 10 seconds.
    while (opener.runningCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        opener.reap();
    }
    EXPECT_EQ(opener.runningCount(), 0u);
}

// PATH names only a directory that was never created, so xdg-open cannot be found. The address
// itself is acceptable, which leaves the failed start as the reason for false, and that start must
// not be counted as running.
TEST_F(LaunchTest, NoOpenerIsOneLogLine) {
    ::setenv("PATH", (binDir / "empty").c_str(), 1);
    eng::LogCapture log;
    UrlOpener opener(true);
    EXPECT_FALSE(opener.open("https://example.org/"));
    EXPECT_EQ(log.count("cannot start xdg-open"), 1u);
    EXPECT_EQ(opener.runningCount(), 0u);
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

// The web page opens URLs in a new tab through its launcher: it gets only what the filter lets
// through, and a tab the browser blocked is one log line.
TEST(UrlOpenerTest, LauncherGetsOnlyWebAddresses) {
    for (const bool tabOpens : {true, false}) {
        std::vector<std::string> launched;
        UrlOpener opener(true);
        opener.setLauncher([&](const std::string& url) {
            launched.push_back(url);
            return tabOpens;
        });
        std::vector<std::string> expected;
        for (const UrlCase& c : urlCases()) {
            SCOPED_TRACE(c.url);
            eng::LogCapture log;
            EXPECT_EQ(opener.open(c.url), c.opened && tabOpens);
            ASSERT_EQ(log.lines().size(), 1u);
            if (c.opened) {
                expected.push_back(c.url);
                EXPECT_TRUE(log.contains(tabOpens ? "host: opening " : "host: could not open "));
            }
        }
        EXPECT_EQ(launched, expected);
        EXPECT_EQ(opener.runningCount(), 0u) << "no process was started";
    }
}

}  // namespace
}  // namespace hosttest
