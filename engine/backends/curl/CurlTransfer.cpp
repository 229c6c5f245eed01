// One GET through libcurl. It drives a private multi handle in short polls rather than calling
// curl_easy_perform, which lets hundreds of milliseconds pass between progress calls while a
// server is silent: cancelAll() and the client's destruction must end a transfer at once.
#include "engine/backends/curl/CurlTransfer.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/RedactedUrl.h"

namespace eng {

namespace {

// How long a transfer can sit in curl without looking at its cancel flag. Short enough that a
// cancelled transfer ends before the next frame or two; long enough to cost nothing when idle.
constexpr int kCancelPollMs = 20;

constexpr const char* kUserAgent = "AhaPhoto/1.0";

// Only the web: a redirect to file:// or a scheme the game never meant to speak is refused.
constexpr const char* kProtocols = "http,https";

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

// A name curl would misread (a colon ends it) or a CR/LF that would smuggle in a header of the
// caller's making. NUL counts too: curl stops at it and would send half a value.
bool isSafeHeader(const std::string& name, const std::string& value) {
    if (name.empty()) {
        return false;
    }
    for (unsigned char c : name) {
        if (c <= ' ' || c == ':' || c >= 0x7f) {
            return false;
        }
    }
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// "Name: value" lines in the caller's order. An empty value is written "Name;", because curl
// reads "Name:" as "remove this header" and the server would never see it.
bool buildHeaders(const HttpRequest& request, HeaderList& list, std::string& badName) {
    for (const auto& [name, value] : request.headers) {
        if (!isSafeHeader(name, value)) {
            badName = name;
            return false;
        }
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* longer = curl_slist_append(list.get(), line.c_str());
        if (!longer) {
            badName = name;
            return false;
        }
        // The old list is the head of the longer one now; only the longer one is freed.
        static_cast<void>(list.release());
        list.reset(longer);
    }
    return true;
}

// A header name fit for a log line, whatever control characters it smuggled in.
std::string printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 0x7f) {
            c = '?';
        }
    }
    return shown;
}

// The stable first words of an error, so the game can tell a dead network from a bad url;
// curl's own text follows them.
const char* categoryOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return "connection failed";
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "host not found";
        case CURLE_TOO_MANY_REDIRECTS:
            return "too many redirects";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "unsupported protocol";
        case CURLE_URL_MALFORMAT:
            return "bad url";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return "tls failed";
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
            return "connection lost";
        default:
            return "transfer failed";
    }
}

}  // namespace

CurlTransfer::CurlTransfer(const HttpTransfer& transfer)
    : transfer_(transfer), loggedUrl_(redactedUrl(transfer.request().url)) {}

HttpResponse CurlTransfer::perform() {
    if (transfer_.cancelled()) {
        return failure("cancelled", "");
    }
    HeaderList headers;
    std::string badName;
    if (!buildHeaders(transfer_.request(), headers, badName)) {
        // The value stays out of the log: it is as likely as not a token.
        return failure("bad header", "header '" + printable(badName) + "' is malformed");
    }
    EasyHandle easy(curl_easy_init());
    MultiHandle multi(curl_multi_init());
    if (!easy || !multi) {
        return failure("transfer failed", "libcurl could not make a handle");
    }
    if (!configure(easy.get(), headers.get())) {
        return failure("transfer failed", "libcurl refused an option");
    }
    if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK) {
        return failure("transfer failed", "libcurl refused the handle");
    }
    const CURLcode result = run(multi.get());
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi.get(), easy.get());
    return answer(result, status);
}

bool CurlTransfer::configure(CURL* easy, curl_slist* headers) {
    const HttpRequest& request = transfer_.request();
    CURLcode code = CURLE_OK;
    // Stops at the first refusal: a transfer missing one of the safety options must not run.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) {
            code = curl_easy_setopt(easy, option, value);
        }
    };
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_DEFAULT_PROTOCOL, "https");
#if LIBCURL_VERSION_NUM >= 0x075500  // the string forms arrived in 7.85
    set(CURLOPT_PROTOCOLS_STR, kProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
#else
    set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 3L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_NOSIGNAL, 1L);  // timeouts must not raise SIGALRM in a threaded game
    set(CURLOPT_USERAGENT, kUserAgent);
    set(CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    set(CURLOPT_TIMEOUT_MS, request.timeoutMs);
    set(CURLOPT_ERRORBUFFER, errorBuffer_);
    if (headers) {
        set(CURLOPT_HTTPHEADER, headers);
    }
    if (!request.username.empty()) {
        // Handed to curl apart from the url, so they never reach a log line or the request line;
        // curl also keeps them from a redirect to another host.
        set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        set(CURLOPT_USERNAME, request.username.c_str());
        set(CURLOPT_PASSWORD, request.password.c_str());
    }
    if (request.maxResponseBytes > 0) {
        // Lets curl refuse a body whose announced length is already too long; the body callback
        // still enforces the cap when the length is not announced.
        const auto cap = static_cast<curl_off_t>(
            std::min<size_t>(request.maxResponseBytes, std::numeric_limits<curl_off_t>::max()));
        set(CURLOPT_MAXFILESIZE_LARGE, cap);
    }
    set(CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
    set(CURLOPT_XFERINFODATA, this);
    set(CURLOPT_NOPROGRESS, 0L);
    if (code != CURLE_OK) {
        log("CurlHttpClient: GET %s: libcurl refused an option: %s", loggedUrl_.c_str(),
            curl_easy_strerror(code));
        return false;
    }
    return true;
}

CURLcode CurlTransfer::run(CURLM* multi) {
    int running = 1;
    while (running > 0) {
        // curl_multi_perform calls onProgress for the handle every time, so each pass looks at
        // the cancel flag even while the server is silent.
        CURLMcode code = curl_multi_perform(multi, &running);
        if (code == CURLM_OK && running > 0) {
            code = curl_multi_poll(multi, nullptr, 0, kCancelPollMs, nullptr);
        }
        if (code != CURLM_OK) {
            std::snprintf(errorBuffer_, sizeof errorBuffer_, "%s", curl_multi_strerror(code));
            return CURLE_FAILED_INIT;
        }
    }
    CURLcode result = CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            result = message->data.result;
        }
    }
    return result;
}

HttpResponse CurlTransfer::answer(CURLcode result, long status) {
    if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
        return failure(
            "response too large",
            "the body is over " + std::to_string(transfer_.request().maxResponseBytes) + " bytes");
    }
    if (result == CURLE_ABORTED_BY_CALLBACK && transfer_.cancelled()) {
        return failure("cancelled", "");
    }
    const std::string detail = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result);
    if (result == CURLE_OPERATION_TIMEDOUT) {
        // The same words as every other client, so the game can match them.
        return failure("timed out", detail);
    }
    if (result != CURLE_OK) {
        return failure(std::string(categoryOf(result)) + ": " + detail, "");
    }
    HttpResponse response;
    response.statusCode = status;
    response.body = std::move(body_);
    response.succeeded = status >= 200 && status < 300;
    if (!response.succeeded) {
        response.error = "HTTP " + std::to_string(status);
        log("CurlHttpClient: GET %s answered HTTP %ld", loggedUrl_.c_str(), status);
    }
    return response;
}

HttpResponse CurlTransfer::failure(const std::string& error, const std::string& detail) {
    if (error != "cancelled") {  // the caller asked for it; nothing to report
        if (detail.empty()) {
            log("CurlHttpClient: GET %s failed: %s", loggedUrl_.c_str(), error.c_str());
        } else {
            log("CurlHttpClient: GET %s failed: %s (%s)", loggedUrl_.c_str(), error.c_str(),
                detail.c_str());
        }
    }
    HttpResponse response;
    response.error = error;
    return response;
}

size_t CurlTransfer::onBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    const size_t bytes = size * count;
    if (transfer->body_.size() + bytes > transfer->transfer_.request().maxResponseBytes) {
        transfer->tooLarge_ = true;
        return 0;  // anything short of `bytes` makes curl stop with a write error
    }
    transfer->body_.append(data, bytes);
    return bytes;
}

int CurlTransfer::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CurlTransfer*>(self)->transfer_.cancelled() ? 1 : 0;
}

}  // namespace eng
