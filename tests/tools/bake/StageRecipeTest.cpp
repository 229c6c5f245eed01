// Stage recipes and the photo catalogue are read strictly: every malformed member is refused
// with the file and the member named, and a good recipe reads back whole.
#include "tools/bake/lib/StageRecipe.h"

#include <gtest/gtest.h>

using eng::bake::StagePhoto;
using eng::bake::StageRecipe;

namespace {

// The malformed cases below are made from this text, so it must stay valid itself: were it at
// fault anywhere, a case could fail for the wrong reason. Its crop is 800 x 600, which is 4:3.
const char* const kGood = R"({
  "photo": "garden", "crop": [100, 50, 800, 600], "time": 12, "note": "the flower turns blue",
  "edits": [{"op": "hue", "degrees": 90, "mask": {"ellipse": [320, 240, 50, 40]}}],
  "story": ["Hello.", {"contents": "A bell!", "playSeId": 39, "navi": {"position": 2}}]
})";

// kGood with one member replaced (or, with an empty value, left out).
std::string with(const std::string& key, const std::string& value) {
    nlohmann::json doc = nlohmann::json::parse(kGood);
    // An empty string is not a JSON value, so it is free to mean "leave the member out".
    if (value.empty()) {
        doc.erase(key);
    } else {
        // A key that kGood lacks is added here, which is how the "colour" case gets its unknown
        // member.
        doc[key] = nlohmann::json::parse(value);
    }
    return doc.dump();
}

}  // namespace

TEST(StageRecipe, ReadsAGoodRecipe) {
    StageRecipe r;
    std::string error;
    ASSERT_TRUE(StageRecipe::parse("stages/07.json", kGood, r, error)) << error;
    // The JSON holds no stage number; the 7 comes from the file name, 07.json.
    EXPECT_EQ(r.number, 7);
    EXPECT_EQ(r.photo, "garden");
    EXPECT_DOUBLE_EQ(r.crop[2], 800);
    EXPECT_DOUBLE_EQ(r.time, 12);
    ASSERT_EQ(r.edits.size(), 1u);
    ASSERT_EQ(r.story.size(), 2u);
    // A story line written as a bare string reads back as an object with that string as its
    // contents.
    EXPECT_EQ(r.story[0]["contents"], "Hello.");
    EXPECT_EQ(r.story[1]["playSeId"], 39);
    EXPECT_EQ(r.story[1]["navi"]["position"], 2);
}

TEST(StageRecipe, RefusesMalformedRecipes) {
    struct Case {
        std::string file;
        std::string json;
        const char* fault;
    };
    // Each case has to reach its own check: 800 x 800 has the four numbers a crop needs and fails
    // on its shape alone. Edits and story lines are counted from 1 in the messages.
    const Case cases[] = {
        {"stages/seven.json", kGood, "named after its stage"},
        {"stages/07.json", "{", "malformed JSON"},
        {"stages/07.json", with("colour", "1"), "unknown member \"colour\""},
        {"stages/07.json", with("photo", ""), "\"photo\""},
        {"stages/07.json", with("crop", "[0, 0, 800]"), "\"crop\""},
        {"stages/07.json", with("crop", "[0, 0, 800, 800]"), "4:3"},
        {"stages/07.json", with("time", "0"), "\"time\""},
        {"stages/07.json", with("edits", "[]"), "\"edits\""},
        {"stages/07.json", with("edits", R"([{"op": "hue"}])"), "edit 1"},
        {"stages/07.json", with("story", ""), "\"story\""},
        {"stages/07.json", with("story", R"([""])"), "story line 1"},
        {"stages/07.json", with("story", R"([{"contents": "x", "playSeId": "loud"}])"), "sound id"},
        {"stages/07.json", with("story", R"([{"contents": "x", "finished": true}])"),
         "unknown story line member"},
        {"stages/07.json", with("story", R"([{"contents": "x", "navi": {}}])"), "position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        StageRecipe r;
        std::string error;
        EXPECT_FALSE(StageRecipe::parse(c.file, c.json, r, error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        // rfind from position 0 can only match at the very start, so the message must open with
        // the file, not just mention it.
        EXPECT_EQ(error.rfind(c.file, 0), 0u) << error;
    }
}

TEST(PhotoCatalog, NeedsEveryCreditMemberAndAnAbsolutePath) {
    const std::string good = R"({"photos": {"garden": {"file": "/usr/share/g.jpg", "package": "p",
        "sha256": "00", "title": "Garden", "author": "A", "licence": "GPL-2+"}}})";
    std::map<std::string, StagePhoto> photos;
    std::string error;
    ASSERT_TRUE(eng::bake::parsePhotoCatalog("photos.json", good, photos, error)) << error;
    EXPECT_EQ(photos.at("garden").package, "p");

    const std::pair<std::string, std::string> broken[] = {
        {"\"author\": \"A\", ", "\"author\""},
        {"\"/usr/share/g.jpg\"", "absolute"},
    };
    for (const auto& [cut, fault] : broken) {
        std::string text = good;
        // The author member goes with its comma and space, so the text is still valid JSON and
        // only the member is missing. The path, told by the slash after its quote, is swapped for
        // a relative one instead.
        text.replace(text.find(cut), cut.size(),
                     cut.front() == '"' && cut[1] == '/' ? "\"g.jpg\"" : "");
        EXPECT_FALSE(eng::bake::parsePhotoCatalog("photos.json", text, photos, error)) << text;
        EXPECT_NE(error.find(fault), std::string::npos) << error;
    }
}
