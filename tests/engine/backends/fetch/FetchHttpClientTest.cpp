// The browser client's safe forms, which run the same on the desktop: the credentials it puts in
// the Authorization header, and the headers it refuses before anything is sent. (The transfer
// itself needs a browser; make web-test covers it.)
#include "engine/backends/fetch/FetchHttpClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/MainThreadQueue.h"

namespace eng {
namespace {

// Checks the client's pure header helpers with tables of cases, then sends one request with a bad
// header to see that the refusal comes back as an answer. The credential cases cover each length
// of base64 padding: "a:" is two bytes and ends in one "=", "ab:" is three and has none, "ab:c" is
// four and ends in two. The last row shows that bytes above 0x7f are encoded as they stand.
TEST(FetchHttpClientTest, BasicAuthorizationIsBase64OfUserColonPassword) {
    struct Case {
        std::string user, password, header;
    };
    const std::vector<Case> cases = {
        {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"a", "", "Basic YTo="},
        {"ab", "", "Basic YWI6"},
        {"ab", "c", "Basic YWI6Yw=="},
        {"user", "p:ss@/?#", "Basic dXNlcjpwOnNzQC8/Iw=="},
        {"\xc3\xa9", "\xff", "Basic w6k6/w=="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FetchHttpClient::basicAuthorization(c.user, c.password), c.header) << c.user;
    }
}

TEST(FetchHttpClientTest, HeadersThatCouldSplitTheRequestAreRefused) {
    struct Case {
        std::string name, value;
        bool safe;
    };
    // An empty value is allowed but an empty name is not. The NUL case passes its length, 5,
    // because a plain literal would stop at the NUL and hide it.
    const std::vector<Case> cases = {
        {"Content-Type", "application/json; charset=utf-8", true},
        {"X-Token", "", true},
        {"", "x", false},
        {"Bad Name", "x", false},
        {"Name:", "x", false},
        {"X-A", "one\r\nX-B: two", false},
        {"X-A", "line\nbreak", false},
        {"X-A", std::string("nul\0x", 5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FetchHttpClient::isSafeHeader(c.name, c.value), c.safe) << c.name;
    }
}

TEST(FetchHttpClientTest, RequestWithABadHeaderFailsWithoutLoggingItsValue) {
    MainThreadQueue queue;
    FetchHttpClient client(queue);
    HttpRequest request;
    request.url = "https://example.org/x";
    request.headers = {{"X-Token", "secret\r\nInjected: yes"}};
    std::vector<HttpResponse> answers;
    LogCapture log;
    client.send(request, [&](const HttpResponse& r) { answers.push_back(r); });
    // The queue is drained before the answer is checked, so one delivered through it counts too.
    queue.drain();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].succeeded);
    EXPECT_EQ(answers[0].error, "bad header");
    EXPECT_TRUE(log.contains("X-Token"));
    EXPECT_FALSE(log.contains("secret"));
}

}  // namespace
}  // namespace eng
