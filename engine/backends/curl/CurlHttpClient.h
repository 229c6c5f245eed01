// The desktop HTTP client: real GETs through libcurl, one worker thread per transfer, answers
// handed to the main thread by the HttpClient base like every other backend.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/platform/HttpClient.h"
#include "engine/platform/WorkerThreads.h"

namespace eng {

// Everything HttpClient promises holds. In addition: TLS is always verified, at most 3 redirects
// are followed and only to http/https, and a non-2xx answer arrives with succeeded=false, its
// status code, its body and error "HTTP <code>".
class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(MainThreadQueue& queue);
    // Cancels what is in flight and joins every worker; a transfer notices within a few tens of
    // milliseconds, even one waiting on a server that never answers.
    ~CurlHttpClient() override;

    // Workers still running (a transfer being performed or winding down after a cancel). Their
    // answers may be queued already. Any thread.
    size_t activeTransfers() const;

protected:
    void start(std::shared_ptr<HttpTransfer> transfer) override;

private:
    WorkerThreads workers_;
};

}  // namespace eng
