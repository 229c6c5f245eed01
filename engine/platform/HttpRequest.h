// What the game asks of an HttpClient. Plain data, copied onto the worker that performs it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
    std::string username, password;                            // basic auth when username is set
    long connectTimeoutMs = 10000;
    long timeoutMs = 30000;  // the whole transfer, connect included
    // A larger body fails the request ("response too large") instead of filling the phone.
    size_t maxResponseBytes = 1 << 20;
    std::string tag;  // handed back in the response, for the caller's bookkeeping
};

}  // namespace eng
