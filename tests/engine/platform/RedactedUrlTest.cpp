// Credentials a caller put into a url never reach the log.
#include "engine/platform/RedactedUrl.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/events/MainThreadQueue.h"
#include "engine/platform/ScriptedHttpClient.h"

namespace {

TEST(RedactedUrlTest, StripsOnlyTheUserinfo) {
    struct Case {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        {"https://player:s3cret@example.org/photo?id=1", "https://example.org/photo?id=1"},
        {"https://player@example.org", "https://example.org"},
        {"https://a:b@c@example.org:8443/x", "https://example.org:8443/x"},  // last '@' wins
        {"player:s3cret@example.org/photo", "example.org/photo"},            // no scheme
        {"https://example.org/users/@me?at=@", "https://example.org/users/@me?at=@"},
        {"https://example.org#@frag", "https://example.org#@frag"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::redactedUrl(c.url), c.logged) << c.url;
    }
}

TEST(RedactedUrlTest, ClientLogLinesHideCredentials) {
    eng::MainThreadQueue queue;
    eng::ScriptedHttpClient client(queue);
    eng::LogCapture log;
    eng::HttpRequest request;
    request.url = "https://player:s3cret@example.org/config";
    request.timeoutMs = -1;  // logged as a bad timeout, with the url
    client.send(request, {});
    client.waitIdle();
    queue.drain();
    ASSERT_FALSE(log.lines().empty());
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
    EXPECT_TRUE(log.contains("example.org/config"));
}

}  // namespace
