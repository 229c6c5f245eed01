// Userinfo stripping for log lines; a plain scan, since a url malformed enough to fool it is
// one curl refuses anyway.
#include "engine/platform/RedactedUrl.h"

namespace eng {

std::string redactedUrl(std::string_view url) {
    // Without "://" curl guesses a scheme, and "user:pass@host" still carries a password.
    const size_t schemeEnd = url.find("://");
    const size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string_view::npos) {
        authorityEnd = url.size();
    }
    const std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
    const size_t at = authority.rfind('@');
    if (at == std::string_view::npos) {
        return std::string(url);
    }
    std::string redacted(url.substr(0, authorityStart));
    redacted += url.substr(authorityStart + at + 1);
    return redacted;
}

}  // namespace eng
