// A loopback HTTP service inside the program that answers the game's ad-configuration request,
// so a tester can try any configuration without a real server. The request still goes through
// the normal HTTP client and its basic-auth credentials are checked like the real service does.
#pragma once

#include <memory>
#include <string>

class AdService {
public:
    // The path the configuration request asks for.
    static constexpr const char* kPath = "/orvex/Applications/getInfo";

    // replyBody: the JSON answered to a request with the right credentials.
    AdService(std::string replyBody, std::string user, std::string password);
    ~AdService();  // stops the service and joins its thread
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    // Binds 127.0.0.1 on a port the system picks and starts answering. False, with a log line,
    // when it cannot bind. Starting again while running changes nothing.
    bool start();
    // "http://127.0.0.1:PORT"; empty before start().
    std::string baseUrl() const;
    // Requests received so far, whatever their path or credentials. Any thread.
    int requestCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
