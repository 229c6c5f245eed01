// The reply comes from the network, so every read of it is lenient (a wrong kind reads as null,
// 0 or "") and every way it can be wrong ends in a result code. The credentials travel in the
// request's own fields, which the HTTP client turns into basic auth: they are never part of the
// URL, so no log line that shows the URL can carry them.
#include "game/ads/Orvex.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/RedactedUrl.h"
#include "game/platform/BuildSettings.h"

namespace {

constexpr int kPlatformAndroid = 2;

eng::ValueMap& adSetting() {
    static auto* setting = new eng::ValueMap();
    return *setting;
}

// Percent-encoding of everything but the unreserved characters (RFC 3986), so host values with
// spaces, '&', '=' or non-ASCII text cannot change the query.
std::string escapeQueryValue(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// Drops the last UTF-8 sequence of `text` when a cut went through it.
void dropCutCharacter(std::string& text) {
    auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t lead = text.size();
    while (lead > 0 && text.size() - lead < 4 && (byte(lead - 1) & 0xC0) == 0x80) {
        --lead;
    }
    if (lead == 0) {
        return;
    }
    --lead;  // the byte before the continuation bytes
    const unsigned char first = byte(lead);
    const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (text.size() - lead < length) {
        text.resize(lead);
    }
}

// A reply as the log may show it: at most kMaxLoggedBytes (a hostile reply cannot flood the
// log) and no control characters but line breaks and tabs (none can rewrite the terminal).
std::string forLog(const std::string& text) {
    std::string out = text.substr(0, std::min(text.size(), Orvex::kMaxLoggedBytes));
    if (out.size() < text.size()) {
        dropCutCharacter(out);
    }
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) {
            c = '?';
        }
    }
    if (out.size() < text.size()) {
        out += "\n... (" + std::to_string(text.size()) + " bytes in all)";
    }
    return out;
}

std::string hostText(const char* method) {
    return eng::HostBridge::shared()
        ->callStatic(BuildSettings::get().text("host.orvex_class"), method, "()Ljava/lang/String;",
                     {}, eng::Value(""))
        .asString();
}

std::string requestUrl(const std::string& uniqueId, const std::string& versionNo) {
    std::string base = BuildSettings::get().text("orvex.base_url");
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + "/orvex/Applications/getInfo?unique_id=" + escapeQueryValue(uniqueId) +
           "&platform_id=" + std::to_string(kPlatformAndroid) +
           "&version_no=" + escapeQueryValue(versionNo);
}

}  // namespace

Orvex* Orvex::getInstance() {
    static auto* instance = new Orvex();
    return instance;
}

void Orvex::loadOrvex(std::function<void(int)> callback) {
    const std::string versionNo = getVersionNo();
    eng::log("Orvex:VersionNo:%s", versionNo.c_str());
    const std::string uniqueId = getUniqueId();

    eng::HttpRequest request;
    request.url = requestUrl(uniqueId, versionNo);
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    request.username = BuildSettings::get().text("orvex.user");
    request.password = BuildSettings::get().text("orvex.password");
    request.connectTimeoutMs = kConnectTimeoutMs;
    request.timeoutMs = kTimeoutMs;
    request.maxResponseBytes = kMaxReplyBytes;
    request.tag = "orvex";
    // A base URL set with "user:pass@" in it must still not reach the log.
    const std::string shownUrl = eng::redactedUrl(request.url);

    eng::HttpClient::shared()->send(std::move(request),
                                    [callback = std::move(callback)](const eng::HttpResponse& r) {
                                        handleResponse(r, callback);
                                    });
    eng::log("Orvex.requestURL:%s", shownUrl.c_str());
}

void Orvex::handleResponse(const eng::HttpResponse& response,
                           const std::function<void(int)>& callback) {
    // Not succeeded also covers an answer that is not 2xx: it carries no configuration.
    if (!response.succeeded) {
        eng::log("Orvex load failure");
        if (callback) {
            callback(kLoadFailed);
        }
        return;
    }

    const std::string& body = response.body;
    eng::log("Orvex:json data\n%s", forLog(body).c_str());
    std::string error;
    const Json json = Json::parse(body, error);
    if (!error.empty()) {
        eng::log("Orvex:the reply is not JSON: %s", forLog(error).c_str());
    }
    const std::string parsed = forLog(json.dump());
    eng::log("Orvex:parse json\n%s", parsed.c_str());

    int result = kParseFailed;
    if (json.is_null() || json["status"].is_null()) {
        eng::log("Orvex:jsonのパースor取得に失敗しました");
    } else {
        result = json["status"].int_value();
        bool stores = false;
        switch (result) {
            case 200:
                eng::log("Orvex:新規バージョンを追加しました");
                stores = true;
                break;
            case 201:
                eng::log("Orvex:parse json\n%s", parsed.c_str());
                stores = true;
                break;
            case 401:
                eng::log("Orvex:アプリが登録されていません");
                break;
            case 402:
                eng::log("Orvex:パラメーターが足りません");
                break;
            case 403:  // no ad settings for this version, yet what the reply carries counts
                eng::log("Orvex:広告設定がありません");
                stores = true;
                break;
            case 404:
                eng::log("Orvex:新規バージョンの保存に失敗しました");
                break;
            case 405:
                eng::log("Orvex:バージョンの保存に失敗しました");
                break;
            default:
                eng::log("Orvex:json data:%s", forLog(body).c_str());
                break;
        }
        if (stores) {
            setJsonData(json);
        }
    }
    if (callback) {
        callback(result);
    }
    eng::log("Orvex load success");
}

std::string Orvex::getVersionNo() {
    return hostText("getVersionNo");
}

std::string Orvex::getUniqueId() {
    return hostText("getUniqueId");
}

void Orvex::setJsonData(const Json& json) {
    for (const char* key : {"1", "2", "3", "4", "5"}) {
        if (!json[key].is_null()) {
            setValue(key, json);
        }
    }
    if (!json["release_status"].is_null()) {
        adSetting()["release_status"] =
            eng::Value(eng::parseLeadingInt(json["release_status"].string_value()));
    }
}

void Orvex::setValue(const std::string& key, const Json& json) {
    // The list ends at its first null element; a member that is no array has none.
    const Json& list = json[key];
    eng::ValueMap entries;
    for (size_t i = 0; !list[i].is_null(); ++i) {
        const Json& item = list[i];
        eng::ValueMap entry;
        entry["ad_network_id"] =
            eng::Value(eng::parseLeadingInt(item["ad_network_id"].string_value()));
        entry["frequency"] = eng::Value(eng::parseLeadingInt(item["frequency"].string_value()));
        entries[std::to_string(i)] = eng::Value(std::move(entry));
    }
    adSetting()[key] = eng::Value(std::move(entries));
}

int Orvex::entryValue(const std::string& key, int index, const char* field) {
    const auto type = adSetting().find(key);
    if (type == adSetting().end()) {
        return kAbsent;
    }
    const eng::ValueMap& entries = std::as_const(type->second).asValueMap();
    const auto entry = entries.find(std::to_string(index));
    if (entry == entries.end()) {
        return kAbsent;
    }
    const eng::ValueMap& fields = entry->second.asValueMap();
    const auto value = fields.find(field);
    return value == fields.end() ? kAbsent : value->second.asInt();
}

int Orvex::getAdNetwork(const std::string& key, int index) {
    return entryValue(key, index, "ad_network_id");
}

int Orvex::getFrequency(const std::string& key, int index) {
    return entryValue(key, index, "frequency");
}

int Orvex::getAdTypeCount(const std::string& key) {
    const auto type = adSetting().find(key);
    if (type == adSetting().end()) {
        return 0;
    }
    return static_cast<int>(std::as_const(type->second).asValueMap().size());
}

int Orvex::getReleaseStatus() {
    const auto status = adSetting().find("release_status");
    return status == adSetting().end() ? kAbsent : status->second.asInt();
}

const eng::ValueMap& Orvex::getAdSetting() {
    return adSetting();
}

void Orvex::reset() {
    adSetting().clear();
}
