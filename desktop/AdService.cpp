// The loopback ad-configuration service on cpp-httplib.
#include "desktop/AdService.h"

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <thread>
#include <utility>

#include "engine/base/Log.h"

namespace {

// Serves one fixed JSON body over HTTP on the loopback address to callers that present the
// expected Basic credentials. The constructor encodes user and password once into a token; start()
// then registers the handlers, binds a port and leaves the blocking listen loop to a thread of its
// own. The handlers only read the reply and the token, which are set before that thread exists,
// while the request counter is atomic because other threads may read it. Destruction stops the
// server first and joins the thread after.
std::string base64(const std::string& in) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned n = (static_cast<unsigned char>(in[i]) << 16) |
                           (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        out += {kDigits[(n >> 18) & 63], kDigits[(n >> 12) & 63], kDigits[(n >> 6) & 63],
                kDigits[n & 63]};
    }
    // One byte left over gives two digits and two pads: "M" (0x4D) becomes 0x4D0000, whose top two
    // groups are 19 and 16, so "TQ==".
    if (i + 1 == in.size()) {
        const unsigned n = static_cast<unsigned char>(in[i]) << 16;
        out += {kDigits[(n >> 18) & 63], kDigits[(n >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const unsigned n = (static_cast<unsigned char>(in[i]) << 16) |
                           (static_cast<unsigned char>(in[i + 1]) << 8);
        out += {kDigits[(n >> 18) & 63], kDigits[(n >> 12) & 63], kDigits[(n >> 6) & 63], '='};
    }
    return out;
}

// "Basic <credentials>", the scheme in any case (it is case-insensitive).
bool isBasicAuth(const std::string& header, const std::string& expectedToken) {
    const std::string scheme = "basic ";
    // Checking the exact length first keeps the index below within the header. With "a:b" the
    // token is "YTpi", so only a header of 6 + 4 = 10 characters goes further.
    if (header.size() != scheme.size() + expectedToken.size()) {
        return false;
    }
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != scheme[i]) {
            return false;
        }
    }
    // Unlike the scheme, the token is compared with its case, since upper and lower case are
    // different base64 digits.
    return header.compare(scheme.size(), std::string::npos, expectedToken) == 0;
}

}  // namespace

struct AdService::Impl {
    std::string reply;
    std::string token;  // base64 of user:password
    httplib::Server server;
    std::thread thread;
    // Stays -1 until a bind succeeds, so a positive value also serves as the mark that the service
    // was started.
    int port = -1;
    std::atomic<int> requests{0};
    // Set once the listen call returns, so the wait in start() also ends when listening fails at
    // once.
    std::atomic<bool> listenEnded{false};
};

AdService::AdService(std::string replyBody, std::string user, std::string password)
    : impl_(std::make_unique<Impl>()) {
    impl_->reply = std::move(replyBody);
    impl_->token = base64(user + ":" + password);
}

AdService::~AdService() {
    impl_->server.stop();
    // The thread is joinable only after a successful start(); destroying it unjoined would
    // terminate the program.
    if (impl_->thread.joinable()) {
        impl_->thread.join();
    }
}

bool AdService::start() {
    Impl& s = *impl_;
    if (s.port > 0) {
        return true;
    }
    // A client that hangs up early must fail our write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Without it every answer on a reused connection waits for a delayed ACK.
    s.server.set_tcp_nodelay(true);
    // Runs before routing, so requests that end in 401 or 404 count too; Unhandled lets the
    // routing go on.
    s.server.set_pre_routing_handler([&s](const httplib::Request&, httplib::Response&) {
        ++s.requests;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.server.Get(kPath, [&s](const httplib::Request& request, httplib::Response& response) {
        if (!isBasicAuth(request.get_header_value("Authorization"), s.token)) {
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"ad configuration\"");
            response.set_content(R"({"error":"unauthorized"})", "application/json");
            return;
        }
        response.set_content(s.reply, "application/json");
    });
    // Everything else, and other methods on any path, is not found.
    s.server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // A 401 keeps the body its handler gave it.
        if (response.status == 404 || response.status == 405) {
            response.status = 404;
            response.set_content(R"({"error":"not found"})", "application/json");
        }
    });
    // Binding on the calling thread means the port is known, or the failure reported, before
    // start() returns.
    const int port = s.server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        eng::log("AdService: cannot bind a port on 127.0.0.1");
        return false;
    }
    s.port = port;
    s.thread = std::thread([&s] {
        s.server.listen_after_bind();
        s.listenEnded = true;
    });
    // stop() does nothing to a server that is not listening yet, so the destructor could hang.
    while (!s.server.is_running() && !s.listenEnded) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string AdService::baseUrl() const {
    return impl_->port > 0 ? "http://127.0.0.1:" + std::to_string(impl_->port) : std::string();
}

int AdService::requestCount() const {
    return impl_->requests.load();
}
