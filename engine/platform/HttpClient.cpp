// The HTTP client's bookkeeping, shared by every backend: which requests are pending, and the
// one place where a response meets its callback on the main thread.
#include "engine/platform/HttpClient.h"

#include <atomic>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/RedactedUrl.h"

namespace eng {

namespace {

// Stands in until a backend is installed: loud in the log, and it keeps nothing.
class NoHttpClient : public HttpClient {
public:
    NoHttpClient() : HttpClient(unusedQueue()) {}

protected:
    void start(std::shared_ptr<HttpTransfer> transfer) override {
        log("HttpClient: no client installed; request to %s dropped",
            redactedUrl(transfer->request().url).c_str());
        abortTransfers();
    }

private:
    static MainThreadQueue& unusedQueue() {
        static MainThreadQueue* queue = new MainThreadQueue();
        return *queue;
    }
};

std::atomic<HttpClient*> g_shared{nullptr};

HttpClient* fallback() {
    static HttpClient* client = new NoHttpClient();
    return client;
}

}  // namespace

HttpClient::HttpClient(MainThreadQueue& queue) : queue_(queue) {}

HttpClient::~HttpClient() {
    abortTransfers();
    alive_.reset();
    HttpClient* self = this;
    g_shared.compare_exchange_strong(self, nullptr);  // shared() must never dangle
}

void HttpClient::send(HttpRequest request, HttpCallback callback) {
    const uint64_t id = nextId_++;
    if (request.connectTimeoutMs <= 0 || request.timeoutMs <= 0) {
        log("HttpClient: timeouts %ld/%ld ms for %s are not positive; using the defaults",
            request.connectTimeoutMs, request.timeoutMs, redactedUrl(request.url).c_str());
        const HttpRequest defaults;
        if (request.connectTimeoutMs <= 0) {
            request.connectTimeoutMs = defaults.connectTimeoutMs;
        }
        if (request.timeoutMs <= 0) {
            request.timeoutMs = defaults.timeoutMs;
        }
    }
    const bool emptyUrl = request.url.empty();
    auto transfer = std::shared_ptr<HttpTransfer>(
        new HttpTransfer(std::move(request), id, this, queue_, alive_));
    pending_.emplace(id, Pending{transfer, std::move(callback)});
    if (emptyUrl) {
        log("HttpClient: request without a url (tag '%s') fails", transfer->request().tag.c_str());
        transfer->complete(HttpResponse::failure("empty url"));
        return;
    }
    start(std::move(transfer));
}

void HttpClient::cancelAll() {
    std::map<uint64_t, Pending> cancelled;
    cancelled.swap(pending_);
    for (auto& [id, pending] : cancelled) {
        pending.transfer->cancel();
        HttpResponse response = HttpResponse::failure("cancelled");
        response.tag = pending.transfer->request().tag;
        if (observer_) {
            observer_(pending.transfer->request(), response);
        }
        queue_.post([alive = std::weak_ptr<int>(alive_), callback = std::move(pending.callback),
                     response = std::move(response)] {
            if (!alive.expired() && callback) {
                callback(response);
            }
        });
    }
}

void HttpClient::abortTransfers() {
    std::map<uint64_t, Pending> aborted;
    aborted.swap(pending_);
    for (auto& [id, pending] : aborted) {
        pending.transfer->cancel();
    }
    // The callbacks die here, on the main thread, whatever they captured.
}

void HttpClient::finish(uint64_t id, HttpResponse response) {
    auto it = pending_.find(id);
    if (it == pending_.end()) {
        return;  // cancelled or aborted after the worker had answered
    }
    HttpCallback callback = std::move(it->second.callback);
    response.tag = it->second.transfer->request().tag;
    if (observer_) {
        observer_(it->second.transfer->request(), response);
    }
    pending_.erase(it);
    // Last thing: the callback may destroy this client.
    if (callback) {
        callback(response);
    }
}

HttpClient* HttpClient::shared() {
    HttpClient* client = g_shared.load();
    return client ? client : fallback();
}

void HttpClient::setShared(HttpClient* client) {
    g_shared.store(client);
}

}  // namespace eng
