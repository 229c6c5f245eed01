// A play script: one command a line, blank lines and # comments ignored. The whole text is
// checked against a table of commands before anything runs, so a typo on line 40 is reported
// before 39 lines of play.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aha {

// What one argument must look like.
enum class ArgKind {
    Seconds,     // a finite number >= 0
    Timeout,     // a finite number > 0
    Coordinate,  // a finite number
    Cell,        // an integer 1..100
    Scenario,    // an integer 1..999 (a scenario number)
    Word,        // one token (a scene, widget or key name)
    StoreValue,  // true, false or an integer
    Text,        // the rest of the line, as written
    Json,        // the rest of the line, valid JSON
    PngFile,     // the rest of the line, ending in .png
    JsonFile,    // the rest of the line, ending in .json
    KeyName,     // a key the host knows: escape, f11, m
};

struct ArgSpec {
    ArgKind kind;
    std::string name;  // as the usage shows it: "S", "NAME", "X1"
    bool optional = false;
};

struct CommandSpec {
    std::string name;  // one or two words: "wait", "expect scene"
    std::vector<ArgSpec> args;
};

struct ScriptArg {
    std::string text;
    double number = 0;  // for the numeric kinds
};

struct ScriptCommand {
    int line = 0;
    std::string name;  // the spec's name
    std::vector<ScriptArg> args;
    std::string source;  // the line as written, for messages
};

struct ScriptError {
    int line = 0;
    std::string message;
};

class Script {
public:
    // Every command of `text`, or the first line that does not fit `specs`.
    static std::optional<Script> parse(std::string_view text, const std::vector<CommandSpec>& specs,
                                       ScriptError& error);

    const std::vector<ScriptCommand>& commands() const { return commands_; }

    // "tap-at X Y", "wait-scene NAME [S]": how a command is written, for messages and docs.
    static std::string usage(const CommandSpec& spec);

private:
    std::vector<ScriptCommand> commands_;
};

}  // namespace aha
