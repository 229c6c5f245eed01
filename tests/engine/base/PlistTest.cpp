// Property lists: every element kind read from a fixture, and each kind of bad input giving an
// empty result with exactly one log line.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/PlistReader.h"

namespace eng {
namespace {

// Taken from __FILE__, so the fixtures sit beside this source and must still be at that path when
// the tests run.
const std::string kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

// Starts each test with a new FileUtils whose only search path is the fixture directory, so bare
// names such as good.plist resolve there.
class PlistTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::destroyInstance();
        files()->setSearchPaths({kFixtures});
    }
    void TearDown() override { FileUtils::destroyInstance(); }
    static FileUtils* files() { return FileUtils::getInstance(); }
};

TEST_F(PlistTest, GoodFileHoldsEveryKind) {
    LogCapture cap;
    const ValueMap map = files()->getValueMapFromFile("good.plist");
    // The streamed text is evaluated only when the check fails, and then there is at least one
    // line for front() to return.
    EXPECT_TRUE(cap.lines().empty()) << cap.lines().front();

    struct Expected {
        const char* key;
        Value value;
    };
    // Value equality compares the kind as well as the content, so the table fixes types too: level
    // must be an integer, speed a double, and the timestamp under installed a string.
    const Expected expected[] = {
        {"title", Value("Photo & Puzzle")},
        {"spaces", Value("  ")},
        {"empty", Value("")},
        {"cdata", Value("<b>bold</b>")},
        {"level", Value(12)},
        {"negative", Value(-3)},
        {"huge", Value(INT_MAX)},
        {"tiny", Value(INT_MIN)},
        {"speed", Value(0.25)},
        {"sound", Value(true)},
        {"vibrate", Value(false)},
        {"installed", Value("2024-01-02T03:04:05Z")},
        {"icon", Value("iVBORw0K")},
        {"設定", Value("写真パズル")},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        // Stops the test on a missing key, because at() on the next line would throw.
        ASSERT_EQ(map.count(e.key), 1u);
        EXPECT_EQ(map.at(e.key), e.value) << map.at(e.key).getDescription();
    }

    ValueMap stage;
    stage["name"] = Value("first");
    stage["pieces"] = Value(ValueVector{Value(1), Value(2)});
    // Covers nesting and both empty containers: a dict that itself holds an array, then an array
    // and a dict with nothing in them.
    const Value stages(ValueVector{Value(stage), Value(ValueVector{}), Value(ValueMap{})});
    ASSERT_EQ(map.count("stages"), 1u);
    EXPECT_EQ(map.at("stages"), stages) << map.at("stages").getDescription();
    // The extra one is stages, which is checked outside the table. The total of 15 also catches
    // keys in the fixture that nothing here expects.
    EXPECT_EQ(map.size(), std::size(expected) + 1);
}

TEST_F(PlistTest, UnicodeKeysAndTextKeepTheirBytes) {
    const ValueMap map = files()->getValueMapFromFile("good.plist");
    // Spelled as bytes so that an editor's encoding cannot make the test agree with a bug.
    const std::string key = "\xE8\xA8\xAD\xE5\xAE\x9A";
    // Each character takes three bytes in UTF-8, so the key is 6 bytes long and this text 15.
    const std::string text = "\xE5\x86\x99\xE7\x9C\x9F\xE3\x83\x91\xE3\x82\xBA\xE3\x83\xAB";
    ASSERT_EQ(map.count(key), 1u);
    EXPECT_EQ(map.at(key).asString(), text);
}

TEST_F(PlistTest, RootArrayReadsAsVector) {
    LogCapture cap;
    const ValueVector vec = files()->getValueVectorFromFile("root_array.plist");
    EXPECT_TRUE(cap.lines().empty());
    const ValueVector expected{Value("one"), Value(2), Value(ValueMap{{"three", Value(3.5)}})};
    // Wrapped in Value to compare kind, order and nested content at once and to print a readable
    // description on failure.
    EXPECT_EQ(Value(vec), Value(expected)) << Value(vec).getDescription();
}

// Wraps a body in the declaration and root element, so that a case spells out only the part it is
// about.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

TEST_F(PlistTest, FaultsGiveEmptyResultAndOneLine) {
    std::string deep;
    // With <= the loop opens kMaxDepth + 1 arrays, and the second loop closes as many. The XML is
    // well formed, so only the depth can be the reason for refusing it.
    for (int i = 0; i <= PlistReader::kMaxDepth; ++i) {
        deep += "<array>";
    }
    for (int i = 0; i <= PlistReader::kMaxDepth; ++i) {
        deep += "</array>";
    }

    // The four ways in: from a named file or from a buffer, each asking for a dict or an array at
    // the root.
    enum class Reader { MapFile, VectorFile, MapData, VectorData };
    struct Case {
        const char* label;
        Reader reader;
        std::string input;  // a file name, or the document itself
        const char* fragment;
    };
    // The dict cases break the pairing in different places: after key a comes the end of the dict,
    // another key, or a proper value followed by a second value that has no key. Each fragment
    // needs to match only part of the logged line.
    const Case cases[] = {
        {"missing file for map", Reader::MapFile, "nope.plist", "nope.plist: file not found"},
        {"missing file for vector", Reader::VectorFile, "nope.plist", "nope.plist: file not found"},
        {"malformed file", Reader::MapFile, "malformed.plist",
         "malformed.plist: malformed XML at offset"},
        {"array root for map", Reader::MapFile, "root_array.plist",
         "root_array.plist: root is an array, expected a dict"},
        {"dict root for vector", Reader::VectorFile, "good.plist",
         "good.plist: root is a dict, expected an array"},
        {"string root for map", Reader::MapData, plist("<string>x</string>"),
         "root is a string, expected a dict"},
        {"empty data", Reader::MapData, "", "malformed XML at offset 0"},
        {"not XML at all", Reader::VectorData, "\x01\x02garbage", "malformed XML"},
        {"empty plist", Reader::MapData, plist(""), "empty <plist>"},
        {"unknown root", Reader::MapData, "<html><body/></html>", "unknown root element <html>"},
        {"key at the end", Reader::MapData, plist("<dict><key>a</key></dict>"),
         "key \"a\" has no value"},
        {"key after key", Reader::MapData, plist("<dict><key>a</key><key>b</key><true/></dict>"),
         "key \"a\" has no value"},
        {"value without key", Reader::MapData, plist("<dict><key>a</key><true/><false/></dict>"),
         "<false> without a key"},
        {"nesting too deep", Reader::VectorData, plist(deep), "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture for each case, so the count of one line belongs to that case alone.
        LogCapture cap;
        // A buffer has no file name, so the caller supplies one for messages.
        const std::string name = "inline.plist";
        bool empty = false;
        switch (c.reader) {
            case Reader::MapFile:
                empty = files()->getValueMapFromFile(c.input).empty();
                break;
            case Reader::VectorFile:
                empty = files()->getValueVectorFromFile(c.input).empty();
                break;
            case Reader::MapData:
                empty = files()->getValueMapFromData(c.input.data(), c.input.size(), name).empty();
                break;
            case Reader::VectorData:
                empty =
                    files()->getValueVectorFromData(c.input.data(), c.input.size(), name).empty();
                break;
        }
        EXPECT_TRUE(empty);
        // Has to stop the case when nothing was logged, because the prefix check below calls
        // front().
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_TRUE(cap.contains(c.fragment)) << cap.lines().front();
        // Searching backwards from position 0 can match only at the start, so this result is 0
        // exactly when the line begins with the prefix.
        EXPECT_EQ(cap.lines().front().rfind("plist: ", 0), 0u) << cap.lines().front();
    }
}

TEST_F(PlistTest, UnknownElementsAreSkippedWithOneLine) {
    // The unknown color element uses up key a, so a is left out and b still pairs with 2. Inside
    // the array the unknown uid is dropped and its neighbours close up to 1, 3. Both skips are
    // counted in a single line that names the first.
    const std::string doc = plist(
        "<dict><key>a</key><color>red</color><key>b</key><integer>2</integer>"
        "<key>c</key><array><integer>1</integer><uid>9</uid><integer>3</integer></array></dict>");
    LogCapture cap;
    const ValueMap map = files()->getValueMapFromData(doc.data(), doc.size(), "odd.plist");
    const ValueMap expected{{"b", Value(2)}, {"c", Value(ValueVector{Value(1), Value(3)})}};
    EXPECT_EQ(Value(map), Value(expected)) << Value(map).getDescription();
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_TRUE(cap.contains("plist: odd.plist: skipped 2 unknown element(s), first <color>"))
        << cap.lines().front();
}

TEST_F(PlistTest, BareDictWithoutPlistWrapperIsAccepted) {
    // Has neither an XML declaration nor the outer element, so the dict itself is the document
    // root.
    const std::string doc = "<dict><key>k</key><real>1.5</real></dict>";
    const ValueMap map = files()->getValueMapFromData(doc.data(), doc.size(), "bare.plist");
    ASSERT_EQ(map.count("k"), 1u);
    EXPECT_EQ(map.at("k"), Value(1.5));
}

TEST_F(PlistTest, LargeDocumentKeepsEveryEntry) {
    std::string doc = "<plist><dict>";
    const int entries = 5000;  // well over the 200 KB that data files may reach
    for (int i = 0; i < entries; ++i) {
        doc += "<key>stage" + std::to_string(i) + "</key><dict><key>photo</key><string>photos/" +
               std::to_string(i) + ".jpg</string><key>best</key><integer>" + std::to_string(i) +
               "</integer></dict>";
    }
    doc += "</dict></plist>";
    // Guards the premise of the test. An entry with a four-digit number takes 119 bytes, so the
    // document comes to about 590,000 bytes against a bound of 204,800.
    ASSERT_GT(doc.size(), 200u * 1024);
    const ValueMap map = files()->getValueMapFromData(doc.data(), doc.size(), "big.plist");
    ASSERT_EQ(map.size(), static_cast<size_t>(entries));
    // The number is part of both the key and the content, so an entry paired with another's
    // content would be noticed.
    EXPECT_EQ(map.at("stage4321").asValueMap().at("best").asInt(), 4321);
}

}  // namespace
}  // namespace eng
