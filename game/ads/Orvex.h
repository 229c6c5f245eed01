// The remote ad configuration: which network serves the interstitial, how often ads and movie
// offers come, and whether this release switches them off. Fetched once per run at start-up and
// kept for the process; until it has arrived (or when the request failed) every lookup gives
// its "not configured" value. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Value.h"
#include "engine/platform/HttpResponse.h"
#include "game/ads/Json.h"

class Orvex {
public:
    // Result codes besides the service's own "status".
    static constexpr int kParseFailed = 600;
    static constexpr int kLoadFailed = 601;  // no answer, or not a 2xx one
    static constexpr int kAbsent = -99;      // a lookup without configuration

    // The request keeps the service's reply this small, and the log shows this much of it.
    static constexpr long kConnectTimeoutMs = 5000;
    static constexpr long kTimeoutMs = 10000;
    static constexpr size_t kMaxReplyBytes = 64 * 1024;
    static constexpr size_t kMaxLoggedBytes = 4 * 1024;

    // A process-wide instance with no state of its own; the operations are all static.
    static Orvex* getInstance();

    // Sends the configuration request. `callback` (may be empty) runs exactly once, on the main
    // thread, with 601, 600 or the reply's "status".
    static void loadOrvex(std::function<void(int)> callback);
    // What loadOrvex does with the answer: logs, stores what the status allows, calls back.
    static void handleResponse(const eng::HttpResponse& response,
                               const std::function<void(int)>& callback);

    // The host's app version and per-install id; "" when the host has no answer.
    static std::string getVersionNo();
    static std::string getUniqueId();

    // Stores the ad types "1".."5" the reply carries and its "release_status".
    static void setJsonData(const Json& json);
    // Stores the entry list of one ad type, replacing what it had.
    static void setValue(const std::string& key, const Json& json);

    // The entry `index` of ad type `key`, or kAbsent.
    static int getAdNetwork(const std::string& key, int index);
    static int getFrequency(const std::string& key, int index);  // a percentage
    static int getAdTypeCount(const std::string& key);           // 0 for an unknown type
    static int getReleaseStatus();                               // 1 = ads off; kAbsent

    // What is stored: ad type key -> {"0": {"ad_network_id", "frequency"}, ...}, and
    // "release_status".
    static const eng::ValueMap& getAdSetting();
    // Forgets the configuration (tests).
    static void reset();

private:
    static int entryValue(const std::string& key, int index, const char* field);
};
