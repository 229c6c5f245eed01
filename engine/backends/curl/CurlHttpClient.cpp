// The libcurl client's threads: one per transfer, joined as they finish and, at the latest, when
// the client is destroyed, so no worker ever outlives it.
#include "engine/backends/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/backends/curl/CurlTransfer.h"
#include "engine/base/Log.h"
#include "engine/platform/RedactedUrl.h"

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

// The worker's whole life. Whatever goes wrong, the transfer is completed, so the game's
// callback runs and the pending table empties.
void performTransfer(HttpTransfer& transfer) {
    try {
        transfer.complete(CurlTransfer(transfer).perform());
    } catch (const std::exception& e) {
        log("CurlHttpClient: GET %s failed: %s", redactedUrl(transfer.request().url).c_str(),
            e.what());
        transfer.complete(HttpResponse::failure("transfer failed"));
    }
}

}  // namespace

CurlHttpClient::CurlHttpClient(MainThreadQueue& queue) : HttpClient(queue) {
    initCurlOnce();
}

CurlHttpClient::~CurlHttpClient() {
    abortTransfers();  // every worker's progress check now says stop
    workers_.joinAll();
}

size_t CurlHttpClient::activeTransfers() const {
    return workers_.running();
}

void CurlHttpClient::start(std::shared_ptr<HttpTransfer> transfer) {
    if (!workers_.start([transfer] { performTransfer(*transfer); })) {
        // Out of threads: the request fails like any other network trouble, at the next drain.
        log("CurlHttpClient: no worker for GET %s", redactedUrl(transfer->request().url).c_str());
        transfer->complete(HttpResponse::failure("transfer failed"));
    }
}

}  // namespace eng
