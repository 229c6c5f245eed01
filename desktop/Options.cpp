/*
 * Turns the command line into an Options value, or into one line of error text. parse sends a
 * leading "store" word to parseStoreCommand, which checks its arguments by position; everything
 * else goes through one loop over the options. Numbers pass through parseWhole, which takes the
 * full text or nothing. Rules that involve several options are checked after the loop, so the
 * order in which they were typed does not matter.
 */
#include "desktop/Options.h"

#include <charconv>
#include <limits>
#include <set>

#include "engine/backends/sdl/SdlWindow.h"
#include "engine/base/Log.h"

namespace aha {

namespace {

// True only if the number uses up the whole text and fits T, so "12x", " 12" and "+12" fail, and
// so does "-1" for an unsigned T. On failure `out` may already be changed: "12x" leaves 12 in it.
// Callers must go by the result.
template <class T>
bool parseWhole(const std::string& text, T& out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool parseStoreCommand(const std::vector<std::string>& args, Options& out, std::string& error) {
    // args[0] is "store".
    if (args.size() < 3) {
        error = "store wants DIR and one of: dump, get KEY, set KEY VALUE";
        return false;
    }
    StoreCommand command;
    command.dir = args[1];
    const std::string& action = args[2];
    // Counts what follows the action: "store DIR set KEY VALUE" has 5 arguments, so extra is 2.
    // The branches test it before they read args[3] or args[4], which keeps those reads in range.
    const size_t extra = args.size() - 3;
    if (action == "dump") {
        command.action = StoreCommand::Action::Dump;
        if (extra != 0) {
            error = "store DIR dump takes nothing more, got '" + args[3] + "'";
            return false;
        }
    } else if (action == "get") {
        command.action = StoreCommand::Action::Get;
        if (extra != 1) {
            error = "store DIR get wants exactly one KEY";
            return false;
        }
        command.key = args[3];
    } else if (action == "set") {
        command.action = StoreCommand::Action::Set;
        if (extra != 2) {
            error = "store DIR set wants KEY VALUE";
            return false;
        }
        command.key = args[3];
        command.value = args[4];
        // Only checks the value; the command keeps the text as typed, so "true" and "1" can still
        // be told apart later.
        if (!parseStoreValue(command.value)) {
            error =
                "store set: VALUE must be true, false or an integer, got '" + command.value + "'";
            return false;
        }
    } else {
        error = "store: unknown action '" + action + "' (dump, get KEY, set KEY VALUE)";
        return false;
    }
    // Set only once the action and its arguments have passed, so a failed parse leaves out.store
    // empty.
    out.store = command;
    return true;
}

}  // namespace

// Booleans and integers share one int result: "true" and "1" both give 1, and only isBool
// separates them. The flag is written before the text is judged, so it is false when the result is
// nullopt.
std::optional<int> parseStoreValue(const std::string& text, bool* isBool) {
    if (isBool != nullptr) {
        *isBool = text == "true" || text == "false";
    }
    if (text == "true") {
        return 1;
    }
    if (text == "false") {
        return 0;
    }
    int n = 0;
    if (!text.empty() && text[0] != '+' && parseWhole(text, n)) {
        return n;
    }
    return std::nullopt;
}

const char* Options::usage() {
    return "usage: aha [--headless] [--window WxH] [--assets DIR] [--data DIR] [--seed N]\n"
           "           [--start SCENE [--stage N] [--origin 0|1]] [--ad-service FILE]\n"
           "           [--video-ready yes|no] [--script FILE|-] [--events FILE] [--monkey N]\n"
           "       aha --credits [--assets DIR]\n"
           "       aha store DIR dump | get KEY | set KEY VALUE\n"
           "  Plays the game in a window (or headless), optionally driven by a script; see\n"
           "  docs/driver.md. Exit status: 0 all good, 1 a failed command or expectation,\n"
           "  2 a bad command line or script.\n";
}

bool Options::parse(const std::vector<std::string>& args, Options& out, std::string& error) {
    // Starts from the defaults, so nothing set in `out` by an earlier call survives.
    out = Options();
    // "store" counts only as the first word; after an option it is reported as an unexpected
    // argument.
    if (!args.empty() && args[0] == "store") {
        return parseStoreCommand(args, out, error);
    }
    std::set<std::string> seen;
    bool stageGiven = false;
    bool originGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help does not end the parsing, so a bad argument later on still makes the call fail. It
        // also skips the duplicate check and never enters `seen`, so it may be repeated and may
        // stand beside --credits.
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
        if (!seen.insert(arg).second) {
            error = arg + " given twice";
            return false;
        }
        if (arg == "--headless") {
            out.headless = true;
            continue;
        }
        if (arg == "--credits") {
            out.credits = true;
            continue;
        }
        static const std::set<std::string> kWithValue = {
            "--window", "--assets",     "--data",   "--seed",   "--start",  "--stage",
            "--origin", "--ad-service", "--script", "--events", "--monkey", "--video-ready",
        };
        // An option with a value needs both an entry in this set and a branch below. Without the
        // entry it is unknown; without the branch its value is dropped silently.
        if (kWithValue.count(arg) == 0) {
            error = "unknown option " + arg;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like. This lets "--script -" mean stdin,
        // but "--data --seed" makes "--seed" the data directory.
        const std::string& value = args[++i];
        if (arg == "--window") {
            // The window's own rule (sides it can show), with its message.
            eng::LogCapture capture;
            // The capture above has to exist before this call, as its first line is what gets
            // added to the message in brackets.
            if (!eng::SdlWindow::parseWindowSize(value, out.windowWidth, out.windowHeight)) {
                error = "--window wants WxH, e.g. 768x1024";
                if (!capture.lines().empty()) {
                    error += " (" + capture.lines().front() + ")";
                }
                return false;
            }
        } else if (arg == "--assets") {
            out.assets = value;
        } else if (arg == "--data") {
            out.data = value;
        } else if (arg == "--seed") {
            uint64_t seed = 0;
            // Parsed as unsigned 64-bit, so a minus sign or a number beyond that range is refused.
            if (!parseWhole(value, seed)) {
                error = "--seed wants a non-negative integer, got '" + value + "'";
                return false;
            }
            out.seed = seed;
        } else if (arg == "--start") {
            out.startScene = value;
        } else if (arg == "--stage") {
            // 0 is refused here because Options uses it for "not given".
            if (!parseWhole(value, out.stage) || out.stage < 1 || out.stage > 25) {
                error = "--stage wants a stage from 1 to 25, got '" + value + "'";
                return false;
            }
            stageGiven = true;
        } else if (arg == "--origin") {
            if (value != "0" && value != "1") {
                error =
                    "--origin wants 0 (continue) or 1 (from the stage select), got '" + value + "'";
                return false;
            }
            out.origin = value == "1" ? 1 : 0;
            originGiven = true;
        } else if (arg == "--ad-service") {
            out.adService = value;
        } else if (arg == "--video-ready") {
            if (value != "yes" && value != "no") {
                error = "--video-ready wants yes or no, got '" + value + "'";
                return false;
            }
            out.videoReady = value == "yes";
        } else if (arg == "--script") {
            out.script = value;
        } else if (arg == "--events") {
            out.events = value;
        } else if (arg == "--monkey") {
            if (!parseWhole(value, out.monkey) || out.monkey < 0 || out.monkey > kMaxMonkey) {
                error = "--monkey wants a count from 0 to " + std::to_string(kMaxMonkey) +
                        ", got '" + value + "'";
                return false;
            }
        }
        // Catches an empty value, as in --data "", for the options that take any text. The numeric
        // ones have already refused it with their own message.
        if (value.empty()) {
            error = arg + " needs a value";
            return false;
        }
    }
    if (out.credits) {
        // `seen` is sorted, so the message names the first offender by alphabet, not the first one
        // typed.
        for (const std::string& given : seen) {
            if (given != "--credits" && given != "--assets") {
                error = "--credits goes with --assets only, not with " + given;
                return false;
            }
        }
    }
    // Checked after the loop, so --stage may come before --start. When both --stage and --origin
    // lack a start scene, the message names --stage.
    if ((stageGiven || originGiven) && out.startScene.empty()) {
        error = std::string(stageGiven ? "--stage" : "--origin") + " only goes with --start";
        return false;
    }
    return true;
}

}  // namespace aha
