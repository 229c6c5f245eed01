// The game in a browser page: the same command line as aha (the page builds it from its own
// address, web/pre.js), then one WebSession that lives as long as the page.
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/Options.h"
#include "web/WebSession.h"

int main(int argc, char** argv) {
    aha::Options options;
    std::string error;
    if (!aha::Options::parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "aha: %s\n", error.c_str());
        return 2;
    }
    // Never freed: the browser keeps calling its frames after main() returns.
    auto* session = new aha::WebSession(options);
    return session->run();
}
