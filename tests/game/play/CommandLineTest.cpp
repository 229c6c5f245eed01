// aha as a program, before any game scene matters: refused command lines and scripts exit with
// 2 and say why (scripts with their line number), and the store tool round-trips a progress.
#include <gtest/gtest.h>

#include "AhaRun.h"

namespace aha::play {
namespace {

// Both the status and the message are checked, because an exit status of 2 alone could come from a
// different refusal than the one meant.
TEST(CommandLineTest, BadCommandLinesExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The rows cover an unknown option, a malformed value, a missing value, an option without the
    // one it depends on, and names or paths that do not exist. The last row goes through `run`,
    // since AhaRun::store would supply the directory whose absence is tested.
    const Case cases[] = {
        {{"--fly"}, "aha: unknown option --fly"},
        {{"--headless", "--window", "tiny"}, "aha: --window wants WxH"},
        {{"--headless", "--monkey"}, "aha: --monkey needs a value"},
        {{"--headless", "--stage", "3"}, "aha: --stage only goes with --start"},
        {{"--headless", "--start", "nowhere"}, "aha: --start: no scene 'nowhere'"},
        {{"--headless", "--script", "/no/such/script.aha"},
         "aha: cannot read the script /no/such/script.aha"},
        {{"--headless", "--assets", "/no/such/pack"}, "aha: no asset pack at /no/such/pack"},
        {{"store"}, "aha: store wants DIR"},
    };
    for (const Case& c : cases) {
        // A new object for each row, so no row sees files left by another.
        AhaRun aha;
        const AhaResult result = aha.run(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.message << "\n" << result.describe();
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST(CommandLineTest, AnAdConfigurationThatCannotBeReadChangesNothingOnDisk) {
    AhaRun aha;
    // A folder under a file's name: the path exists but cannot be read as a configuration.
    // Together with the missing file this covers both ways to fail.
    std::filesystem::create_directories(aha.scratch("folder.json"));
    // A path of its own, because the AhaRun constructor has already created the usual data
    // directory and finding that one would prove nothing.
    const std::string data = aha.scratch("new-data");
    const std::string events = aha.scratch("events.jsonl");
    // Both rounds share the same data and event paths, so anything the first one created would
    // still be there in the second.
    for (const std::string& file : {aha.scratch("missing.json"), aha.scratch("folder.json")}) {
        const AhaResult result = aha.run({"--headless", "--data", data, "--events", events,
                                          "--script", "-", "--ad-service", file});
        EXPECT_EQ(result.exitCode, 2) << file << "\n" << result.describe();
        EXPECT_NE(result.err.find("aha: cannot read the ad configuration " + file),
                  std::string::npos)
            << result.err;
        // Neither the data directory (nor a store in it) nor the event log was made.
        EXPECT_FALSE(std::filesystem::exists(data)) << file;
        EXPECT_FALSE(std::filesystem::exists(events)) << file;
    }
}

TEST(CommandLineTest, ABadScriptIsRefusedBeforeTheGameStartsWithItsLineNumber) {
    AhaRun aha;
    const AhaResult result = aha.play("# a test\nwait 1\n\ntap-cell 0\nwait 2\n");
    EXPECT_EQ(result.exitCode, 2) << result.describe();
    EXPECT_NE(result.err.find("4: tap-cell: N must be a cell from 1 to 100, got '0'"),
              std::string::npos)
        << result.err;
    // Nothing ran: not a single event.
    EXPECT_TRUE(result.events.empty()) << result.describe();
}

// What a newcomer reads first: what may be done with the game, and the notices the libraries
// ask for, from the pack that plays.
TEST(CommandLineTest, CreditsPrintTheLicencesThePackShips) {
    // The texts come from the pack, so without one there is nothing to compare and the test is
    // skipped, not failed.
    if (!AhaRun::packAvailable()) {
        GTEST_SKIP() << "no baked pack at " << AhaRun::packDir();
    }
    AhaRun aha;
    const AhaResult result = aha.run({"--credits", "--assets", AhaRun::packDir()});
    ASSERT_EQ(result.exitCode, 0) << result.describe();
    // Samples from each part of the output: the game's own licence, the notices of libraries and
    // fonts, a row of the picture credits, the headings of the licence files and a phrase from
    // inside one of them. The match is exact, so a change of wording or spacing in the pack has to
    // be followed here.
    for (const char* text :
         {"Copyright (c) 2027 the Aha Photo developers, under the MIT License",
          "This software is based in part on the work of the Independent JPEG Group.",
          "Portions of this software are copyright (c) 2022 The FreeType Project",
          "Motoya L Maruberi", "| 13 | Kleiber (nuthatch) | Lukas Baubkus | CC BY-SA 3.0 |",
          "==== licenses/MIT.txt ====", "==== licenses/GPL-2.txt ====",
          "==== licenses/LGPL-3.txt ====", "==== licenses/CC-BY-SA-3.0.txt ====",
          "==== licenses/CC-BY-4.0.txt ====", "==== licenses/Apache-2.0.txt ====",
          "==== licenses/libcurl4.txt ====", "Attribution-ShareAlike 3.0 Unported"}) {
        EXPECT_NE(result.out.find(text), std::string::npos) << text;
    }
}

TEST(CommandLineTest, HelpPrintsTheUsage) {
    AhaRun aha;
    const AhaResult result = aha.run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("usage: aha"), std::string::npos) << result.out;
}

// Each call is a process of its own, so a value read back here must have reached the disk in the
// call before.
TEST(CommandLineTest, TheStoreToolPreparesAndShowsAProgress) {
    AhaRun aha;
    EXPECT_EQ(aha.store({"set", "point", "250"}).exitCode, 0);
    EXPECT_EQ(aha.store({"set", "stage_clear1", "true"}).exitCode, 0);
    EXPECT_EQ(aha.store({"get", "point"}).out, "250\n");
    // This key was never set, so the tool answers with a default. The dump below does not list it:
    // reading a default does not store it.
    EXPECT_EQ(aha.store({"get", "last_play_stage"}).out, "1\n");
    const AhaResult dump = aha.store({"dump"});
    EXPECT_EQ(dump.exitCode, 0);
    // Compared as parsed JSON, so spacing and key order do not matter but types do: 250 must be a
    // number and true a boolean, although both were given as text on the command line.
    EXPECT_EQ(nlohmann::json::parse(dump.out),
              nlohmann::json::parse(R"({"point": 250, "stage_clear1": true})"));
    // "yes" is no number, so `set` refuses it for `point` with the same status 2 as a bad command
    // line.
    const AhaResult wrong = aha.store({"set", "point", "yes"});
    EXPECT_EQ(wrong.exitCode, 2);
}

}  // namespace
}  // namespace aha::play
