// The script parser against the driver's command table: lines that parse (with what they
// parse into), and lines that do not (with the line number and the message a writer sees).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/Script.h"
#include "desktop/ScriptDriver.h"

namespace aha {
namespace {

// Parses against the driver's real command table, so a command that is added or changed there
// shows in these tests. A bad script gives an empty optional and fills in the error.
std::optional<Script> parse(const std::string& text, ScriptError& error) {
    return Script::parse(text, ScriptDriver::commands(), error);
}

TEST(ScriptTest, GoodLinesParseIntoTheirCommandAndArguments) {
    struct Case {
        // For a command of two words the name holds both, as in "expect scene", and args starts
        // after them.
        const char* line;
        const char* name;
        std::vector<std::string> args;
    };
    // Blanks and tabs around words are dropped, but an argument that takes the rest of the line
    // keeps its inner spaces, as in "out/my shot.png". An optional argument that is left out adds
    // nothing: "wait-scene top" has one argument, "wait-scene top 5" has two.
    const Case cases[] = {
        {"wait 3.5", "wait", {"3.5"}},
        {"wait 0", "wait", {"0"}},
        {"  wait\t2  ", "wait", {"2"}},
        {"wait-scene top", "wait-scene", {"top"}},
        {"wait-scene top 5", "wait-scene", {"top", "5"}},
        {"tap start_button", "tap", {"start_button"}},
        {"tap-at 320 -10.5", "tap-at", {"320", "-10.5"}},
        {"tap-cell 100", "tap-cell", {"100"}},
        {"drag 1 2 3 4", "drag", {"1", "2", "3", "4"}},
        {"expect scene play", "expect scene", {"play"}},
        {"expect visible btn", "expect visible", {"btn"}},
        {"expect hidden btn", "expect hidden", {"btn"}},
        {"expect store point -3", "expect store", {"point", "-3"}},
        {"expect store tutorial_end true", "expect store", {"tutorial_end", "true"}},
        // The text is the rest of the line, spaces and quotes included.
        {R"(expect event "kind":"scene", "name")", "expect event", {R"("kind":"scene", "name")"}},
        {"expect no-event loadBannerAd", "expect no-event", {"loadBannerAd"}},
        {"mark", "mark", {}},
        {"host movie-watched", "host movie-watched", {}},
        {"host share-returned", "host share-returned", {}},
        {R"(host notification-opened {"id": 3})", "host notification-opened", {R"({"id": 3})"}},
        {"background", "background", {}},
        {"foreground", "foreground", {}},
        {"key escape", "key", {"escape"}},
        {"screenshot out/my shot.png", "screenshot", {"out/my shot.png"}},
        {"dump tree.json", "dump", {"tree.json"}},
        {"quit", "quit", {}},
    };
    for (const Case& c : cases) {
        ScriptError error;
        auto script = parse(c.line, error);
        ASSERT_TRUE(script) << c.line << " -> " << error.message;
        // Guards the access to commands()[0] below, which needs at least one command.
        ASSERT_EQ(script->commands().size(), 1u) << c.line;
        const ScriptCommand& command = script->commands()[0];
        EXPECT_EQ(command.name, c.name) << c.line;
        std::vector<std::string> args;
        // Compares the arguments as they were written. Their numeric values have a test of their
        // own at the end.
        for (const auto& a : command.args) {
            args.push_back(a.text);
        }
        EXPECT_EQ(args, c.args) << c.line;
    }
}

TEST(ScriptTest, BadLinesNameTheirLineAndWhatWasWanted) {
    struct Case {
        const char* line;
        const char* message;
    };
    // A wrong number of arguments is answered with the usage of the command, a wrong value with
    // the argument's name, its rule and the text that was given. The limits differ by command:
    // "wait" takes 0 but the timeout of "wait-scene" does not, and a cell is a whole number from 1
    // to 100. "inf" and "0x10" are refused although C's strtod would read them as numbers, and
    // 99999999999 is refused because it does not fit a 32-bit integer.
    const Case cases[] = {
        {"tapp start", "unknown command 'tapp'"},
        {"wait", "wait wants wait S: S is missing"},
        {"wait soon", "wait: S must be seconds (a number >= 0), got 'soon'"},
        {"wait -1", "wait: S must be seconds (a number >= 0), got '-1'"},
        {"wait inf", "wait: S must be seconds (a number >= 0), got 'inf'"},
        {"wait 0x10", "wait: S must be seconds (a number >= 0), got '0x10'"},
        {"wait 1 2", "wait wants wait S; '2' is too much"},
        {"wait-scene top 0", "wait-scene: S must be seconds (a number > 0), got '0'"},
        {"tap", "tap wants tap NAME: NAME is missing"},
        {"tap a b", "tap wants tap NAME; 'b' is too much"},
        {"tap-at 1", "tap-at wants tap-at X Y: Y is missing"},
        {"tap-at x 1", "tap-at: X must be a number, got 'x'"},
        {"tap-cell 0", "tap-cell: N must be a cell from 1 to 100, got '0'"},
        {"tap-cell 101", "tap-cell: N must be a cell from 1 to 100, got '101'"},
        {"tap-cell 2.5", "tap-cell: N must be a cell from 1 to 100, got '2.5'"},
        {"drag 1 2 3", "drag wants drag X1 Y1 X2 Y2: Y2 is missing"},
        {"expect", "expect wants one of: scene, visible, hidden, store, event, no-event"},
        {"expect colour red",
         "expect has no 'colour' (it has: scene, visible, hidden, store, "
         "event, no-event)"},
        {"expect store point", "expect store wants expect store KEY VALUE: VALUE is missing"},
        {"expect store point yes",
         "expect store: VALUE must be true, false or an integer, got 'yes'"},
        {"expect store point 99999999999",
         "expect store: VALUE must be true, false or an integer, got '99999999999'"},
        {"expect event", "expect event wants expect event TEXT: TEXT is missing"},
        {"host", "host wants one of: movie-watched, share-returned, notification-opened"},
        {"host notification-opened {id: 3}",
         "host notification-opened: JSON must be JSON, got '{id: 3}'"},
        {"screenshot shot.jpg",
         "screenshot: FILE.png must be a file name ending in .png, got "
         "'shot.jpg'"},
        {"dump tree.txt", "dump: FILE.json must be a file name ending in .json, got 'tree.txt'"},
        {"quit now", "quit wants quit; 'now' is too much"},
    };
    for (const Case& c : cases) {
        // A fresh error for each case, so that no message is left over from the one before.
        ScriptError error;
        EXPECT_FALSE(parse(c.line, error)) << c.line;
        // Each text is a single line, so the number is 1 throughout. Counting over several lines
        // is tested below.
        EXPECT_EQ(error.line, 1) << c.line;
        EXPECT_EQ(error.message, c.message) << c.line;
    }
}

TEST(ScriptTest, CommentsAndBlankLinesAreSkippedButCounted) {
    const std::string text =
        "# the first start\n"
        "\n"
        "wait 1\r\n"
        "   # indented comment\n"
        "tap start\n"
        "\n";
    ScriptError error;
    auto script = parse(text, error);
    ASSERT_TRUE(script) << error.message;
    ASSERT_EQ(script->commands().size(), 2u);
    EXPECT_EQ(script->commands()[0].line, 3);
    EXPECT_EQ(script->commands()[1].line, 5);
    // The source is the line as written, without its line end.
    EXPECT_EQ(script->commands()[1].source, "tap start");
}

TEST(ScriptTest, TheWholeScriptIsCheckedAndTheFirstBadLineReported) {
    ScriptError error;
    EXPECT_FALSE(parse("wait 1\ntap a\n\nwiat 2\nbogus\n", error));
    EXPECT_EQ(error.line, 4);
    EXPECT_EQ(error.message, "unknown command 'wiat'");
}

TEST(ScriptTest, AnEmptyScriptHasNoCommands) {
    ScriptError error;
    // The last text is a UTF-8 byte order mark and nothing else, as some editors put at the start
    // of a file. It must not be taken for an unknown command.
    for (const char* text : {"", "\n\n", "# nothing\n", "\xEF\xBB\xBF"}) {
        auto script = parse(text, error);
        // Having nothing to do is not an error: the optional holds a script, and that script has
        // no commands.
        ASSERT_TRUE(script) << error.message;
        EXPECT_TRUE(script->commands().empty());
    }
}

TEST(ScriptTest, NumbersAreParsedOnce) {
    ScriptError error;
    auto script = parse("tap-at 12.5 -3\nwait-scene play 2.25\n", error);
    ASSERT_TRUE(script) << error.message;
    // An argument carries its number beside its text, so whoever runs the command need not parse
    // the text again.
    EXPECT_DOUBLE_EQ(script->commands()[0].args[0].number, 12.5);
    EXPECT_DOUBLE_EQ(script->commands()[0].args[1].number, -3);
    // Index 1 is the timeout. Index 0 is the scene's name, which has no number worth checking.
    EXPECT_DOUBLE_EQ(script->commands()[1].args[1].number, 2.25);
}

}  // namespace
}  // namespace aha
