// The loopback ad-configuration service, asked through the engine's libcurl client as the game
// asks it: the right credentials get the configuration, wrong or missing ones a 401, any other
// path a 404.
#include "desktop/AdService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/base/Log.h"
#include "engine/events/MainThreadQueue.h"

namespace {

constexpr const char* kReply = R"({"status":0,"ad":{"3":[{"network":5}]}})";

// Each test gets a freshly started service; if the start fails, the assertion in SetUp keeps the
// test body from running. The client is built on the queue, so it is declared after it and
// destroyed before it.
class AdServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(service.start()); }

    // Makes the asynchronous send look like a blocking call. The answer arrives through the queue,
    // so the loop has to drain it on this thread while it waits. After 10 s without an answer it
    // records a failure and returns an empty response.
    eng::HttpResponse fetch(const std::string& path, const std::string& user,
                            const std::string& password) {
        eng::HttpRequest request;
        request.url = service.baseUrl() + path;
        request.username = user;
        request.password = password;
        std::optional<eng::HttpResponse> answer;
        client.send(request, [&](const eng::HttpResponse& r) { answer = r; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!answer) {
            ADD_FAILURE() << "no answer for " << path;
            return {};
        }
        return *answer;
    }

    eng::LogCapture log;  // the client logs every non-2xx answer
    AdService service{kReply, "aha", "s3cret"};
    eng::MainThreadQueue queue;
    eng::CurlHttpClient client{queue};
};

TEST_F(AdServiceTest, AnswersTheConfigurationRequestWithTheRightCredentials) {
    // rfind with start position 0 can only match at the beginning, so a result of 0 means the URL
    // has this prefix.
    EXPECT_EQ(service.baseUrl().rfind("http://127.0.0.1:", 0), 0u) << service.baseUrl();
    const eng::HttpResponse r = fetch("/orvex/Applications/getInfo?app=7", "aha", "s3cret");
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.body, kReply);
    EXPECT_EQ(service.requestCount(), 1);
}

// The path is judged before the credentials: an unknown path gives 404 with the right login and,
// as the last case shows, with none at all.
TEST_F(AdServiceTest, RefusesOtherCredentialsAndPaths) {
    struct Case {
        std::string path, user, password;
        long status;
    };
    const std::vector<Case> cases = {
        {AdService::kPath, "aha", "wrong", 401},
        {AdService::kPath, "other", "s3cret", 401},
        {AdService::kPath, "", "", 401},  // no credentials at all
        {AdService::kPath, "aha", "s3cret!", 401},
        {"/orvex/Applications/getInfo/more", "aha", "s3cret", 404},
        {"/", "aha", "s3cret", 404},
        {"/favicon.ico", "", "", 404},
    };
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " as " + c.user + ":" + c.password);
        const eng::HttpResponse r = fetch(c.path, c.user, c.password);
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.statusCode, c.status);
        EXPECT_EQ(r.body.find(kReply), std::string::npos);
        EXPECT_EQ(r.body.front(), '{') << "a short JSON body: " << r.body;
        // Refused requests count as well, so the total rises by one per case, from 1 to 7.
        EXPECT_EQ(service.requestCount(), ++count);
    }
}

// Works without the fixture because the test itself decides when the service is destroyed. The URL
// is copied out of the inner block, since it is still needed after the service has gone.
TEST(AdServiceLifetime, StartsOnceAndStopsWhenDestroyed) {
    std::string url;
    {
        AdService service("{}", "u", "p");
        EXPECT_EQ(service.baseUrl(), "");
        ASSERT_TRUE(service.start());
        url = service.baseUrl();
        // A second start on a running service reports success and keeps the same address.
        EXPECT_TRUE(service.start());
        EXPECT_EQ(service.baseUrl(), url);
    }
    // Destroyed: the port no longer answers.
    eng::LogCapture log;
    eng::MainThreadQueue queue;
    eng::CurlHttpClient client(queue);
    eng::HttpRequest request;
    request.url = url + AdService::kPath;
    std::optional<eng::HttpResponse> answer;
    client.send(request, [&](const eng::HttpResponse& r) { answer = r; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stops the test here if nothing arrived, as the next lines read the optional.
    ASSERT_TRUE(answer);
    // Status 0 means that no HTTP answer came at all, unlike the 401 and 404 of a running service.
    EXPECT_EQ(answer->statusCode, 0);
    EXPECT_EQ(answer->error.rfind("connection failed", 0), 0u) << answer->error;
}

}  // namespace
