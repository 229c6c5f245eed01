// The host's share sheet for one app: Twitter, Facebook or LINE.
#pragma once

#include <string>

namespace ext {

class AppShare {
public:
    static constexpr int kTwitter = 0;
    static constexpr int kFacebook = 1;
    static constexpr int kLine = 2;

    // Hands the text and the picture (a full path, may be empty) to the app of `kind`. An
    // unknown kind is logged and nothing is shared.
    static void showShareDialog(const std::string& text, int kind, const std::string& picturePath);
};

}  // namespace ext
