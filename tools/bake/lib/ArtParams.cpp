// Lenient reads of the manifest's params: a bad key is an error message, never a throw.
#include "tools/bake/lib/ArtParams.h"

#include <cmath>

namespace eng::bake {

namespace fs = std::filesystem;

namespace {

// Turns loosely typed JSON values into colours, numbers, strings and paths, falling back when a
// key is absent or its value does not fit. Each getter checks that the key exists, tests the
// value's kind, and on a mismatch passes through error(), so reading goes on and the messages pile
// up in errors_. Colours rely on two small parsers, one for numeric channels and one for hex
// digits.
bool channel(const nlohmann::json& v, uint8_t& out) {
    if (!v.is_number()) {
        return false;
    }
    double d = v.get<double>();
    // The range is checked before rounding, so the result fits a byte; the negated form rejects
    // NaN too.
    if (!(d >= 0 && d <= 255)) {
        return false;
    }
    out = static_cast<uint8_t>(std::lround(d));
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

ArtParams::ArtParams(int width, int height, nlohmann::json params, fs::path srcDir)
    : width_(width),
      height_(height),
      params_(params.is_object() ? std::move(params) : nlohmann::json::object()),
      srcDir_(std::move(srcDir)) {}

bool ArtParams::has(const std::string& key) const {
    return params_.contains(key);
}

Color4B ArtParams::color(const std::string& key, Color4B fallback) const {
    if (!params_.contains(key)) {
        return fallback;
    }
    const auto& v = params_[key];
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts opaque, for colours given with three channels.
        uint8_t c[4] = {0, 0, 0, 255};
        bool good = true;
        for (size_t i = 0; i < v.size(); ++i) {
            good = good && channel(v[i], c[i]);
        }
        if (good) {
            return Color4B{c[0], c[1], c[2], c[3]};
        }
    } else if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            uint8_t c[4] = {0, 0, 0, 255};
            bool good = true;
            // Seven characters give three pairs and nine give four. "#e87054" reads as 14 * 16 + 8
            // = 232, then 112 and 84. A bad digit yields a meaningless byte, but good is then
            // false and the array is dropped.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
                good = good && hi >= 0 && lo >= 0;
                c[i] = static_cast<uint8_t>(hi * 16 + lo);
            }
            if (good) {
                return Color4B{c[0], c[1], c[2], c[3]};
            }
        }
    }
    error(key, "expected a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\"), got " + v.dump());
    return fallback;
}

double ArtParams::number(const std::string& key, double fallback) const {
    if (!params_.contains(key)) {
        return fallback;
    }
    const auto& v = params_[key];
    // Infinities and NaN are refused, so callers get a finite number unless their own fallback is
    // not.
    if (v.is_number() && std::isfinite(v.get<double>())) {
        return v.get<double>();
    }
    error(key, "expected a number, got " + v.dump());
    return fallback;
}

std::string ArtParams::text(const std::string& key, const std::string& fallback) const {
    if (!params_.contains(key)) {
        return fallback;
    }
    const auto& v = params_[key];
    // Nothing is converted: a number 5 is an error, not "5".
    if (v.is_string()) {
        return v.get<std::string>();
    }
    error(key, "expected a string, got " + v.dump());
    return fallback;
}

fs::path ArtParams::file(const std::string& key) const {
    std::string name = text(key);
    if (name.empty()) {
        return {};
    }
    fs::path p(name);
    fs::path full = p.is_absolute() ? p : srcDir_ / p;
    // With an error code, a failed lookup counts as not found instead of throwing. A folder is
    // refused as well.
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        error(key, "file not found: " + full.string());
        return {};
    }
    return full;
}

// Const because drawing routines hold the parameters as const; errors_ is mutable for this.
void ArtParams::error(const std::string& key, const std::string& what) const {
    errors_.push_back("\"" + key + "\": " + what);
}

}  // namespace eng::bake
