// One emscripten_fetch per transfer. The fetch's user data is a Job that owns the transfer's
// share and the header strings the browser reads; it is freed with the fetch.
#include "engine/backends/fetch/FetchHttpClient.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/RedactedUrl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#endif

namespace eng {

namespace {

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

#ifdef __EMSCRIPTEN__
struct Job {
    std::shared_ptr<HttpTransfer> transfer;
    std::string loggedUrl;
    std::vector<std::string> headerText;  // name, value, name, value...
    std::vector<const char*> headers;     // into headerText, then a null
    double startedMs = 0;
    bool finished = false;  // completed; the callbacks a close triggers are ignored
};

void finish(emscripten_fetch_t* fetch, Job* job, HttpResponse response) {
    job->finished = true;
    job->transfer->complete(std::move(response));
    emscripten_fetch_close(fetch);  // frees the fetch; calls onerror, which sees `finished`
    delete job;
}

void onSuccess(emscripten_fetch_t* fetch) {
    auto* job = static_cast<Job*>(fetch->userData);
    if (job->finished) {
        return;
    }
    HttpResponse response;
    response.statusCode = fetch->status;
    response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    response.succeeded = fetch->status >= 200 && fetch->status < 300;
    if (!response.succeeded) {
        response.error = "HTTP " + std::to_string(fetch->status);
        log("FetchHttpClient: GET %s answered HTTP %d", job->loggedUrl.c_str(), fetch->status);
    }
    finish(fetch, job, std::move(response));
}

void onError(emscripten_fetch_t* fetch) {
    auto* job = static_cast<Job*>(fetch->userData);
    if (job->finished) {
        return;
    }
    if (fetch->status != 0 && fetch->status != static_cast<unsigned short>(-1)) {
        onSuccess(fetch);  // an HTTP answer outside 2xx: the status and body go to the game
        return;
    }
    const long timeoutMs = job->transfer->request().timeoutMs;
    const bool timedOut = timeoutMs > 0 && emscripten_get_now() - job->startedMs >= timeoutMs - 20;
    const std::string error = timedOut ? "timed out" : "transfer failed";
    log("FetchHttpClient: GET %s failed: %s", job->loggedUrl.c_str(), error.c_str());
    finish(fetch, job, HttpResponse::failure(error));
}

// The body so far (or the length the server announced) over the cap: stop the download.
void onProgress(emscripten_fetch_t* fetch) {
    auto* job = static_cast<Job*>(fetch->userData);
    if (job->finished) {
        return;
    }
    const uint64_t cap = job->transfer->request().maxResponseBytes;
    if (fetch->totalBytes > cap || fetch->dataOffset + fetch->numBytes > cap) {
        log("FetchHttpClient: GET %s: the body is over %llu bytes", job->loggedUrl.c_str(),
            static_cast<unsigned long long>(cap));
        finish(fetch, job, HttpResponse::failure("response too large"));
    }
}
#endif

}  // namespace

FetchHttpClient::FetchHttpClient(MainThreadQueue& queue) : HttpClient(queue) {}

FetchHttpClient::~FetchHttpClient() {
    // Fetches still under way keep their transfer alive and complete it into the queue, where
    // the base's alive check drops the answer.
    abortTransfers();
}

std::string FetchHttpClient::basicAuthorization(const std::string& user,
                                                const std::string& password) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string in = user + ":" + password;
    std::string out = "Basic ";
    for (size_t i = 0; i < in.size(); i += 3) {
        const size_t left = in.size() - i;
        uint32_t bits = static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << 16;
        if (left > 1) {
            bits |= static_cast<uint32_t>(static_cast<unsigned char>(in[i + 1])) << 8;
        }
        if (left > 2) {
            bits |= static_cast<uint32_t>(static_cast<unsigned char>(in[i + 2]));
        }
        out += kAlphabet[(bits >> 18) & 63];
        out += kAlphabet[(bits >> 12) & 63];
        out += left > 1 ? kAlphabet[(bits >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[bits & 63] : '=';
    }
    return out;
}

bool FetchHttpClient::isSafeHeader(const std::string& name, const std::string& value) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        if (!isTokenChar(c)) {
            return false;
        }
    }
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

void FetchHttpClient::start(std::shared_ptr<HttpTransfer> transfer) {
    const HttpRequest& request = transfer->request();
    for (const auto& [name, value] : request.headers) {
        if (!isSafeHeader(name, value)) {
            // The value stays out of the log: it is as likely as not a token.
            log("FetchHttpClient: GET %s: header '%s' is malformed",
                redactedUrl(request.url).c_str(), name.c_str());
            transfer->complete(HttpResponse::failure("bad header"));
            return;
        }
    }
#ifdef __EMSCRIPTEN__
    auto* job = new Job;
    job->transfer = transfer;
    job->loggedUrl = redactedUrl(request.url);
    for (const auto& [name, value] : request.headers) {
        job->headerText.push_back(name);
        job->headerText.push_back(value);
    }
    if (!request.username.empty()) {
        job->headerText.push_back("Authorization");
        job->headerText.push_back(basicAuthorization(request.username, request.password));
    }
    for (const std::string& text : job->headerText) {
        job->headers.push_back(text.c_str());
    }
    job->headers.push_back(nullptr);
    job->startedMs = emscripten_get_now();

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = request.timeoutMs > 0 ? static_cast<uint32_t>(request.timeoutMs) : 0;
    attr.requestHeaders = job->headers.data();
    attr.userData = job;
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.onprogress = onProgress;
    // Never the browser's cookies or its saved logins for the service.
    attr.withCredentials = false;
    if (emscripten_fetch(&attr, request.url.c_str()) == nullptr) {
        log("FetchHttpClient: GET %s could not start", job->loggedUrl.c_str());
        transfer->complete(HttpResponse::failure("transfer failed"));
        delete job;
    }
#else
    log("FetchHttpClient: GET %s: no browser here", redactedUrl(request.url).c_str());
    transfer->complete(HttpResponse::failure("transfer failed"));
#endif
}

}  // namespace eng
