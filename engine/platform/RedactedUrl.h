// A url as it may appear in the log: credentials a caller put into it ("user:pass@") are cut
// out, so a log shared in a bug report never carries a password.
#pragma once

#include <string>
#include <string_view>

namespace eng {

// Drops the userinfo of the authority (everything up to and including its last '@'); the rest
// of the url is kept as given. An '@' in the path, query or fragment is left alone.
std::string redactedUrl(std::string_view url);

}  // namespace eng
