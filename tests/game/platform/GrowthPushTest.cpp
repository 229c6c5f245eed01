// The push kit's front: calls reach the installed backend with their arguments, nothing happens
// without one, and opening from a notification runs the game's callback.
#include "game/platform/GrowthPush.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

using growthpush::GrowthPush;

// Each override turns its call into one string, the method name first and then the arguments
// parted by spaces. One vector comparison therefore checks which calls came, in what order and
// with what arguments.
class RecordingKit : public growthpush::PushKitBackend {
public:
    void clearBadge() override { calls.push_back("clearBadge"); }
    void initialize(int applicationId, const std::string& credentialKey, int environment,
                    bool flag) override {
        // The bool is spelled out by hand, because std::to_string(true) would give "1".
        calls.push_back("initialize " + std::to_string(applicationId) + " " + credentialKey + " " +
                        std::to_string(environment) + " " + (flag ? "true" : "false"));
    }
    void registerDeviceToken(const std::string& senderId) override {
        calls.push_back("registerDeviceToken " + senderId);
    }
    void setDeviceTags() override { calls.push_back("setDeviceTags"); }
    void setTag(const std::string& name) override { calls.push_back("setTag " + name); }

    std::vector<std::string> calls;
};

class GrowthPushTest : public ::testing::Test {
protected:
    // The backend and the callback are set through static calls and outlast a test, while the kits
    // are locals of the test bodies and already gone here. Clearing both keeps the next test from
    // reaching a dead kit or a dead capture.
    void TearDown() override {
        GrowthPush::setBackend(nullptr);
        GrowthPush::setOpenNotificationCallback(nullptr);
    }

    // One call to each backend method, shared so that the tests with and without a backend go
    // through the same sequence.
    static void startUp() {
        GrowthPush::clearBadge();
        GrowthPush::initialize(1234, "k3yK3yk3yK3yk3yK3yk3yK3yk3yK3y00", 2, true);
        GrowthPush::registerDeviceToken("987654321");
        GrowthPush::setDeviceTags();
        GrowthPush::setTag("Launch");
    }
};

TEST_F(GrowthPushTest, CallsReachTheBackendQuietly) {
    RecordingKit kit;
    GrowthPush::setBackend(&kit);
    eng::LogCapture log;
    startUp();
    EXPECT_EQ(kit.calls, (std::vector<std::string>{
                             "clearBadge",
                             "initialize 1234 k3yK3yk3yK3yk3yK3yk3yK3yk3yK3y00 2 true",
                             "registerDeviceToken 987654321",
                             "setDeviceTags",
                             "setTag Launch",
                         }));
    EXPECT_TRUE(log.lines().empty()) << "the credential key must not reach the log";
}

TEST_F(GrowthPushTest, WithoutABackendNothingHappens) {
    RecordingKit kit;
    // Putting a kit in and taking it out again shows that null removes a backend. The kit would
    // record any call that still reached it.
    GrowthPush::setBackend(&kit);
    GrowthPush::setBackend(nullptr);
    eng::LogCapture log;
    startUp();
    EXPECT_TRUE(kit.calls.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GrowthPushTest, OpeningFromANotificationRunsTheCallback) {
    GrowthPush::openFromNotification(eng::Value("before any callback"));  // nothing to run

    std::vector<eng::Value> opened;
    // The lambda holds `opened` by reference, so the callback must be cleared before that vector
    // goes away.
    GrowthPush::setOpenNotificationCallback(
        [&opened](const eng::Value& payload) { opened.push_back(payload); });
    eng::ValueMap payload{{"message", eng::Value("新しいステージ")}};
    GrowthPush::openFromNotification(eng::Value(payload));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], eng::Value(payload));

    // With the callback cleared, the second opening adds nothing and the size stays at 1.
    GrowthPush::setOpenNotificationCallback(nullptr);
    GrowthPush::openFromNotification(eng::Value(payload));
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
