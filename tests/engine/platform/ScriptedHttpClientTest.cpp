// HTTP through the headless client: answers arrive only at a drain on the main thread, failures
// are reported, and neither cancelling nor destroying the client lets a stale callback run.
#include "engine/platform/ScriptedHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace {

using namespace std::chrono_literals;
using eng::HttpRequest;
using eng::HttpResponse;
using eng::ScriptedHttpClient;

// Sends requests through a ScriptedHttpClient and checks when, on which thread and with what
// content each callback runs. A request goes out with send, a worker thread works out the answer,
// and the callback waits in the MainThreadQueue until that is drained. Tests therefore call
// waitIdle first, so that the answer is queued, and drain second, so that it is delivered. The
// fixture holds the queue, the client and the list of received responses that the helpers share.
// The last test leaves the fixture aside and works on the process-wide shared client.
HttpRequest get(const std::string& url, const std::string& tag = "") {
    HttpRequest request;
    request.url = url;
    request.tag = tag;
    return request;
}

HttpResponse ok(const std::string& body) {
    HttpResponse response;
    response.succeeded = true;
    response.statusCode = 200;
    response.body = body;
    return response;
}

// A queue, a client on it, and the responses its callbacks saw.
class ScriptedHttpClientTest : public ::testing::Test {
protected:
    // The callback captures the fixture and stores a copy of each response, so it may only run
    // while the fixture is alive.
    eng::HttpCallback keep() {
        return [this](const HttpResponse& r) { received.push_back(r); };
    }
    // Everything the client will ever deliver for what was sent so far.
    void settle() {
        // The order matters: a drain before the worker has finished could find the queue empty and
        // leave the answer undelivered.
        client->waitIdle();
        queue.drain();
    }

    // The client is built on this queue, so the queue is declared first and is destroyed after it.
    eng::MainThreadQueue queue;
    std::unique_ptr<ScriptedHttpClient> client = std::make_unique<ScriptedHttpClient>(queue);
    std::vector<HttpResponse> received;
};

TEST_F(ScriptedHttpClientTest, CompletionRunsOnlyAtADrainOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id handlerThread, callbackThread;
    client->setHandler([&](const HttpRequest&) {
        // Written on the worker, and read by the test only after waitIdle has returned.
        handlerThread = std::this_thread::get_id();
        return ok("hello");
    });
    client->send(get("https://example.org/a", "first"), [&](const HttpResponse& r) {
        callbackThread = std::this_thread::get_id();
        received.push_back(r);
    });

    client->waitIdle();
    EXPECT_TRUE(received.empty()) << "the worker must not call back itself";
    // A request stays pending until its callback has been delivered, not just until the worker is
    // done: 1 here, 0 after the drain.
    EXPECT_EQ(client->pendingCount(), 1u);
    queue.drain();

    ASSERT_EQ(received.size(), 1u);
    EXPECT_NE(handlerThread, mainThread) << "the transfer runs on a worker";
    EXPECT_EQ(callbackThread, mainThread);
    EXPECT_TRUE(received[0].succeeded);
    EXPECT_EQ(received[0].body, "hello");
    // The handler's response never sets a tag, so the client must have copied it from the request.
    EXPECT_EQ(received[0].tag, "first");
    EXPECT_EQ(client->pendingCount(), 0u);
}

TEST_F(ScriptedHttpClientTest, RecordsTheRequestAsSent) {
    client->respond("https://example.org/upload", ok(""));
    HttpRequest request = get("https://example.org/upload", "up");
    request.headers = {{"Accept", "application/json"}, {"X-Trace", "1"}};
    request.username = "player";
    request.password = "secret";
    request.timeoutMs = 5000;
    client->send(request, keep());
    settle();

    const std::vector<HttpRequest> seen = client->requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].url, request.url);
    EXPECT_EQ(seen[0].headers, request.headers);
    EXPECT_EQ(seen[0].username, "player");
    EXPECT_EQ(seen[0].password, "secret");
    EXPECT_EQ(seen[0].timeoutMs, 5000);
    EXPECT_EQ(seen[0].tag, "up");
}

TEST_F(ScriptedHttpClientTest, FailuresCarryAReason) {
    struct Case {
        const char* what;
        HttpRequest request;
        std::chrono::milliseconds delay;
        const char* error;
        const char* logged;  // nullptr: no log line expected
    };
    HttpRequest big = get("https://example.org/big");
    // The scripted body "far too long" has 12 characters, so a limit of 4 is exceeded.
    big.maxResponseBytes = 4;
    HttpRequest slow = get("https://example.org/small");
    // 20 ms against the 10 s delay of its row, so the timeout is reached long before the scripted
    // answer is due.
    slow.timeoutMs = 20;
    const Case cases[] = {
        {"unknown url", get("https://example.org/nowhere"), 0ms, "no route", nullptr},
        {"no url at all", get(""), 0ms, "empty url", "without a url"},
        {"body over the limit", big, 0ms, "response too large", nullptr},
        {"slower than the timeout", slow, 10s, "timed out", nullptr},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        received.clear();
        client->respond("https://example.org/big", ok("far too long"));
        client->respond("https://example.org/small", ok("x"));
        client->setDelay(tc.delay);
        // Created in each round so that a row sees only its own log lines, and before send so that
        // lines logged during send are caught too.
        eng::LogCapture log;
        client->send(tc.request, keep());
        settle();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_FALSE(received[0].succeeded);
        EXPECT_EQ(received[0].statusCode, 0);
        // A failure hands over no partial data: even the oversized answer arrives with an empty
        // body rather than its first 4 bytes.
        EXPECT_TRUE(received[0].body.empty());
        EXPECT_EQ(received[0].error, tc.error);
        if (tc.logged) {
            EXPECT_TRUE(log.contains(tc.logged));
        }
    }
}

TEST_F(ScriptedHttpClientTest, AThrowingHandlerFailsItsRequestWithALogLine) {
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void.
    client->setHandler([](const HttpRequest&) -> HttpResponse { throw std::runtime_error("bad"); });
    eng::LogCapture log;
    client->send(get("https://example.org/a"), keep());
    settle();
    ASSERT_EQ(received.size(), 1u);
    // The response carries a fixed reason; the exception's own text goes to the log only. The
    // client has to catch it, since an exception leaving a thread function ends the program.
    EXPECT_EQ(received[0].error, "handler failed");
    EXPECT_TRUE(log.contains("threw: bad"));
}

TEST_F(ScriptedHttpClientTest, CancelAllAnswersEveryPendingRequestWithCancelled) {
    client->respond("https://example.org/fast", ok("fast"));
    client->send(get("https://example.org/fast", "answered"), keep());
    client->waitIdle();  // its real answer is already queued
    // Set after the first answer is finished, so only the second request is held up.
    client->setDelay(10s);
    client->send(get("https://example.org/fast", "in flight"), keep());

    client->cancelAll();  // also wakes the sleeping worker, so this test stays quick
    EXPECT_TRUE(received.empty()) << "cancelled requests still answer at a drain";
    settle();

    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].tag, "answered");
    EXPECT_EQ(received[1].tag, "in flight");
    // The first request already had a successful answer in the queue, yet it too must report
    // "cancelled": what counts is delivery, not completion.
    for (const HttpResponse& r : received) {
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.error, "cancelled");
    }
    // Catches a real answer that arrives in addition to the cancelled one.
    queue.drain();
    EXPECT_EQ(received.size(), 2u) << "one answer per request";
}

TEST_F(ScriptedHttpClientTest, NoCallbackRunsAfterTheClientIsDestroyed) {
    struct Case {
        const char* what;
        std::chrono::milliseconds delay;
        bool waitForWorker;
    };
    const Case cases[] = {
        {"request still in flight", 10s, false},
        {"answer already queued", 0ms, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        received.clear();
        // Each round needs a new client because the previous one was destroyed, while the queue
        // stays the same.
        client = std::make_unique<ScriptedHttpClient>(queue);
        client->respond("https://example.org/a", ok("late"));
        client->setDelay(tc.delay);
        client->send(get("https://example.org/a"), keep());
        // Decides which side of the hand-over is tested: with the wait, the answer already sits in
        // the queue when the client goes; without it, the request is still held by the 10 s delay.
        if (tc.waitForWorker) {
            client->waitIdle();
        }
        // Must come before the drain, which would otherwise deliver the queued answer as usual.
        client.reset();
        queue.drain();
        EXPECT_TRUE(received.empty());
    }
}

TEST_F(ScriptedHttpClientTest, ACallbackMayDestroyItsClient) {
    client->respond("https://example.org/a", ok("a"));
    int calls = 0;
    for (int i = 0; i < 2; ++i) {
        client->send(get("https://example.org/a"), [&](const HttpResponse&) {
            ++calls;
            // Destroys the client from within its own callback, so the delivery code must not rely
            // on the client once the callback returns.
            client.reset();  // e.g. the screen that owned it closes
        });
    }
    // Both answers are queued before the drain, so the second is still waiting in the queue when
    // the first destroys the client.
    client->waitIdle();
    queue.drain();
    EXPECT_EQ(calls, 1) << "the second answer belongs to a destroyed client";
}

TEST_F(ScriptedHttpClientTest, AnAnswerForAnOwnerThatIsGoneIsIgnoredSafely) {
    struct Screen {
        std::string shown;
    };
    auto screen = std::make_shared<Screen>();
    // Stays empty if the callback never runs, which tells that apart from a callback that ran and
    // found no owner.
    std::optional<bool> ownerWasAlive;
    client->respond("https://example.org/a", ok("photo"));
    client->send(get("https://example.org/a"),
                 [&ownerWasAlive, weak = std::weak_ptr<Screen>(screen)](const HttpResponse& r) {
                     auto owner = weak.lock();
                     ownerWasAlive = owner != nullptr;
                     if (owner) {
                         owner->shown = r.body;
                     }
                 });
    client->waitIdle();
    // The lambda holds only a weak_ptr, so this reset really destroys the screen; a captured
    // shared_ptr would have kept it alive until the drain.
    screen.reset();  // the player left before the answer came
    queue.drain();
    ASSERT_TRUE(ownerWasAlive.has_value());
    EXPECT_FALSE(*ownerWasAlive);
}

TEST(HttpClientShared, FallbackDropsRequestsLoudlyAndADestroyedClientUninstallsItself) {
    eng::HttpClient* fallback = eng::HttpClient::shared();
    ASSERT_NE(fallback, nullptr);
    eng::LogCapture log;
    bool called = false;
    // The callback is dropped without even a failure response, so the log line is the only sign of
    // the lost request.
    fallback->send(get("https://example.org/a"), [&](const HttpResponse&) { called = true; });
    EXPECT_TRUE(log.contains("no client installed"));
    EXPECT_EQ(fallback->pendingCount(), 0u) << "the fallback keeps nothing";
    EXPECT_FALSE(called);

    eng::MainThreadQueue queue;
    {
        // Lives in an inner scope so that its destructor runs before the last check. It is a stack
        // object, so setShared must not take ownership.
        ScriptedHttpClient mine(queue);
        eng::HttpClient::setShared(&mine);
        EXPECT_EQ(eng::HttpClient::shared(), &mine);
    }
    EXPECT_EQ(eng::HttpClient::shared(), fallback);
}

}  // namespace
