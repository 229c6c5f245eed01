// Calls into the host app and callbacks out of it, through the headless bridge.
#include "engine/platform/RecordingHostBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/MethodSignature.h"

namespace {

using eng::RecordingHostBridge;
using eng::Value;
using eng::ValueVector;

const std::string kActivity = "org/example/app/AppActivity";

class HostBridgeTest : public ::testing::Test {
protected:
    eng::MainThreadQueue queue;
    std::unique_ptr<RecordingHostBridge> bridge = std::make_unique<RecordingHostBridge>(queue);
};

TEST_F(HostBridgeTest, MissingMethodGivesTheDefaultAndOneLogLine) {
    eng::LogCapture log;
    Value result =
        bridge->callStatic(kActivity, "getVersion", "()Ljava/lang/String;", {}, Value("0.0"));
    EXPECT_EQ(result, Value("0.0"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(kActivity + ".getVersion ()Ljava/lang/String;"));
    EXPECT_FALSE(bridge->hasMethod(kActivity, "getVersion", "()Ljava/lang/String;"));
    EXPECT_EQ(bridge->calls().size(), 1u) << "a missing method is still a call to the host";
}

TEST_F(HostBridgeTest, ScriptedMethodAnswersAndIsRecorded) {
    bridge->setMethod(kActivity, "share", "(Ljava/lang/String;I)Z", [](const ValueVector& args) {
        return Value(args.size() == 2 && args[0].asString() == "photo.jpg");
    });
    eng::LogCapture log;
    Value result = bridge->callStatic(kActivity, "share", "(Ljava/lang/String;I)Z",
                                      {Value("photo.jpg"), Value(3)}, Value(false));
    EXPECT_EQ(result, Value(true));
    EXPECT_TRUE(log.lines().empty());

    // The same name with another signature is another method.
    EXPECT_FALSE(bridge->hasMethod(kActivity, "share", "(Ljava/lang/String;)Z"));

    const auto calls = bridge->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, kActivity);
    EXPECT_EQ(calls[0].method, "share");
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;I)Z");
    EXPECT_EQ(calls[0].args, (ValueVector{Value("photo.jpg"), Value(3)}));
}

TEST_F(HostBridgeTest, CallsThatDoNotFitTheirSignatureNeverReachTheHost) {
    enum Outcome { Reaches, Malformed, Misfit };
    struct Case {
        const char* signature;
        ValueVector args;
        Outcome outcome;
    };
    const Case cases[] = {
        {"()V", {}, Reaches},
        {"(Ljava/lang/String;IZ)V", {Value("a"), Value(1), Value(true)}, Reaches},
        {"(FD)V", {Value(1), Value(2.5)}, Reaches},                // ints widen to floats
        {"(Ljava/lang/String;[I)V", {Value(), Value()}, Reaches},  // null objects
        {"(Ljava/util/HashMap;)V", {Value(eng::ValueMap{})}, Reaches},
        {"([BJ)[Ljava/lang/String;", {Value(ValueVector{}), Value(7)}, Reaches},
        {"", {}, Malformed},
        {"V", {}, Malformed},
        {"(I", {Value(1)}, Malformed},
        {"(I)", {Value(1)}, Malformed},
        {"(I)VV", {Value(1)}, Malformed},
        {"(Q)V", {Value(1)}, Malformed},
        {"(L;)V", {Value(1)}, Malformed},
        {"(Ljava/lang/String)V", {Value("a")}, Malformed},
        {"(I)V", {}, Misfit},                    // too few
        {"(I)V", {Value(1), Value(2)}, Misfit},  // too many
        {"(I)V", {Value("12")}, Misfit},         // a string for an int
        {"(Z)V", {Value(1)}, Misfit},            // an int for a bool
        {"(Ljava/lang/String;)V", {Value(1)}, Misfit},
        {"([I)V", {Value(1)}, Misfit},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.signature);
        bridge->clear();
        bridge->setMethod(kActivity, "run", tc.signature, [](const ValueVector&) { return 1; });
        eng::LogCapture log;
        Value result = bridge->callStatic(kActivity, "run", tc.signature, tc.args, Value(-1));
        EXPECT_EQ(result, Value(tc.outcome == Reaches ? 1 : -1));
        EXPECT_EQ(bridge->calls().size(), tc.outcome == Reaches ? 1u : 0u);
        EXPECT_EQ(log.lines().size(), tc.outcome == Reaches ? 0u : 1u);
        EXPECT_EQ(log.contains("malformed signature"), tc.outcome == Malformed);
    }
}

TEST_F(HostBridgeTest, HostCallbacksRunOnlyWhenTheQueueDrains) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<ValueVector> received;
    std::thread::id ranOn;
    bridge->registerCallback("onPurchase", [&](const ValueVector& args) {
        ranOn = std::this_thread::get_id();
        received.push_back(args);
    });

    std::thread host([&] { bridge->deliverFromHost("onPurchase", {Value("gold"), Value(2)}); });
    host.join();
    EXPECT_TRUE(received.empty()) << "the host thread must never run game code";

    queue.drain();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (ValueVector{Value("gold"), Value(2)}));
    EXPECT_EQ(ranOn, mainThread);
}

TEST_F(HostBridgeTest, ACallbackMayReplaceItselfWhileRunning) {
    std::vector<std::string> ran;
    bridge->registerCallback("onResume", [&](const ValueVector&) {
        ran.push_back("first");
        bridge->registerCallback("onResume", [&](const ValueVector&) { ran.push_back("second"); });
    });
    bridge->deliverFromHost("onResume", {});
    bridge->deliverFromHost("onResume", {});
    queue.drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(HostBridgeTest, DeliveriesWithNoCallbackAreDroppedWithALogLine) {
    bridge->registerCallback("onShare", [](const ValueVector&) {});
    bridge->deliverFromHost("onUnknown", {});
    bridge->deliverFromHost("onShare", {});
    bridge->registerCallback("onShare", nullptr);  // removed before the delivery drains
    EXPECT_FALSE(bridge->hasCallback("onShare"));

    eng::LogCapture log;
    queue.drain();
    EXPECT_EQ(log.count("no callback"), 2u);
    EXPECT_TRUE(log.contains("'onUnknown'"));
}

TEST_F(HostBridgeTest, DeliveriesForADestroyedBridgeNeverRun) {
    bool ran = false;
    bridge->registerCallback("onBack", [&](const ValueVector&) { ran = true; });
    bridge->deliverFromHost("onBack", {});
    bridge.reset();
    queue.drain();
    EXPECT_FALSE(ran);
}

TEST(HostBridgeShared, FallbackHasNoMethodsAndADestroyedBridgeUninstallsItself) {
    eng::HostBridge* fallback = eng::HostBridge::shared();
    ASSERT_NE(fallback, nullptr);
    eng::LogCapture log;
    EXPECT_EQ(fallback->callStatic(kActivity, "vibrate", "()V", {}, Value(false)), Value(false));
    EXPECT_TRUE(log.contains("no method"));

    eng::MainThreadQueue queue;
    {
        RecordingHostBridge mine(queue);
        eng::HostBridge::setShared(&mine);
        EXPECT_EQ(eng::HostBridge::shared(), &mine);
    }
    EXPECT_EQ(eng::HostBridge::shared(), fallback);
}

}  // namespace
