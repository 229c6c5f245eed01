// One request in flight, as a backend's worker thread sees it: the request, a cancel flag to
// poll or wait on, and complete() to hand the response back to the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"

namespace eng {

class HttpClient;
class MainThreadQueue;

// Shared by the client and the worker, so a worker that outlives its client still holds valid
// memory; everything it touches after that is the queue, which outlives every client on it.
class HttpTransfer {
public:
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    const HttpRequest& request() const { return request_; }

    // Set by cancelAll() and by the client's destruction; the worker should give up soon.
    bool cancelled() const { return cancelled_.load(); }

    // Sleeps up to `duration`; returns true as soon as the transfer is cancelled. Lets a worker
    // wait (a retry back-off, a scripted delay) without holding up cancelAll or destruction.
    bool waitCancelledFor(std::chrono::milliseconds duration);

    // Any thread. Only the first call counts. The response is posted to the main thread; a body
    // over request().maxResponseBytes turns into a failure. After cancellation it is dropped.
    void complete(HttpResponse response);

private:
    friend class HttpClient;
    HttpTransfer(HttpRequest request, uint64_t id, HttpClient* client, MainThreadQueue& queue,
                 std::weak_ptr<void> alive);
    void cancel();

    const HttpRequest request_;
    const uint64_t id_;
    HttpClient* const client_;  // only dereferenced on the main thread, after `alive_` is checked
    MainThreadQueue& queue_;
    const std::weak_ptr<void> alive_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> completed_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace eng
