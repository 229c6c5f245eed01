// The game's texts file, assets/settings/settings.plist: every entry a scene looks up is there
// with the kind it is read as, formats are safe to hand to printf, and every tutorial plays out.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/media/Utf.h"

namespace eng {
namespace {

const std::string kSettings =
    (std::filesystem::path(__FILE__).parent_path() / "../../../assets/settings/settings.plist")
        .lexically_normal()
        .string();

// The scenes read the file afresh each time, so one read here stands for all of them.
struct Loaded {
    ValueMap map;
    std::vector<std::string> readerLog;
};

const Loaded& loaded() {
    static const Loaded result = [] {
        LogCapture cap;
        Loaded l;
        l.map = FileUtils::getInstance()->getValueMapFromFile(kSettings);
        l.readerLog = cap.lines();
        return l;
    }();
    return result;
}

// "title/3/head" -> the value there, or nullptr when any step is missing or not a dict.
const Value* at(const std::string& path) {
    const ValueMap* map = &loaded().map;
    const Value* value = nullptr;
    std::istringstream steps(path);
    std::string step;
    while (std::getline(steps, step, '/')) {
        if (map == nullptr)
            return nullptr;
        auto it = map->find(step);
        if (it == map->end())
            return nullptr;
        value = &it->second;
        map = value->getType() == Value::Type::MAP ? &value->asValueMap() : nullptr;
    }
    return value;
}

::testing::AssertionResult isKind(const std::string& path, Value::Type want) {
    const Value* v = at(path);
    if (v == nullptr)
        return ::testing::AssertionFailure() << path << " is missing";
    if (v->getType() != want) {
        return ::testing::AssertionFailure() << path << " is " << Value::kindName(v->getType())
                                             << ", the game reads " << Value::kindName(want);
    }
    return ::testing::AssertionSuccess();
}

// Calls visit(path, text) for every string below value, dict keys joined by '/'.
void forEachText(const Value& value, const std::string& path,
                 const std::function<void(const std::string&, const std::string&)>& visit) {
    if (value.getType() == Value::Type::STRING) {
        visit(path, value.asString());
    } else if (value.getType() == Value::Type::MAP) {
        for (const auto& [key, child] : value.asValueMap()) {
            forEachText(child, path.empty() ? key : path + "/" + key, visit);
        }
    } else if (value.getType() == Value::Type::VECTOR) {
        const ValueVector& items = value.asValueVector();
        for (size_t i = 0; i < items.size(); ++i) {
            forEachText(items[i], path + "/" + std::to_string(i), visit);
        }
    }
}

// What the rounded Japanese+Latin game font holds. A character outside it draws nothing, and
// as the last character of a scenario line it would leave the typewriter waiting for ever.
bool fontHas(char16_t c) {
    if (c == u'\n' || (c >= 0x20 && c <= 0x7e))
        return true;
    if (c >= 0x3041 && c <= 0x3096)
        return true;  // hiragana
    if (c >= 0x30a1 && c <= 0x30fa)
        return true;  // katakana
    if (c >= 0x4e00 && c <= 0x9fff)
        return true;  // kanji
    return std::u16string_view(u"\u3000「」、。！？ー・…").find(c) != std::u16string_view::npos;
}

TEST(SettingsFile, ReadsWithoutComplaint) {
    EXPECT_FALSE(loaded().map.empty()) << kSettings;
    for (const std::string& line : loaded().readerLog)
        ADD_FAILURE() << line;
}

// The reader keeps the last of two equal keys, so a copy-pasted line or text would silently
// replace the one before it.
TEST(SettingsFile, NoDictRepeatsAKey) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(kSettings.c_str())) << kSettings;
    std::function<void(const pugi::xml_node&, const std::string&)> check =
        [&](const pugi::xml_node& node, const std::string& path) {
            std::set<std::string> seen;
            std::string key;
            for (const pugi::xml_node& child : node.children()) {
                if (child.type() != pugi::node_element)
                    continue;
                if (std::string(child.name()) == "key") {
                    key = child.child_value();
                    EXPECT_TRUE(seen.insert(key).second) << path << key << " appears twice";
                } else if (std::string(child.name()) == "dict") {
                    check(child, path + key + "/");
                }
            }
        };
    check(doc.child("plist").child("dict"), "");
}

TEST(SettingsFile, EntriesHaveTheKindsTheGameReads) {
    std::vector<std::string> dicts = {"app",   "dialog", "door", "scenario",
                                      "share", "stage",  "title"};
    std::vector<std::string> texts = {
        "app/PACKAGE_NAME",           "dialog/back_top",
        "dialog/door_release",        "dialog/key_shortage",
        "dialog/movie_text",          "dialog/review_return",
        "dialog/review_text",         "dialog/share_foot_text",
        "dialog/share_head_text",     "dialog/share_return",
        "dialog/stage_select",        "dialog/use_key",
        "dialog/board_count",         "dialog/play_photo",
        "dialog/locked_photo",        "dialog/locked_first",
        "share/twitter_text_android", "share/facebook_text_android",
        "share/line_text_android",
    };
    for (int n = 1; n <= 5; ++n) {
        dicts.push_back("title/" + std::to_string(n));
        texts.push_back("title/" + std::to_string(n) + "/head");
        texts.push_back("title/" + std::to_string(n) + "/detail");
    }
    dicts.push_back("title/text");
    for (int n = 1; n <= 16; ++n)
        texts.push_back("title/text/" + std::to_string(n));

    for (const std::string& path : dicts)
        EXPECT_TRUE(isKind(path, Value::Type::MAP));
    for (const std::string& path : texts) {
        EXPECT_TRUE(isKind(path, Value::Type::STRING));
        if (const Value* text = at(path)) {
            EXPECT_FALSE(text->asString().empty()) << path;
        }
    }
    EXPECT_TRUE(isKind("stage/answer_time", Value::Type::INTEGER));
    if (const Value* seconds = at("stage/answer_time")) {
        EXPECT_GT(seconds->asInt(), 0);
    }

    // The review button builds a store address from it: lower-case reverse DNS.
    if (const Value* value = at("app/PACKAGE_NAME")) {
        const std::string name = value->asString();
        const bool plain = std::all_of(name.begin(), name.end(), [](unsigned char c) {
            return std::islower(c) || std::isdigit(c) || c == '.';
        });
        EXPECT_TRUE(plain && name.find('.') != std::string::npos) << name;
    }
}

// Formatted texts go to printf with one int; a stray conversion there reads garbage. The
// others are shown as they stand, where "%%" would show up doubled. The board's message
// (dialog/stage_select) is formatted too but names no number: the board is also reached with no
// stage (0), and "photo 0" reads as a fault.
TEST(SettingsFile, EveryTextIsDrawableAndPrintfSafe) {
    // The texts formatted with numbers, and how many each takes.
    const std::map<std::string, size_t> formatted = {
        {"dialog/share_foot_text", 1}, {"dialog/use_key", 2},    {"dialog/key_shortage", 1},
        {"dialog/board_count", 1},     {"dialog/play_photo", 1},
    };
    std::set<std::string> seenFormatted;
    forEachText(Value(loaded().map), "", [&](const std::string& path, const std::string& text) {
        SCOPED_TRACE(path);
        bool ok = true;
        const std::u16string chars = utf8ToUtf16(text, &ok);
        EXPECT_TRUE(ok) << "not valid UTF-8";
        for (char16_t c : chars) {
            EXPECT_TRUE(fontHas(c))
                << "U+" << std::hex << static_cast<int>(c) << " is not in the game font";
        }
        // A plist string takes its line breaks as they are; a typed backslash-n stays on screen.
        EXPECT_EQ(text.find("\\n"), std::string::npos) << "write a real line break";
        const size_t percents = std::count(text.begin(), text.end(), '%');
        if (formatted.count(path)) {
            seenFormatted.insert(path);
            EXPECT_EQ(percents, formatted.at(path)) << text;
            EXPECT_NE(text.find("%d"), std::string::npos) << text;
        } else {
            EXPECT_EQ(percents, 0u) << text;
        }
    });
    EXPECT_EQ(seenFormatted.size(), formatted.size());
}

// Door k's price; the shop draws it as a single digit, so two digits would overlap.
TEST(SettingsFile, DoorPricesRiseOneDigitEach) {
    int previous = 0;
    for (int door = 1; door <= 4; ++door) {
        const std::string path = "door/" + std::to_string(door) + "/need";
        ASSERT_TRUE(isKind(path, Value::Type::INTEGER));
        const int need = at(path)->asInt();
        EXPECT_GT(need, previous) << path;
        EXPECT_LT(need, 10) << path;
        previous = need;
    }
}

// Each tutorial must reach a line marked finished, or it never lets go of the screen; every
// cue must name a sound the catalogue has; every text must fit the box.
TEST(SettingsFile, TutorialsPlayToTheirEnd) {
    const std::set<int> effects = {20, 21, 24, 26, 27, 29, 30, 34, 35, 36, 37, 38, 39};
    const std::set<int> music = {1, 2, 3};
    const std::set<std::string> effectKeys = {"playSeId", "playSeId2", "playLoopSeId", "stopSeId"};
    const std::set<std::string> otherKeys = {"contents", "navi", "playBgmId", "stopBgm",
                                             "finished"};
    constexpr size_t kBoxColumns = 26;
    constexpr size_t kBoxRows = 3;

    for (int n = 1; n <= 11; ++n) {
        const std::string scenarioPath = "scenario/" + std::to_string(n);
        SCOPED_TRACE(scenarioPath);
        ASSERT_TRUE(isKind(scenarioPath, Value::Type::MAP));
        const ValueMap& lines = at(scenarioPath)->asValueMap();
        ASSERT_FALSE(lines.empty());

        // Playback asks for "1", "2", ... in turn (a gap shows an empty box), so the keys must
        // be exactly 1 to the number of lines.
        for (size_t i = 1; i <= lines.size(); ++i) {
            const std::string linePath = scenarioPath + "/" + std::to_string(i);
            SCOPED_TRACE(linePath);
            const ::testing::AssertionResult isLine = isKind(linePath, Value::Type::MAP);
            EXPECT_TRUE(isLine);
            if (!isLine)
                continue;
            const ValueMap& line = at(linePath)->asValueMap();
            for (const auto& [key, value] : line) {
                EXPECT_TRUE(effectKeys.count(key) || otherKeys.count(key))
                    << "\"" << key << "\" is not a scenario key; playback would ignore it";
                if (effectKeys.count(key)) {
                    EXPECT_TRUE(isKind(linePath + "/" + key, Value::Type::INTEGER));
                    EXPECT_TRUE(effects.count(value.asInt())) << key << " " << value.asInt();
                }
            }
            if (const Value* id = at(linePath + "/playBgmId")) {
                EXPECT_TRUE(isKind(linePath + "/playBgmId", Value::Type::INTEGER));
                EXPECT_TRUE(music.count(id->asInt())) << "playBgmId " << id->asInt();
            }
            if (line.count("navi")) {
                EXPECT_TRUE(isKind(linePath + "/navi/position", Value::Type::INTEGER));
                if (const Value* position = at(linePath + "/navi/position")) {
                    EXPECT_TRUE(position->asInt() == 1 || position->asInt() == 2)
                        << "navi position " << position->asInt();
                }
            }
            const bool last = i == lines.size();
            if (last) {
                EXPECT_TRUE(isKind(linePath + "/finished", Value::Type::BOOLEAN));
                EXPECT_TRUE(line.count("finished") && line.at("finished").asBool());
            } else {
                EXPECT_EQ(line.count("finished"), 0u) << "only the last line may finish";
            }
            if (line.count("contents")) {
                EXPECT_TRUE(isKind(linePath + "/contents", Value::Type::STRING));
                std::istringstream rows(line.at("contents").asString());
                std::string row;
                size_t count = 0;
                while (std::getline(rows, row)) {
                    ++count;
                    EXPECT_LE(utf8ToUtf16(row).size(), kBoxColumns) << "too wide: " << row;
                }
                EXPECT_LE(count, kBoxRows) << "too many rows";
            }
        }
    }
}

}  // namespace
}  // namespace eng
