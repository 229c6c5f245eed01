// The libcurl client against a loopback server of the test's own: what reaches the server, how
// answers and failures come back, and that cancelling or destroying the client ends transfers
// without a stale callback.
#include "engine/backends/curl/CurlHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace {

using namespace std::chrono_literals;
using eng::HttpRequest;
using eng::HttpResponse;

// What the server saw of the last request to /hello.
struct Seen {
    std::string target;
    std::vector<std::string> order;  // the X-Order values, in arrival order
    std::string authorization;
    std::string userAgent;
};

// A plain-HTTP server on 127.0.0.1 and a port the OS picks, serving a fixed set of routes:
//   /hello           200 "hello", and remembers the request
//   /missing         404 "no such photo"
//   /slow            answers only once release() is called
//   /big/<n>[/chunked]   n bytes, with a length or chunked
//   /hop/<n>         302 to /hop/<n-1> (with a body of its own) until n is 0: 200 "arrived"
//   /to-ftp/<port>   302 to an ftp:// url on that port
class LoopbackServer {
public:
    LoopbackServer() {
        // The slow handler writes its late answer to a socket curl has already closed; that
        // must fail the write, not kill the test binary.
        std::signal(SIGPIPE, SIG_IGN);
        // Without it, Nagle holds each small answer back for a delayed ACK on a reused connection.
        server_.set_tcp_nodelay(true);
        server_.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++requests_;
            seen_.target = req.target;
            for (size_t i = 0; i < req.get_header_value_count("X-Order"); ++i) {
                seen_.order.push_back(req.get_header_value("X-Order", i));
            }
            seen_.authorization = req.get_header_value("Authorization");
            seen_.userAgent = req.get_header_value("User-Agent");
            res.set_content("hello", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such photo", "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            ++slowArrived_;
            wake_.notify_all();
            wake_.wait(lock, [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        server_.Get(
            R"(/big/(\d+)(/chunked)?)", [](const httplib::Request& req, httplib::Response& res) {
                const size_t size = std::stoul(req.matches[1]);
                if (req.matches[2].length() == 0) {
                    res.set_content(std::string(size, 'x'), "text/plain");
                    return;
                }
                res.set_chunked_content_provider(
                    "text/plain", [size](size_t offset, httplib::DataSink& sink) {
                        const std::string piece(std::min<size_t>(16384, size - offset), 'x');
                        if (!sink.write(piece.data(), piece.size())) {
                            return false;
                        }
                        if (offset + piece.size() == size) {
                            sink.done();
                        }
                        return true;
                    });
            });
        server_.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0) {
                res.set_content("arrived", "text/plain");
                return;
            }
            res.set_redirect("/hop/" + std::to_string(left - 1));
            res.set_content("redirecting", "text/plain");
        });
        server_.Get(R"(/to-ftp/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:" + std::string(req.matches[1]) + "/photo.jpg");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) {
            thread_ = std::thread([this] { server_.listen_after_bind(); });
            // stop() does nothing to a server that has not started listening yet.
            while (!server_.is_running()) {
                std::this_thread::sleep_for(1ms);
            }
        }
    }

    ~LoopbackServer() {
        release();
        server_.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Lets every /slow handler answer (and so the server stop).
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        wake_.notify_all();
    }

    // True once `count` requests are being held in /slow.
    bool waitForSlow(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return wake_.wait_for(lock, 5s, [&] { return slowArrived_ >= count; });
    }

    Seen seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    int helloRequests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    int slowArrived_ = 0;
    int requests_ = 0;
    Seen seen_;
};

// A port nobody listens on: bound by us, then let go.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

HttpRequest get(const std::string& url, const std::string& tag = "") {
    HttpRequest request;
    request.url = url;
    request.tag = tag;
    return request;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(server.port(), 0) << "the loopback server did not bind"; }

    // Keeps every response, and checks it arrived on the main thread.
    eng::HttpCallback keep() {
        return [this](const HttpResponse& r) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            received.push_back(r);
        };
    }

    // Drains like the Director does, frame after frame, until `count` answers are in.
    bool drainUntil(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
            queue.drain();
            std::this_thread::sleep_for(1ms);
        }
        return received.size() >= count;
    }

    // Waits until no worker is left, without draining.
    bool waitForWorkers() {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (client->activeTransfers() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return client->activeTransfers() == 0;
    }

    HttpResponse fetch(HttpRequest request) {
        const size_t before = received.size();
        client->send(std::move(request), keep());
        if (!drainUntil(before + 1)) {
            ADD_FAILURE() << "no answer within 5 s";
            return HttpResponse{};
        }
        return received.back();
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    LoopbackServer server;  // outlives the client, so a transfer never talks to a dead server
    eng::MainThreadQueue queue;
    std::unique_ptr<eng::CurlHttpClient> client = std::make_unique<eng::CurlHttpClient>(queue);
    std::vector<HttpResponse> received;
};

TEST_F(CurlHttpClientTest, SendsHeadersInOrderAndCredentialsOutsideTheUrl) {
    HttpRequest request = get(server.url("/hello?photo=7"), "greeting");
    request.headers = {{"X-Order", "1"}, {"X-Order", "2"}, {"X-Order", "3"}};
    request.username = "player";
    request.password = "s3cret";
    client->send(request, keep());

    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(received.empty()) << "answers wait for a drain";
    ASSERT_TRUE(drainUntil(1));

    const HttpResponse& r = received[0];
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.tag, "greeting");

    const Seen seen = server.seen();
    EXPECT_EQ(seen.target, "/hello?photo=7");
    EXPECT_EQ(seen.order, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(seen.authorization, "Basic cGxheWVyOnMzY3JldA==");  // player:s3cret
    EXPECT_EQ(seen.userAgent, "AhaPhoto/1.0");
}

TEST_F(CurlHttpClientTest, ErrorStatusIsAnAnswerButNotASuccess) {
    eng::LogCapture capture;
    const HttpResponse r = fetch(get(server.url("/missing")));
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.statusCode, 404);
    EXPECT_EQ(r.body, "no such photo") << "the server's explanation is kept";
    EXPECT_EQ(r.error, "HTTP 404");
    EXPECT_TRUE(capture.contains("answered HTTP 404"));
}

TEST_F(CurlHttpClientTest, FollowsAtMostThreeRedirects) {
    struct Case {
        int hops;
        bool arrives;
    };
    for (const Case& c : {Case{2, true}, Case{3, true}, Case{4, false}, Case{5, false}}) {
        SCOPED_TRACE(c.hops);
        eng::LogCapture capture;
        const HttpResponse r = fetch(get(server.url("/hop/" + std::to_string(c.hops))));
        EXPECT_EQ(r.succeeded, c.arrives);
        if (c.arrives) {
            EXPECT_EQ(r.statusCode, 200);
            EXPECT_EQ(r.body, "arrived") << "the bodies of the hops are not part of the answer";
        } else {
            EXPECT_EQ(r.statusCode, 0);
            EXPECT_TRUE(startsWith(r.error, "too many redirects: ")) << r.error;
            EXPECT_EQ(r.body, "");
            EXPECT_TRUE(capture.contains("failed: too many redirects"));
        }
    }
}

TEST_F(CurlHttpClientTest, FetchesOnlyFromTheWeb) {
    struct Case {
        std::string url;
        std::string error;
    };
    // Nothing listens on the ftp port: a client that spoke ftp would fail differently.
    const std::string ftpPort = std::to_string(closedPort());
    const std::vector<Case> cases = {
        {"file:///etc/hostname", "unsupported protocol: "},
        {"ftp://127.0.0.1:" + ftpPort + "/photo.jpg", "unsupported protocol: "},
        {server.url("/to-ftp/" + ftpPort), "unsupported protocol: "},  // a redirect off the web
        {"http://[::1/photo", "bad url: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        eng::LogCapture capture;
        const HttpResponse r = fetch(get(c.url));
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.statusCode, 0);
        EXPECT_EQ(r.body, "");
        EXPECT_TRUE(startsWith(r.error, c.error)) << r.error;
        EXPECT_EQ(capture.count("CurlHttpClient: GET"), 1u);
    }
}

TEST_F(CurlHttpClientTest, SilentServerTimesOut) {
    eng::LogCapture capture;
    HttpRequest request = get(server.url("/slow"));
    request.timeoutMs = 300;
    const HttpResponse r = fetch(request);
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.statusCode, 0);
    EXPECT_EQ(r.error, "timed out");
    EXPECT_TRUE(capture.contains("failed: timed out"));
}

TEST_F(CurlHttpClientTest, BodyOverTheCapFails) {
    // With a length curl can refuse up front; chunked, only the body callback can stop it.
    struct Case {
        size_t size;
        bool chunked;
        bool fits;
    };
    const size_t cap = 64 * 1024;
    const Case cases[] = {
        {2 << 20, false, false},
        {2 << 20, true, false},
        {cap, false, true},
        {cap, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.chunked ? " chunked" : " with a length"));
        eng::LogCapture capture;
        HttpRequest request =
            get(server.url("/big/" + std::to_string(c.size) + (c.chunked ? "/chunked" : "")));
        request.maxResponseBytes = cap;
        const HttpResponse r = fetch(request);
        EXPECT_EQ(r.succeeded, c.fits);
        if (c.fits) {
            EXPECT_EQ(r.body.size(), c.size);
        } else {
            EXPECT_EQ(r.statusCode, 0);
            EXPECT_EQ(r.error, "response too large");
            EXPECT_EQ(r.body, "");
            EXPECT_TRUE(capture.contains("failed: response too large"));
        }
    }
}

TEST_F(CurlHttpClientTest, RefusedConnectionFailsAndTheLogHidesCredentials) {
    const int port = closedPort();
    ASSERT_GT(port, 0);
    eng::LogCapture capture;
    const std::string where = "127.0.0.1:" + std::to_string(port) + "/photo";
    const HttpResponse r = fetch(get("http://player:s3cret@" + where));
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.statusCode, 0);
    EXPECT_TRUE(startsWith(r.error, "connection failed: ")) << r.error;
    EXPECT_TRUE(capture.contains("GET http://" + where + " failed: connection failed"));
    EXPECT_EQ(capture.count("s3cret"), 0u);
    EXPECT_EQ(capture.count("player"), 0u);
}

TEST_F(CurlHttpClientTest, MalformedHeaderIsNeverSent) {
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"X-Note", "fine\r\nX-Admin: 1"},  // would smuggle in a header
        {"X-Note: 1", "2"},
        {"", "value"},
    };
    for (const auto& header : bad) {
        SCOPED_TRACE(header.first);
        eng::LogCapture capture;
        HttpRequest request = get(server.url("/hello"));
        request.headers = {{"X-Order", "1"}, header};
        const HttpResponse r = fetch(request);
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.error, "bad header");
        EXPECT_TRUE(capture.contains("is malformed"));
        EXPECT_EQ(capture.count("X-Admin"), 0u) << "header values stay out of the log";
    }
    EXPECT_EQ(server.helloRequests(), 0);
}

TEST_F(CurlHttpClientTest, CancelAllEndsTransfersTheServerNeverAnswers) {
    // Past the drain deadline, so a transfer curl never aborts shows as a failure.
    for (const char* tag : {"first", "second"}) {
        HttpRequest request = get(server.url("/slow"), tag);
        request.timeoutMs = 8000;
        client->send(request, keep());
    }
    ASSERT_TRUE(server.waitForSlow(2));

    client->cancelAll();
    EXPECT_EQ(client->pendingCount(), 0u);
    EXPECT_TRUE(waitForWorkers()) << "curl must notice the cancel, not wait out the timeout";
    ASSERT_TRUE(drainUntil(2));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].tag, "first");
    EXPECT_EQ(received[1].tag, "second");
    for (const HttpResponse& r : received) {
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.error, "cancelled");
    }
}

TEST_F(CurlHttpClientTest, ClientDestroyedMidTransferNeverCallsBack) {
    bool called = false;
    HttpRequest request = get(server.url("/slow"));
    request.timeoutMs = 8000;
    client->send(request, [&](const HttpResponse&) { called = true; });
    ASSERT_TRUE(server.waitForSlow(1));

    client.reset();  // joins the worker; the server still has not answered
    queue.drain();
    EXPECT_FALSE(called);
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(CurlHttpClientTest, AnswerAfterItsOwnerIsGoneTouchesNothing) {
    struct Screen {
        std::string shown;
    };
    auto screen = std::make_shared<Screen>();
    int calls = 0;
    client->send(get(server.url("/hello")),
                 [weak = std::weak_ptr<Screen>(screen), &calls](const HttpResponse& r) {
                     ++calls;
                     if (auto alive = weak.lock()) {
                         alive->shown = r.body;
                     }
                 });
    std::weak_ptr<Screen> watch = screen;
    screen.reset();  // the player left the screen before the answer
    EXPECT_TRUE(watch.expired()) << "the client must not keep the screen alive";

    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (calls == 0 && std::chrono::steady_clock::now() < deadline) {
        queue.drain();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(calls, 1);
}

}  // namespace
