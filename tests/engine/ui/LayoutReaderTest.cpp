// Layout files: a screen using every field comes out exactly as written, names are found at any
// depth, and broken input (malformed JSON, unknown types, missing pictures, wrong kinds of
// values, absurd nesting) costs one log line each and never the rest of the tree.
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"

namespace eng::ui {
namespace {

// Feeds layout JSON, from fixture files or inline strings, to LayoutReader and compares the widget
// tree and the captured log lines with what the input deserves. Where a log is checked, LogCapture
// is created before the read, so that it sees what the read reports. Tests of broken input pair a
// line count with a look at the tree, because a reader that logs well but drops siblings would
// still be wrong. The tree belongs to the WidgetPtr that the reader returns, and the raw pointers
// found by name are valid only while that pointer lives.
class LayoutReaderTest : public uitest::UiTest {
protected:
    // Null means either that no widget has the name or that the one found is of another type, as
    // dynamic_cast folds both into one result. The expectation here does not stop the test, so
    // callers assert on the result before they use it.
    template <class T>
    T* find(Widget* root, const std::string& name) {
        auto* widget = dynamic_cast<T*>(Helper::seekWidgetByName(root, name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(LayoutReaderTest, ScreenWithEveryFieldIsBuiltAsWritten) {
    LogCapture cap;
    WidgetPtr root = LayoutReader::widgetFromJsonFile("screen.json");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(cap.lines().empty()) << cap.lines().front();

    ASSERT_NE(dynamic_cast<Layout*>(root.get()), nullptr);
    EXPECT_EQ(root->getName(), "title_screen");
    EXPECT_EQ(root->getContentSize(), Size(640, 1136)) << "a root panel covers the design size";
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));

    auto* panel = find<Layout>(root.get(), "panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTag(), 7);
    EXPECT_EQ(panel->getPosition(), Vec2(20, 100));
    EXPECT_EQ(panel->getContentSize(), Size(600, 400));
    EXPECT_EQ(panel->getLocalZOrder(), 2);
    EXPECT_EQ(panel->getOpacity(), 200);
    EXPECT_EQ(panel->getColor(), (Color3B{250, 240, 230}));
    EXPECT_TRUE(panel->isCascadeOpacityEnabled());
    EXPECT_TRUE(panel->isCascadeColorEnabled());
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_FALSE(panel->isSwallowTouches());
    EXPECT_EQ(panel->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getBackGroundColor(), (Color3B{0, 0, 0}));
    // The background has an alpha of its own, 160, apart from the 200 that the panel has as its
    // node opacity.
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 160);

    auto* play = find<Button>(root.get(), "play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getPosition(), Vec2(300, 200));
    EXPECT_EQ(play->getAnchorPoint(), Vec2(0.5f, 0.5f)) << "widgets default to their centre";
    EXPECT_EQ(play->getScaleX(), 2);
    EXPECT_EQ(play->getScaleY(), 3);
    EXPECT_EQ(play->getRotation(), 15);
    // Content size is measured before scaling, so it stays 2 x 2 although the button is scaled by
    // 2 and 3.
    EXPECT_EQ(play->getContentSize(), Size(2, 2)) << "the normal image's size";
    EXPECT_TRUE(play->isTouchEnabled());
    EXPECT_EQ(play->getTitleText(), "AB");
    EXPECT_EQ(play->getTitleColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(play->getTitleFontScale(), 2);
    ASSERT_NE(play->getTitleLabel(), nullptr);
    EXPECT_EQ(play->getTitleLabel()->getBMFontFilePath(), "fonts/tiny.fnt");

    auto* locked = find<Button>(root.get(), "locked");
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->getContentSize(), Size(80, 60));
    EXPECT_FALSE(locked->isVisible());
    EXPECT_FALSE(locked->isEnabled());
    EXPECT_FALSE(locked->isBright());

    auto* photo = find<ImageView>(root.get(), "photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getImageName(), "icon.png");
    // Size and scale are kept apart: 40 x 20 is read back unchanged although both scales are 0.5.
    EXPECT_EQ(photo->getContentSize(), Size(40, 20));
    EXPECT_EQ(photo->getScaleX(), 0.5f);
    EXPECT_EQ(photo->getScaleY(), 0.5f);

    auto* score = find<Text>(root.get(), "score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_EQ(score->getLocalZOrder(), -1);
    EXPECT_TRUE(score->isTouchEnabled());
    EXPECT_EQ(score->getString(), "AB AB");
    EXPECT_EQ(score->getFntFile(), "fonts/tiny.fnt");
    EXPECT_EQ(score->getTextHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_FLOAT_EQ(score->getMaxLineWidth(), 20);
    EXPECT_FLOAT_EQ(score->getLineHeight(), 12);
    EXPECT_EQ(score->getTextColor(), (Color3B{0, 255, 0}));
    EXPECT_EQ(score->getFontScale(), 2);
    // "AB AB" does not fit the line width of 20 and wraps into two lines. The line height of 12
    // then gives 2 x 12 = 24.
    EXPECT_EQ(score->getContentSize(), Size(20, 24)) << "two lines of 12 in a width of 20";
}

TEST_F(LayoutReaderTest, NamesAreFoundDepthFirstAtAnyDepthButGetChildByNameLooksOneLevel) {
    WidgetPtr root = LayoutReader::widgetFromJsonFile("screen.json");
    // The search starts with the widget it is given, so the root can find itself.
    EXPECT_EQ(Helper::seekWidgetByName(root.get(), "title_screen"), root.get());
    EXPECT_NE(Helper::seekWidgetByName(root.get(), "score"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByName(root.get(), "nobody"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByName(nullptr, "score"), nullptr);
    EXPECT_NE(root->getChildByName("panel"), nullptr);
    // "score" exists, as the seek above proves, but it is not a direct child of the root.
    EXPECT_EQ(root->getChildByName("score"), nullptr);

    // Depth first: a deep "twin" in the first branch wins over a shallow one later on.
    WidgetPtr tree = LayoutReader::widgetFromJsonString(R"({"root": {"children": [
        {"name": "a", "children": [{"name": "twin", "tag": 1}]},
        {"name": "twin", "tag": 2}]}})",
                                                        "twins.json");
    ASSERT_NE(Helper::seekWidgetByName(tree.get(), "twin"), nullptr);
    // Tag 1 sits two levels down under "a" and tag 2 one level down. A search level by level would
    // return 2 here.
    EXPECT_EQ(Helper::seekWidgetByName(tree.get(), "twin")->getTag(), 1);
}

TEST_F(LayoutReaderTest, MalformedOrMissingFileGivesOneLineAndAnEmptyLayout) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The cases fail at different stages. "cut short" lacks both closing braces, "junk after the
    // object" is complete JSON followed by more text, and the last three parse but hold no usable
    // root object.
    const Case cases[] = {
        {"empty", ""},
        {"cut short", R"({"root": {"name": "x")"},
        {"junk after the object", R"({"root": {}} and more)"},
        {"not an object", "[1, 2]"},
        {"no root", R"({"version": 1})"},
        {"root of the wrong kind", R"({"root": "panel"})"},
    };
    for (const Case& c : cases) {
        LogCapture cap;
        // The second argument names the source for the log; the text itself comes from the string.
        WidgetPtr root = LayoutReader::widgetFromJsonString(c.text, "bad.json");
        // A dynamic_cast of null is null, so this one check covers both a missing result and a
        // wrong type. It must be fatal because the next line dereferences root.
        ASSERT_NE(dynamic_cast<Layout*>(root.get()), nullptr) << c.what;
        EXPECT_EQ(root->getChildrenCount(), 0u) << c.what;
        ASSERT_EQ(cap.lines().size(), 1u) << c.what;
        EXPECT_TRUE(cap.contains("bad.json")) << c.what;
    }

    // The same contract through the file entry point: a file that fails to parse and one that
    // cannot be found both end in an empty Layout and a line naming the file.
    for (const char* file : {"broken.json", "missing.json"}) {
        LogCapture cap;
        WidgetPtr root = LayoutReader::widgetFromJsonFile(file);
        ASSERT_NE(dynamic_cast<Layout*>(root.get()), nullptr) << file;
        EXPECT_EQ(root->getChildrenCount(), 0u) << file;
        ASSERT_EQ(cap.lines().size(), 1u) << file;
        EXPECT_TRUE(cap.contains(file)) << file;
    }
}

TEST_F(LayoutReaderTest, ParseErrorSaysWhere) {
    LogCapture cap;
    LayoutReader::widgetFromJsonFile("broken.json");
    EXPECT_TRUE(cap.contains("line 4")) << cap.lines().front();
}

TEST_F(LayoutReaderTest, UnknownTypeAndMissingPicturesCostOneLineEachAndTheRestBuilds) {
    LogCapture cap;
    WidgetPtr root = LayoutReader::widgetFromJsonFile("partial.json");
    // The total is checked as well as the lines per widget below, so an extra message about
    // anything else in the file fails the test too.
    EXPECT_EQ(cap.lines().size(), 3u);
    struct Line {
        const char* widget;
        const char* mentions;
    };
    // The quotes are part of the search text, so a name counts only where the message puts it in
    // quotes.
    for (const Line& l : {Line{"'volume'", "Slider"}, Line{"'broken'", "no_such.png"},
                          Line{"'gone'", "no_such.png"}}) {
        EXPECT_EQ(cap.count(l.widget), 1u) << l.widget;
        // File name and cause are looked for in the very line that names the widget. Checking the
        // whole log would let one widget's cause stand in for another's.
        for (const std::string& line : cap.lines()) {
            if (line.find(l.widget) != std::string::npos) {
                EXPECT_NE(line.find("partial.json"), std::string::npos) << line;
                EXPECT_NE(line.find(l.mentions), std::string::npos) << line;
            }
        }
    }

    auto* volume = dynamic_cast<Layout*>(Helper::seekWidgetByName(root.get(), "volume"));
    ASSERT_NE(volume, nullptr) << "an unknown type is built as a Layout";
    EXPECT_NE(volume->getChildByName<Button>("knob"), nullptr) << "its children survive";
    auto* broken = dynamic_cast<Button*>(Helper::seekWidgetByName(root.get(), "broken"));
    ASSERT_NE(broken, nullptr);
    // With no picture to take a size from, the button stays in the tree at zero size.
    EXPECT_EQ(broken->getContentSize(), Size(0, 0));
    EXPECT_NE(Helper::seekWidgetByName(root.get(), "gone"), nullptr);
    EXPECT_NE(Helper::seekWidgetByName(root.get(), "after"), nullptr);
}

TEST_F(LayoutReaderTest, WrongKindsOfValueAreLoggedAndLeaveTheDefault) {
    struct Case {
        const char* member;  // inside the root widget
        const char* logMentions;
        // A plain function pointer, so the lambdas in the table must not capture anything; what
        // they need comes in through root.
        bool (*keptDefault)(Widget& root);
    };
    // A value can be of the right kind and still be refused: 300 is beyond the opacity limit of
    // 255, and 1e20 does not fit an int tag. A pair is refused as a whole, so [-5, 5] leaves the
    // root at 640 x 1136 and does not keep the valid 5. A misspelt key is reported as well, and an
    // unknown background type falls back to SOLID, not NONE.
    const Case cases[] = {
        {R"("opacity": "high")", "opacity", [](Widget& w) { return w.getOpacity() == 255; }},
        {R"("opacity": 300)", "opacity", [](Widget& w) { return w.getOpacity() == 255; }},
        {R"("position": [1])", "position", [](Widget& w) { return w.getPosition() == Vec2(); }},
        {R"("size": [-5, 5])", "size",
         [](Widget& w) { return w.getContentSize() == Size(640, 1136); }},
        {R"("visible": 1)", "visible", [](Widget& w) { return w.isVisible(); }},
        {R"("scale": "big")", "scale", [](Widget& w) { return w.getScaleX() == 1; }},
        {R"("color": [1, 2])", "color", [](Widget& w) { return w.getColor() == Color3B{}; }},
        {R"("tag": 1e20)", "tag", [](Widget& w) { return w.getTag() == Node::INVALID_TAG; }},
        {R"("name": 42)", "name", [](Widget& w) { return w.getName().empty(); }},
        {R"("children": {"name": "x"})", "children",
         [](Widget& w) { return w.getChildrenCount() == 0; }},
        {R"("children": [3])", "child #0", [](Widget& w) { return w.getChildrenCount() == 0; }},
        {R"("positon": [1, 2])", "positon", [](Widget& w) { return w.getPosition() == Vec2(); }},
        {R"("background": {"type": "gradient"})", "gradient",
         [](Widget& w) {
             // The cast needs no check because the JSON gives the root no type, and such a root is
             // built as a Layout.
             return static_cast<Layout&>(w).getBackGroundColorType() ==
                    Layout::BackGroundColorType::SOLID;
         }},
    };
    for (const Case& c : cases) {
        LogCapture cap;
        // Wraps the member in a root object: "opacity": 300 becomes {"root": {"opacity": 300}}.
        std::string text = std::string(R"({"root": {)") + c.member + "}}";
        WidgetPtr root = LayoutReader::widgetFromJsonString(text, "kinds.json");
        // Exactly one line: none would hide the mistake, and two would mean that it was reported
        // twice.
        EXPECT_EQ(cap.lines().size(), 1u) << c.member;
        EXPECT_TRUE(cap.contains(c.logMentions)) << c.member;
        EXPECT_TRUE(cap.contains("kinds.json")) << c.member;
        EXPECT_TRUE(c.keptDefault(*root)) << c.member;
    }
}

TEST_F(LayoutReaderTest, NestingBeyondTheLimitIsCutWithOneLine) {
    std::string text = R"({"root": )";
    // Going well past the limit, not just one level, shows that the cut is reported once and not
    // again for the levels below it.
    const int levels = LayoutReader::kMaxDepth + 20;
    for (int i = 0; i < levels; ++i) {
        text += R"({"children": [)";
    }
    // The innermost widget. With it the text nests levels + 1 widgets, and the loop below closes
    // one array and one object for each level opened above.
    text += "{}";
    for (int i = 0; i < levels; ++i) {
        text += "]}";
    }
    text += "}";

    LogCapture cap;
    WidgetPtr root = LayoutReader::widgetFromJsonString(text, "deep.json");
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_TRUE(cap.contains("deeper than"));
    int depth = 0;
    // Follows the first child down and counts the steps. The root is depth 0, so a tree cut at the
    // limit has kMaxDepth levels beneath it.
    for (Node* n = root.get(); !n->getChildren().empty(); n = n->getChildren().front().get()) {
        ++depth;
    }
    EXPECT_EQ(depth, LayoutReader::kMaxDepth);
}

}  // namespace
}  // namespace eng::ui
