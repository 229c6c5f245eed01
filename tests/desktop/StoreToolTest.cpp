// `aha store DIR dump|get|set`: a round trip through the game's store file, the schema's
// defaults for absent keys, and the refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "DesktopTestSupport.h"
#include "desktop/Options.h"
#include "desktop/StoreTool.h"
#include "engine/base/Log.h"
#include "engine/store/Store.h"

namespace aha::test {
namespace {

// Runs one request the way the command line does: "store" is put in front, the options are parsed,
// and the tool runs on the result. A request the parser refuses gets status 2 with its message in
// err, so callers see it just like a refusal by the tool itself.
ToolResult tool(const std::vector<std::string>& args) {
    Options options;
    std::string error;
    std::vector<std::string> all = {"store"};
    all.insert(all.end(), args.begin(), args.end());
    if (!Options::parse(all, options, error)) {
        return {2, "", error};
    }
    std::ostringstream out, err;
    eng::LogCapture quiet;
    // Reached only after a successful parse, which is what allows options.store to be
    // dereferenced.
    const int status = StoreTool::run(*options.store, out, err);
    return {status, out.str(), err.str()};
}

TEST(StoreToolTest, SetThenGetAndDumpReadTheGamesFile) {
    TempDir data;
    const std::string dir = data.path().string();
    // Each call starts from the directory name again, so a value gets from "set" to "get" through
    // the store file.
    EXPECT_EQ(tool({dir, "set", "point", "120"}).status, 0);
    EXPECT_EQ(tool({dir, "set", "tutorial_end", "true"}).status, 0);
    EXPECT_EQ(tool({dir, "set", "stage_clear3", "false"}).status, 0);

    EXPECT_EQ(tool({dir, "get", "point"}).out, "120\n");
    EXPECT_EQ(tool({dir, "get", "tutorial_end"}).out, "true\n");
    // Absent keys read as the game reads them.
    EXPECT_EQ(tool({dir, "get", "last_play_stage"}).out, "1\n");
    // Never set, so the default is printed in the key's own type: false here, and 1 for the stage
    // above.
    EXPECT_EQ(tool({dir, "get", "show_ending"}).out, "false\n");

    const ToolResult dump = tool({dir, "dump"});
    EXPECT_EQ(dump.status, 0);
    // Compared as parsed JSON, so spacing and key order do not matter. The dump holds what was
    // set, including an explicit false, and leaves out keys that "get" answers from a default.
    EXPECT_EQ(
        nlohmann::json::parse(dump.out),
        nlohmann::json::parse(R"({"point": 120, "stage_clear3": false, "tutorial_end": true})"));

    // The game's own store sees the same values.
    auto store = eng::Store::open(data.file("progress.sqlite"));
    EXPECT_EQ(store->getIntegerForKey("point"), 120);
    EXPECT_TRUE(store->getBoolForKey("tutorial_end"));
}

TEST(StoreToolTest, ReadingAnEmptyDirectoryCreatesNothing) {
    TempDir data;
    // Without a store file the dump is an empty object and "get" still answers with the default.
    EXPECT_EQ(tool({data.path().string(), "dump"}).out, "{}\n");
    EXPECT_EQ(tool({data.path().string(), "get", "point"}).out, "0\n");
    EXPECT_FALSE(std::filesystem::exists(data.file("progress.sqlite")));
}

TEST(StoreToolTest, BadRequestsAreRefusedWithExitTwo) {
    TempDir data;
    const std::string dir = data.path().string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Some of these are refused for their form, others for the schema: stage_clear3 is a key,
    // stage_clear26 is not. The last case names a directory that was never made.
    const Case cases[] = {
        {{dir, "set", "pointt", "3"}, "'pointt' is not a key the game keeps"},
        {{dir, "get", "pointt"}, "'pointt' is not a key the game keeps"},
        {{dir, "get", "stage_clear26"}, "'stage_clear26' is not a key the game keeps"},
        {{dir, "set", "point", "true"}, "'point' holds an integer, got 'true'"},
        {{dir, "set", "tutorial_end", "1"}, "'tutorial_end' holds true or false, got '1'"},
        {{dir, "set", "point", "many"}, "VALUE must be true, false or an integer, got 'many'"},
        {{dir, "get"}, "store DIR get wants exactly one KEY"},
        {{dir, "erase"}, "store: unknown action 'erase' (dump, get KEY, set KEY VALUE)"},
        {{dir}, "store wants DIR and one of: dump, get KEY, set KEY VALUE"},
        {{data.file("missing"), "dump"}, "is not a directory"},
    };
    for (const Case& c : cases) {
        const ToolResult result = tool(c.args);
        EXPECT_EQ(result.status, 2) << c.message;
        // Looks for the message anywhere in err, since other text may surround it.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << c.message;
    }
    // The refused requests include several "set" commands on an existing directory, and none of
    // them may leave a store file behind.
    EXPECT_FALSE(std::filesystem::exists(data.file("progress.sqlite")));
}

}  // namespace
}  // namespace aha::test
