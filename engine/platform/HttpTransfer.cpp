// A request in flight: the worker's side of the hand-over to the main thread.
#include "engine/platform/HttpTransfer.h"

#include <utility>

#include "engine/events/MainThreadQueue.h"
#include "engine/platform/HttpClient.h"

namespace eng {

HttpTransfer::HttpTransfer(HttpRequest request, uint64_t id, HttpClient* client,
                           MainThreadQueue& queue, std::weak_ptr<void> alive)
    : request_(std::move(request)),
      id_(id),
      client_(client),
      queue_(queue),
      alive_(std::move(alive)) {}

bool HttpTransfer::waitCancelledFor(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(mutex_);
    return wake_.wait_for(lock, duration, [this] { return cancelled_.load(); });
}

void HttpTransfer::cancel() {
    {
        // Under the lock, so a worker between its check and its wait cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_.store(true);
    }
    wake_.notify_all();
}

void HttpTransfer::complete(HttpResponse response) {
    if (completed_.exchange(true) || cancelled()) {
        return;
    }
    if (response.body.size() > request_.maxResponseBytes) {
        response.succeeded = false;
        response.statusCode = 0;
        response.body.clear();
        response.error = "response too large";
    }
    // The lambda holds no reference to this transfer: once posted, the worker may drop it.
    queue_.post([alive = alive_, client = client_, id = id_, response = std::move(response)] {
        // Checked on the main thread, where clients are destroyed, so it cannot go stale
        // between the check and the call.
        if (!alive.expired()) {
            client->finish(id, response);
        }
    });
}

}  // namespace eng
