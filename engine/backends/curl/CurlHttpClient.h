// The desktop HTTP client: real GETs through libcurl, one worker thread per transfer, answers
// handed to the main thread by the HttpClient base like every other backend.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/platform/HttpClient.h"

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
    struct Worker {
        std::thread thread;
        bool done = false;
    };
    void reapFinishedLocked();

    mutable std::mutex mutex_;
    std::list<Worker> workers_;
    size_t running_ = 0;
};

}  // namespace eng
