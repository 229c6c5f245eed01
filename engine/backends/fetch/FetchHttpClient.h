// The browser's HTTP client: real GETs through emscripten's fetch (the browser's XHR), answers
// handed to the main thread by the HttpClient base like every other backend. There are no worker
// threads: the browser runs the transfer and calls back on the main thread between frames.
#pragma once

#include <memory>

#include "engine/platform/HttpClient.h"

namespace eng {

// Everything HttpClient promises holds, with the libcurl client's safe forms: credentials go in
// an Authorization header (never into the URL), headers with a malformed name or a line break in
// the value are refused, the request's timeout bounds the whole transfer, and a body over the cap
// is cut off while it arrives. A non-2xx answer arrives with succeeded=false, its status code,
// its body and error "HTTP <code>". Cross-origin services must answer with CORS headers; the
// browser reports anything else as a failed transfer.
class FetchHttpClient : public HttpClient {
public:
    explicit FetchHttpClient(MainThreadQueue& queue);
    ~FetchHttpClient() override;

    // "Basic base64(user:password)", the header value sent for basic auth.
    static std::string basicAuthorization(const std::string& user, const std::string& password);
    // True for a header name made of token characters and a value without CR, LF or NUL.
    static bool isSafeHeader(const std::string& name, const std::string& value);

protected:
    void start(std::shared_ptr<HttpTransfer> transfer) override;
};

}  // namespace eng
