// The headless HTTP client: one std::thread per request, joined as they finish and, at the
// latest, when the client is destroyed, so no worker ever outlives it.
#include "engine/platform/ScriptedHttpClient.h"

#include <exception>
#include <utility>

#include "engine/base/Log.h"

namespace eng {

ScriptedHttpClient::ScriptedHttpClient(MainThreadQueue& queue) : HttpClient(queue) {}

ScriptedHttpClient::~ScriptedHttpClient() {
    abortTransfers();  // wakes workers sleeping out a delay
    // Joining without the abort first would sit out the rest of each pending delay.
    workers_.joinAll();
}

void ScriptedHttpClient::respond(const std::string& url, HttpResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[url] = std::move(response);
}

void ScriptedHttpClient::setHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty handler is stored as null, which brings the routes back into use. Requests already
    // started hold their own reference to the old one.
    handler_ = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
}

void ScriptedHttpClient::setDelay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    delay_ = delay;
}

std::vector<HttpRequest> ScriptedHttpClient::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void ScriptedHttpClient::waitIdle() {
    workers_.waitIdle();
}

// Copies the route, handler and delay under the lock, then hands them to a worker. Changing any of
// them later affects only later requests, and the worker needs neither the lock nor this client.
void ScriptedHttpClient::start(std::shared_ptr<HttpTransfer> transfer) {
    std::unique_lock<std::mutex> lock(mutex_);
    const HttpRequest& request = transfer->request();
    requests_.push_back(request);

    std::optional<HttpResponse> routed;
    if (!handler_) {
        auto route = routes_.find(request.url);
        if (route != routes_.end()) {
            routed = route->second;
        }
    }
    auto handler = handler_;
    auto delay = delay_;
    lock.unlock();
    bool started = workers_.start([transfer, routed = std::move(routed), handler, delay] {
        const HttpRequest& request = transfer->request();
        const std::chrono::milliseconds timeout(request.timeoutMs);
        bool cancelled = false;
        if (delay.count() > 0) {
            // Waits for the shorter of the two: with a delay of 500 ms and a timeout of 200 ms it
            // fails after 200 ms. Equal values still get an answer, and time spent in the handler
            // is not counted.
            cancelled = transfer->waitCancelledFor(delay < timeout ? delay : timeout);
        }
        // Checked again because without a delay nothing has looked at the flag yet. A cancelled
        // transfer is not completed here.
        if (!cancelled && !transfer->cancelled()) {
            transfer->complete(delay > timeout ? HttpResponse::failure("timed out")
                                               : answer(request, routed, handler.get()));
        }
    });
    // The job never ran, so the transfer is completed on the calling thread; otherwise the request
    // would get no outcome.
    if (!started) {
        log("ScriptedHttpClient: no worker for %s", request.url.c_str());
        transfer->complete(HttpResponse::failure("handler failed"));
    }
}

HttpResponse ScriptedHttpClient::answer(const HttpRequest& request,
                                        const std::optional<HttpResponse>& routed,
                                        const Handler* handler) {
    if (!handler) {
        return routed ? *routed : HttpResponse::failure("no route");
    }
    // An exception leaving a thread's function ends the whole process, so whatever the handler
    // throws becomes a failed response here.
    try {
        return (*handler)(request);
    } catch (const std::exception& e) {
        log("ScriptedHttpClient: handler for %s threw: %s", request.url.c_str(), e.what());
    } catch (...) {
        log("ScriptedHttpClient: handler for %s threw", request.url.c_str());
    }
    return HttpResponse::failure("handler failed");
}

}  // namespace eng
