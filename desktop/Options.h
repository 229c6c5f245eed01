// aha's command line: how to play (window or headless, screen size, data, start scene, ads,
// script, events, monkey), the credits (`aha --credits`) or the store tool (`aha store DIR
// dump|get KEY|set KEY VALUE`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aha {

struct StoreCommand {
    enum class Action { Dump, Get, Set };
    std::string dir;
    Action action = Action::Dump;
    std::string key;
    std::string value;  // Set: "true", "false" or an integer
};

struct Options {
    bool help = false;
    bool headless = false;
    // The simulated screen in pixels; 0 x 0 = the default (a window that fits the display, or
    // 640 x 1136 headless).
    int windowWidth = 0;
    int windowHeight = 0;
    std::string assets;  // empty: the pack of this build
    std::string data;    // empty: the environment's choice
    std::optional<uint64_t> seed;
    std::string startScene;  // empty: the splash
    int stage = 0;           // with startScene: 1..25, 0 = not given
    int origin = 1;          // with startScene: 1 = from the stage select, 0 = continue
    std::string adService;   // a file with the configuration reply
    bool videoReady = true;
    std::string script;  // "-" = stdin
    std::string events;
    int monkey = 0;
    bool credits = false;  // `aha --credits`: print the pack's credits and licences instead

    std::optional<StoreCommand> store;  // `aha store ...` instead of playing

    // `args` without the program name. False with `error` (one line) for anything it does
    // not understand; the program then exits with 2.
    static bool parse(const std::vector<std::string>& args, Options& out, std::string& error);
    static const char* usage();

    // The frame headless runs use when --window is not given.
    static constexpr int kHeadlessWidth = 640;
    static constexpr int kHeadlessHeight = 1136;
    static constexpr int kMaxMonkey = 1000000;
};

// "true", "false" or a decimal int (no sign but '-', no spaces): what `expect store` and
// `aha store set` take. nullopt for anything else; `isBool` says which it was.
std::optional<int> parseStoreValue(const std::string& text, bool* isBool = nullptr);

}  // namespace aha
