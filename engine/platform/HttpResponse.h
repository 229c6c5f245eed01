// What an HttpClient hands back to the game on the main thread.
#pragma once

#include <string>

namespace eng {

struct HttpResponse {
    // True when the server answered with a 2xx status and the body arrived whole. Everything the
    // client itself refuses or gives up on (cancelled, timed out, too large, no route) is false
    // with statusCode 0 and a short `error`.
    bool succeeded = false;
    long statusCode = 0;
    std::string body;
    std::string error;
    std::string tag;  // the request's tag, always

    // What the client answers for a request it refused or gave up on.
    static HttpResponse failure(const std::string& why) {
        HttpResponse response;
        response.error = why;
        return response;
    }
};

}  // namespace eng
