// Screen views and events for Google Analytics, recorded by the host activity.
#pragma once

#include <string>

namespace ext {

class GoogleAnalytics {
public:
    static void trackView(const std::string& screen);
    // The game always passes 0 as `value`, and the host's method takes none: it is not sent.
    static void trackEvent(const std::string& category, const std::string& action,
                           const std::string& label, int value);
};

}  // namespace ext
