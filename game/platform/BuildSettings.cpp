// Log lines name keys and files only: several settings are secrets, and a log may travel with a
// bug report, so no value read from the file is ever written out.
#include "game/platform/BuildSettings.h"

#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

// Every setting and its placeholder, which also fixes its kind (text or integer). Keep in step
// with assets/build_settings.json and docs/settings.md.
const std::unordered_map<std::string, eng::Value>& placeholders() {
    static const std::unordered_map<std::string, eng::Value> table = {
        {"host.activity_class", eng::Value("org/ahaphoto/app/AppActivity")},
        {"host.orvex_class", eng::Value("org/ahaphoto/app/OrvexConfig")},
        {"host.reward_receiver_class", eng::Value("org/ahaphoto/app/RewardReceiver")},
        {"host.nend_class", eng::Value("org/ahaphoto/app/NendInterstitialModule")},
        {"orvex.base_url", eng::Value("https://orvex.invalid")},
        {"orvex.user", eng::Value("orvex")},
        {"orvex.password", eng::Value("changeme")},
        {"push.application_id", eng::Value(0)},
        {"push.sender_id", eng::Value("000000000000")},
        {"push.credential_key", eng::Value("placeholdercredentialkey00000000")},
        {"nend.api_key", eng::Value("0000000000000000000000000000000000000000")},
        {"nend.spot_id", eng::Value("000000")},
        {"url.developer_page", eng::Value("https://store.example/developer?id=placeholder")},
        {"url.store_template", eng::Value("https://store.example/apps/details?id=%s")},
    };
    return table;
}

// The store template goes through a printf-style format with one text argument: anything but
// exactly one "%s" would read past the arguments.
bool isStoreTemplate(const std::string& text) {
    const size_t percent = text.find('%');
    return percent != std::string::npos && text.compare(percent, 2, "%s") == 0 &&
           text.find('%', percent + 1) == std::string::npos;
}

// Empty when `value` may stand for `key`, else what is wrong with it (without the value).
std::string fault(const std::string& key, const eng::Value& placeholder, const eng::Value& value) {
    if (placeholder.getType() == eng::Value::Type::INTEGER) {
        return value.getType() == eng::Value::Type::INTEGER ? "" : "must be an integer";
    }
    if (value.getType() != eng::Value::Type::STRING) {
        return "must be a string";
    }
    if (key == "url.store_template" && !isStoreTemplate(value.asString())) {
        return "must hold exactly one %s and no other %";
    }
    return "";
}

// The JSON member as a Value of the kinds settings have; null for every other kind.
eng::Value toValue(const nlohmann::json& member) {
    if (member.is_string()) {
        return eng::Value(member.get<std::string>());
    }
    if (member.is_number_integer()) {
        // Integers outside int are of no use to any setting: call them the wrong kind.
        if (member.is_number_unsigned()) {
            const auto v = member.get<uint64_t>();
            return v <= static_cast<uint64_t>(INT_MAX) ? eng::Value(static_cast<int>(v))
                                                       : eng::Value();
        }
        const auto v = member.get<int64_t>();
        return v >= INT_MIN && v <= INT_MAX ? eng::Value(static_cast<int>(v)) : eng::Value();
    }
    return eng::Value();
}

}  // namespace

BuildSettings& BuildSettings::get() {
    static BuildSettings* instance = new BuildSettings();
    return *instance;
}

BuildSettings::BuildSettings() : loaded_(placeholders()) {}

bool BuildSettings::load(const std::string& fileName) {
    loaded_ = placeholders();
    std::string name = fileName;
    if (const char* env = std::getenv("AHA_BUILD_SETTINGS"); env && *env) {
        name = env;
    }
    const std::string path = eng::FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        eng::log("BuildSettings: %s not found; using the placeholders", name.c_str());
        return false;
    }
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile(path);
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::log("BuildSettings: %s is not a JSON object; using the placeholders", name.c_str());
        return false;
    }
    for (const auto& [key, member] : doc.items()) {
        const auto placeholder = placeholders().find(key);
        if (placeholder == placeholders().end()) {
            eng::log("BuildSettings: %s: unknown key '%s' ignored", name.c_str(), key.c_str());
            continue;
        }
        eng::Value value = toValue(member);
        if (std::string why = fault(key, placeholder->second, value); !why.empty()) {
            eng::log("BuildSettings: %s: '%s' %s; keeping the placeholder", name.c_str(),
                     key.c_str(), why.c_str());
            continue;
        }
        loaded_[key] = std::move(value);
    }
    return true;
}

const eng::Value* BuildSettings::find(const std::string& key) const {
    if (auto it = overrides_.find(key); it != overrides_.end()) {
        return &it->second;
    }
    if (auto it = loaded_.find(key); it != loaded_.end()) {
        return &it->second;
    }
    eng::log("BuildSettings: no setting '%s'", key.c_str());
    return nullptr;
}

std::string BuildSettings::text(const std::string& key) const {
    const eng::Value* value = find(key);
    return value ? value->asString() : "";
}

int BuildSettings::number(const std::string& key) const {
    const eng::Value* value = find(key);
    return value ? value->asInt() : 0;
}

void BuildSettings::set(const std::string& key, const std::string& value) {
    const auto placeholder = placeholders().find(key);
    if (placeholder == placeholders().end()) {
        eng::log("BuildSettings: no setting '%s' to override", key.c_str());
        return;
    }
    // An integer setting is given as its decimal text here.
    const bool isInteger = placeholder->second.getType() == eng::Value::Type::INTEGER;
    eng::Value typed = isInteger ? eng::Value(eng::parseLeadingInt(value)) : eng::Value(value);
    if (std::string why = fault(key, placeholder->second, typed); !why.empty()) {
        eng::log("BuildSettings: override of '%s' refused: %s", key.c_str(), why.c_str());
        return;
    }
    overrides_[key] = std::move(typed);
}

void BuildSettings::reset() {
    loaded_ = placeholders();
    overrides_.clear();
}
