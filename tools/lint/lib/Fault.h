// One packaging fault found by aha-lint: the file it is in, what is wrong, and which screen or
// feature of the game needs the thing that is wrong.
#pragma once

#include <string>

namespace eng::lint {

struct Fault {
    std::string path;
    std::string what;
    std::string why;

    // "aha-lint: <path>: <what> (<why>)", the line the program prints.
    std::string line() const {
        std::string out = "aha-lint: " + path + ": " + what;
        if (!why.empty())
            out += " (" + why + ")";
        return out;
    }
};

}  // namespace eng::lint
