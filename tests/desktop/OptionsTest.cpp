// aha's command line: what each option sets, and the refusals (exit status 2 in the program).
#include <gtest/gtest.h>

#include "desktop/Options.h"

namespace aha {
namespace {

// Feeds argument lists to Options::parse and checks the fields it fills in or the reason it gives
// for refusing. The arguments come without the program's name. A successful parse is judged by its
// fields, and the values given here for origin and video-ready differ from the defaults, so an
// ignored option would show. A refused one returns false and leaves its message in the error
// string.
TEST(OptionsTest, EveryOptionSetsItsField) {
    Options o;
    std::string error;
    ASSERT_TRUE(Options::parse(
        {"--headless", "--window", "768x1024", "--assets",     "pack",     "--data",
         "save",       "--seed",   "42",       "--start",      "play",     "--stage",
         "7",          "--origin", "0",        "--ad-service", "ads.json", "--video-ready",
         "no",         "--script", "-",        "--events",     "ev.jsonl", "--monkey",
         "50"},
        o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.windowWidth, 768);
    EXPECT_EQ(o.windowHeight, 1024);
    EXPECT_EQ(o.assets, "pack");
    EXPECT_EQ(o.data, "save");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.startScene, "play");
    EXPECT_EQ(o.stage, 7);
    EXPECT_EQ(o.origin, 0);
    EXPECT_EQ(o.adService, "ads.json");
    EXPECT_FALSE(o.videoReady);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.events, "ev.jsonl");
    EXPECT_EQ(o.monkey, 50);
    EXPECT_FALSE(o.store);
}

TEST(OptionsTest, NothingGivenMeansAWindowWithDefaults) {
    Options o;
    std::string error;
    ASSERT_TRUE(Options::parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.windowWidth, 0);
    EXPECT_FALSE(o.seed);
    EXPECT_TRUE(o.videoReady);
    // The default is 1, from the stage select; continuing with 0 has to be asked for.
    EXPECT_EQ(o.origin, 1);
}

TEST(OptionsTest, TheStoreToolTakesItsOwnWords) {
    Options o;
    std::string error;
    // After the word store the arguments belong to the store tool, so -4 is read as a value and
    // not as an unknown option.
    ASSERT_TRUE(Options::parse({"store", "/tmp/x", "set", "point", "-4"}, o, error)) << error;
    ASSERT_TRUE(o.store);
    EXPECT_EQ(o.store->dir, "/tmp/x");
    EXPECT_EQ(o.store->action, StoreCommand::Action::Set);
    EXPECT_EQ(o.store->key, "point");
    EXPECT_EQ(o.store->value, "-4");
}

TEST(OptionsTest, TheCreditsTakeAPackOrNone) {
    Options o;
    std::string error;
    ASSERT_TRUE(Options::parse({"--credits"}, o, error)) << error;
    EXPECT_TRUE(o.credits);
    EXPECT_EQ(o.assets, "");
    ASSERT_TRUE(Options::parse({"--assets", "/p", "--credits"}, o, error)) << error;
    EXPECT_TRUE(o.credits);
    EXPECT_EQ(o.assets, "/p");
    // The same object is parsed into again while its credits field is still true. Parsing must put
    // back the defaults, not just add to what is there.
    ASSERT_TRUE(Options::parse({"--headless"}, o, error));
    EXPECT_FALSE(o.credits);
}

TEST(OptionsTest, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Several cases lie just past a limit: stage 26 where 25 is the last, origin 2 where 1 is. The
    // store tool refuses +3 although it takes -4.
    const Case cases[] = {
        {{"--fly"}, "unknown option --fly"},
        {{"play"}, "unexpected argument 'play'"},
        {{"--script"}, "--script needs a value"},
        {{"--headless", "--headless"}, "--headless given twice"},
        {{"--window", "big"}, "--window wants WxH, e.g. 768x1024"},
        {{"--window", "10x10"}, "--window wants WxH, e.g. 768x1024"},
        {{"--seed", "-1"}, "--seed wants a non-negative integer, got '-1'"},
        {{"--start", "play", "--stage", "26"}, "--stage wants a stage from 1 to 25, got '26'"},
        {{"--stage", "3"}, "--stage only goes with --start"},
        {{"--start", "top", "--origin", "2"},
         "--origin wants 0 (continue) or 1 (from the stage select), got '2'"},
        {{"--video-ready", "maybe"}, "--video-ready wants yes or no, got 'maybe'"},
        {{"--monkey", "lots"}, "--monkey wants a count from 0 to 1000000, got 'lots'"},
        {{"--assets", ""}, "--assets needs a value"},
        {{"--credits", "--headless"}, "--credits goes with --assets only, not with --headless"},
        {{"--start", "top", "--credits"}, "--credits goes with --assets only, not with --start"},
        {{"store", "d", "set", "point", "+3"},
         "store set: VALUE must be true, false or an integer, got '+3'"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(Options::parse(c.args, o, error)) << c.error;
        // Finding the text at position 0 makes this a prefix test: the message must begin with the
        // expected words but may go on after them.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

}  // namespace
}  // namespace aha
