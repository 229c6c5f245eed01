// Opening a web or store page outside the game, and the platform's API level.
#pragma once

#include <string>

class OpenUrl {
public:
    static void show(const std::string& url);
    // 0 when the host cannot tell.
    static int getApiLevel();
};
