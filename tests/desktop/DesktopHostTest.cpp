// The host as the game's bridge: which methods it has, what it answers, what the event log's
// observer sees (and never sees), the per-installation id, the push kit and installing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "engine/nodes/Label.h"
#include "game/platform/NativeCallbacks.h"

namespace hosttest {
namespace {

using eng::Value;
using eng::ValueVector;

// The JNI signature of a method that takes no arguments and returns a String.
constexpr const char* kString = "()Ljava/lang/String;";
// Long and distinctive, so finding it in an argument, a log line or a label means that it was
// passed through.
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef01234567";

using DesktopHostTest = HostFixture;

// Stream buffer iterators skip no whitespace, so the newline at the end of the id file is part of
// the result. A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Needs exactly 32 characters, all digits or lower-case a to f; an id written twice fails on
// length, 32 capital G's on the alphabet.
bool isHexId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(DesktopHostTest, AnswersWhatTheGameAsks) {
    struct Case {
        std::string method, signature;
        ValueVector args;
        Value fallback, expected;
        bool exists;
    };
    const std::vector<Case> cases = {
        {"getApiLevel", "()I", {}, Value(0), Value(DesktopHost::kApiLevel), true},
        {"getVersionNo", kString, {}, Value(""), Value(DesktopHost::kVersion), true},
        {"canShowVideo", "()Z", {}, Value(false), Value(true), true},
        // Not methods of this host, or not with that signature: the bridge's default.
        {"getRewardPoint", "()I", {}, Value(-1), Value(-1), false},
        {"getApiLevel", "()J", {}, Value(-2), Value(-2), false},
        {"trackView",
         "(Ljava/lang/String;I)V",
         {Value("s"), Value(1)},
         Value(-3),
         Value(-3),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + c.signature);
        EXPECT_EQ(host->hasMethod(kActivity, c.method, c.signature), c.exists);
        EXPECT_EQ(call(c.method, c.signature, c.args, c.fallback), c.expected);
    }
}

TEST_F(DesktopHostTest, ObserverSeesEveryCallWithItsClass) {
    call("trackView", "(Ljava/lang/String;)V", {Value("TopScene")});
    // Goes straight to the bridge in order to name a class other than the activity.
    eng::HostBridge::shared()->callStatic(
        "org/example/aha/Analytics", "trackEvent",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        {Value("Show"), Value("movie"), Value("")}, Value());
    // The host has no such method, yet the call must still reach the observer.
    call("noSuchMethod", "()V");
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].className, kActivity);
    EXPECT_EQ(calls[0].method, "trackView");
    EXPECT_EQ(calls[0].args, (ValueVector{Value("TopScene")}));
    EXPECT_EQ(calls[1].className, "org/example/aha/Analytics");
    EXPECT_EQ(calls[1].args, (ValueVector{Value("Show"), Value("movie"), Value("")}));
    EXPECT_EQ(calls[2].method, "noSuchMethod");
    EXPECT_FALSE(host->isShowingScreen()) << "analytics show nothing";
}

TEST_F(DesktopHostTest, PushKitCallsAreHostCallsOfTheirOwnClass) {
    // Through the game's front of the kit, which reaches the installed host.
    using growthpush::GrowthPush;
    GrowthPush::initialize(4242, kSecret, 1, true);
    GrowthPush::registerDeviceToken("sender-77");
    GrowthPush::setTag("Launch");
    GrowthPush::setDeviceTags();
    GrowthPush::clearBadge();
    struct Expected {
        const char* method;
        ValueVector args;
    };
    const std::vector<Expected> expected = {
        {"initialize", {Value(4242), Value("<hidden>"), Value(1), Value(true)}},
        {"registerDeviceToken", {Value("sender-77")}},
        {"setTag", {Value("Launch")}},
        {"setDeviceTags", {}},
        {"clearBadge", {}},
    };
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].className, "GrowthPush");
        EXPECT_EQ(calls[i].method, expected[i].method);
        EXPECT_EQ(calls[i].args, expected[i].args) << expected[i].method;
    }
}

// Sends the key in by two routes, the push kit and an ad call, then searches the three places
// where it could surface: recorded arguments, log lines and the labels on the screen.
TEST_F(DesktopHostTest, SecretsAreNeverRecordedLoggedOrDrawn) {
    growthpush::GrowthPush::initialize(1, kSecret, 0, false);
    call("createNADInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V",
         {Value(kSecret), Value("485516")});
    call("showNADInterstitialView", "()V");
    advance(0.5);

    ASSERT_EQ(calls.size(), 3u);
    // Hiding works per argument: the key is masked and the second argument stays readable.
    EXPECT_EQ(calls[1].args, (ValueVector{Value("<hidden>"), Value("485516")}));
    for (const HostCall& c : calls) {
        for (const Value& arg : c.args) {
            EXPECT_EQ(arg.asString().find(kSecret), std::string::npos) << c.method;
        }
    }
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    }
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
        if (auto* label = dynamic_cast<eng::Label*>(node)) {
            EXPECT_EQ(label->getString().find(kSecret), std::string::npos);
        }
        for (const eng::NodePtr& child : node->getChildren()) {
            walk(child.get());
        }
    };
    // Makes sure the ad screen is really up; otherwise the walk would search the wrong nodes and
    // prove nothing.
    ASSERT_EQ(host->screenName(), "nend_interstitial");
    walk(host->overlay().current().root.get());
}

TEST_F(DesktopHostTest, UniqueIdIsMadeOnceAndKeptForTheInstallation) {
    const std::string first = call("getUniqueId", kString).asString();
    EXPECT_TRUE(isHexId(first)) << first;
    EXPECT_EQ(readFile(dataDir / DesktopHost::kUniqueIdFile), first + "\n");

    // Another run on the same data directory.
    makeHost(DesktopHostOptions{});
    EXPECT_EQ(call("getUniqueId", kString).asString(), first);

    // Another installation.
    const fs::path otherDir = makeTempDir("aha-host-other-");
    // The path has to change before the new host is asked for its id, as that is where the id file
    // is kept.
    eng::FileUtils::getInstance()->setWritablePath(otherDir.string());
    makeHost(DesktopHostOptions{});
    const std::string other = call("getUniqueId", kString).asString();
    EXPECT_TRUE(isHexId(other));
    EXPECT_NE(other, first);

    // A damaged file is replaced, with a line saying so.
    for (const std::string& damaged :
         std::vector<std::string>{"", "not an id\n", std::string(32, 'G'), first + first}) {
        std::ofstream(otherDir / DesktopHost::kUniqueIdFile) << damaged;
        makeHost(DesktopHostOptions{});
        // Cleared after the host is made, so the message checked below must come from this round's
        // getUniqueId call and not from an earlier round.
        log.clear();
        const std::string fresh = call("getUniqueId", kString).asString();
        EXPECT_TRUE(isHexId(fresh)) << damaged;
        EXPECT_TRUE(log.contains("holds no id")) << damaged;
        EXPECT_EQ(readFile(otherDir / DesktopHost::kUniqueIdFile), fresh + "\n");
    }
    fs::remove_all(otherDir);
}

TEST_F(DesktopHostTest, UniqueIdThatCannotBeSavedStillLastsTheRun) {
    fs::remove_all(dataDir);
    // With a plain file in the directory's place, the id file cannot be created, whatever rights
    // the user running the test has.
    std::ofstream(dataDir) << "a file where the directory should be";
    const std::string id = call("getUniqueId", kString).asString();
    EXPECT_TRUE(isHexId(id));
    EXPECT_TRUE(log.contains("lasts for this run only"));
    // Asking again must give the same id, which can only come from the host's memory because
    // nothing was saved.
    EXPECT_EQ(call("getUniqueId", kString).asString(), id);
    fs::remove(dataDir);
}

// Takes the host through install, uninstall, a second install and destruction, checking each time
// whether the bridge and the push kit still lead to it. Destroying an installed host must detach
// it just as uninstall does.
TEST_F(DesktopHostTest, InstallAndUninstall) {
    // Whether the push kit's front reaches this host.
    auto kitReachesHost = [this] {
        // setTag returns nothing to check, so a growing list of observed calls is the sign that it
        // arrived.
        const size_t before = calls.size();
        growthpush::GrowthPush::setTag("probe");
        return calls.size() > before;
    };
    EXPECT_EQ(eng::HostBridge::shared(), host.get());
    EXPECT_TRUE(kitReachesHost());
    host->uninstall();
    EXPECT_NE(eng::HostBridge::shared(), host.get());
    EXPECT_FALSE(kitReachesHost());

    // Nothing of it is left behind: touches and frames go on without it.
    director().handleTouchBegan(0, eng::Vec2(1, 1));
    director().handleTouchEnded(0, eng::Vec2(1, 1));
    advance(0.1);

    host->install();
    EXPECT_EQ(eng::HostBridge::shared(), host.get());
    EXPECT_TRUE(kitReachesHost());
    host.reset();
    EXPECT_FALSE(kitReachesHost());
    // The bridge can still be asked after the host is destroyed; it just no longer knows the
    // method.
    EXPECT_FALSE(eng::HostBridge::shared()->hasMethod(kActivity, "getApiLevel", "()I"));
    advance(0.1);
}

TEST_F(DesktopHostTest, NotificationOpenedReachesThePushKit) {
    std::vector<Value> opened;
    growthpush::GrowthPush::setOpenNotificationCallback(
        [&](const Value& payload) { opened.push_back(payload); });
    eng::ValueMap payload{{"message", Value("A new stage")}};
    host->notificationOpened(Value(payload));
    // The callback refers to the local vector, so it is taken out before the vector goes out of
    // scope.
    growthpush::GrowthPush::setOpenNotificationCallback(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], Value(payload));
}

// The names the host delivers under are the ones the game listens to.
TEST_F(DesktopHostTest, TheGameHearsTheHostsCallbacks) {
    int shares = 0;
    int videos = 0;
    NativeCallbacks::install([&] { ++shares; }, [&] { ++videos; });
    host->shareReturned();
    host->movieWatched();
    // Runs one frame before the counters are read, so a delivery that waits for the next tick is
    // counted too.
    advance(1.0 / 60);
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(videos, 1);
    EXPECT_FALSE(log.contains("no callback"));
}

}  // namespace
}  // namespace hosttest
