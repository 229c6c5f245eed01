// One GET through libcurl, run to its end on the calling worker thread. Only CurlHttpClient uses
// it; it is separate so the client's thread bookkeeping does not drown in curl options.
#pragma once

#include <curl/curl.h>

#include <string>

#include "engine/platform/HttpResponse.h"
#include "engine/platform/HttpTransfer.h"

namespace eng {

class CurlTransfer {
public:
    // The transfer must outlive this object; its request and cancel flag are read throughout.
    explicit CurlTransfer(const HttpTransfer& transfer);
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Blocks until the answer is in, the transfer fails, or it is cancelled. Logs failures and
    // non-2xx answers under the redacted url. Never throws for a network or input problem.
    HttpResponse perform();

private:
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    bool configure(CURL* easy, curl_slist* headers);
    CURLcode run(CURLM* multi);
    HttpResponse answer(CURLcode result, long status);
    HttpResponse failure(const std::string& error, const std::string& detail);

    const HttpTransfer& transfer_;
    const std::string loggedUrl_;
    std::string body_;
    bool tooLarge_ = false;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace eng
