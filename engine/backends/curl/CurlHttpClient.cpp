// The libcurl client's threads: one per transfer, joined as they finish and, at the latest, when
// the client is destroyed, so no worker ever outlives it.
#include "engine/backends/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/backends/curl/CurlTransfer.h"
#include "engine/platform/RedactedUrl.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// curl_global_init is not safe to race with other curl calls; once per process, before the
// first handle. Never undone: another client may be built later, and the OS reclaims the rest.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) {
            log("CurlHttpClient: curl_global_init failed: %s; requests will fail",
                curl_easy_strerror(code));
        }
    });
}

HttpResponse failure(const std::string& error) {
    HttpResponse response;
    response.error = error;
    return response;
}

// The worker's whole life. Whatever goes wrong, the transfer is completed, so the game's
// callback runs and the pending table empties.
void performTransfer(HttpTransfer& transfer) {
    try {
        transfer.complete(CurlTransfer(transfer).perform());
    } catch (const std::exception& e) {
        log("CurlHttpClient: GET %s failed: %s", redactedUrl(transfer.request().url).c_str(),
            e.what());
        transfer.complete(failure("transfer failed"));
    }
}

}  // namespace

CurlHttpClient::CurlHttpClient(MainThreadQueue& queue) : HttpClient(queue) {
    initCurlOnce();
}

CurlHttpClient::~CurlHttpClient() {
    abortTransfers();  // every worker's progress check now says stop
    std::list<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    for (Worker& worker : workers) {
        worker.thread.join();
    }
}

size_t CurlHttpClient::activeTransfers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void CurlHttpClient::start(std::shared_ptr<HttpTransfer> transfer) {
    std::lock_guard<std::mutex> lock(mutex_);
    reapFinishedLocked();
    auto worker = workers_.emplace(workers_.end());
    ++running_;
    try {
        // The worker cannot reach its done flag before this lock is released, so assigning the
        // thread afterwards is safe.
        worker->thread = std::thread([this, worker, transfer] {
            performTransfer(*transfer);
            std::lock_guard<std::mutex> lock(mutex_);
            worker->done = true;
            --running_;
        });
    } catch (const std::system_error& e) {
        // Out of threads: the request fails like any other network trouble, at the next drain.
        --running_;
        workers_.erase(worker);
        log("CurlHttpClient: no worker for GET %s: %s",
            redactedUrl(transfer->request().url).c_str(), e.what());
        transfer->complete(failure("transfer failed"));
    }
}

void CurlHttpClient::reapFinishedLocked() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done) {
            it->thread.join();  // it has only its return left to do
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
