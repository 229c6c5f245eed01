// The HTTP interface the game talks to. Transfers run on worker threads; every answer comes back
// on the main thread through the MainThreadQueue the client was built with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/events/MainThreadQueue.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "engine/platform/HttpTransfer.h"

namespace eng {

using HttpCallback = std::function<void(const HttpResponse&)>;

// send(), cancelAll() and destruction are main-thread only. The queue must outlive the client
// and every worker it starts. A callback runs after its owner may be gone: capture a weak handle
// (Weak<Node>, std::weak_ptr) and check it, never a raw pointer or an owning one.
class HttpClient {
public:
    explicit HttpClient(MainThreadQueue& queue);
    // Cancels what is in flight; no callback of this client runs afterwards, even one queued.
    // A client still installed as shared() uninstalls itself.
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The callback (may be empty) runs once, at a later drain: with the response, or with
    // succeeded=false / error "cancelled" after cancelAll(). Never from inside send() and never
    // on a worker. A request without a url fails with error "empty url" and a log line.
    void send(HttpRequest request, HttpCallback callback);

    // Every request not yet delivered completes, in sending order, with error "cancelled" at
    // the next drain; its real response, even one already queued, is thrown away.
    void cancelAll();

    // Sent and not yet delivered (or cancelled).
    size_t pendingCount() const { return pending_.size(); }

    // Sees every exchange as it is delivered, on the main thread, right before its callback
    // (cancelled ones too): a run's event log. An empty function removes it.
    using ExchangeObserver = std::function<void(const HttpRequest&, const HttpResponse&)>;
    void setExchangeObserver(ExchangeObserver observer) { observer_ = std::move(observer); }

    // The client the game uses. Never null: until a backend is installed it is a fallback that
    // logs and drops every request (its callbacks never run). Not owned; nullptr restores it.
    static HttpClient* shared();
    static void setShared(HttpClient* client);

protected:
    // The backend's part, called from send() on the main thread: start the transfer on a worker
    // and return at once; the worker calls transfer->complete() exactly once.
    virtual void start(std::shared_ptr<HttpTransfer> transfer) = 0;

    // Marks every pending transfer cancelled and forgets its callback, delivering nothing. A
    // backend calls it at the top of its destructor, before joining its workers, so that waits
    // end early.
    void abortTransfers();

    MainThreadQueue& queue() const { return queue_; }

private:
    friend class HttpTransfer;
    struct Pending {
        std::shared_ptr<HttpTransfer> transfer;
        HttpCallback callback;
    };
    void finish(uint64_t id, HttpResponse response);

    MainThreadQueue& queue_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // queued completions check it
    std::map<uint64_t, Pending> pending_;  // ordered by id, so cancellations keep sending order
    uint64_t nextId_ = 1;
    ExchangeObserver observer_;
};

}  // namespace eng
