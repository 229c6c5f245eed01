// The headless HTTP client: answers from a route table or a handler, on real worker threads, so
// tests exercise the same hand-over to the main thread as the game does on a phone.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/HttpClient.h"
#include "engine/platform/WorkerThreads.h"

namespace eng {

class ScriptedHttpClient : public HttpClient {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit ScriptedHttpClient(MainThreadQueue& queue);
    // Cancels what is in flight and joins every worker; a handler still running is waited for.
    ~ScriptedHttpClient() override;

    // The answer for a url, as is (the test decides `succeeded` and the status). A url with no
    // route fails with error "no route". Routes are looked up when the request is sent.
    void respond(const std::string& url, HttpResponse response);
    // When set, answers every request instead of the routes; it runs on the worker thread. One
    // that throws fails its request with error "handler failed" and a log line.
    void setHandler(Handler handler);
    // Each later request waits this long on its worker before it is answered, ending early when
    // cancelled; a delay past the request's timeoutMs fails it with error "timed out" instead.
    void setDelay(std::chrono::milliseconds delay);

    // Every request that reached the client, in sending order. Any thread.
    std::vector<HttpRequest> requests() const;

    // Blocks until every worker has finished and its completion is in the queue; the callbacks
    // themselves still wait for the next drain.
    void waitIdle();

protected:
    void start(std::shared_ptr<HttpTransfer> transfer) override;

private:
    static HttpResponse answer(const HttpRequest& request,
                               const std::optional<HttpResponse>& routed, const Handler* handler);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, HttpResponse> routes_;
    std::shared_ptr<const Handler> handler_;
    std::chrono::milliseconds delay_{0};
    std::vector<HttpRequest> requests_;
    WorkerThreads workers_;  // last: joined before the rest goes
};

}  // namespace eng
