// Helper::find<T>: typed lookup by name over a screen's tree, with one log line for a name that
// is missing or belongs to something of another type.
#include "engine/ui/Helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "support/EngineReset.h"

namespace eng::ui {
namespace {

// Builds a small tree of named nodes and checks which of them Helper::find returns and what it
// logs when it returns null. The function template makes a node of the wanted type, hangs it under
// a parent and hands back a typed pointer; the fixture keeps most of these, so results are
// compared by address. The engine is reset before the tree is built and again after it is
// released.
template <class T>
std::shared_ptr<T> named(Node* parent, const std::string& name, int z = 0) {
    auto node = std::make_shared<T>();
    node->setName(name);
    parent->addChild(node, z);
    return node;
}

// title_screen (Layout)
//   back (ImageView, z -1, added last: still walked first)
//   box (plain Node)
//     btnPlay (Button)
//     twin (plain Node)
//   btnX (plain Widget)
//   twin (Button)
class HelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::resetEngine();
        root = Layout::create();
        root->setName("title_screen");
        box = named<Node>(root.get(), "box");
        play = named<Button>(box.get(), "btnPlay");
        // Shares its name with a Button added to the root later. As this one is a plain node in an
        // earlier branch, a search for any Node must stop here, while a search for a Button must
        // go on to the other.
        innerTwin = named<Node>(box.get(), "twin");
        // Not kept in a member, since every search for this name is expected to fail.
        named<Widget>(root.get(), "btnX");
        outerTwin = named<Button>(root.get(), "twin");
        // The negative z makes it come first in the walk although it is added last, so it must be
        // found among children that are not in the order of adding.
        back = named<ImageView>(root.get(), "back", -1);
    }
    void TearDown() override {
        // Lets go of the root before the engine is reset; the other members hold their nodes until
        // the fixture itself is destroyed.
        root.reset();
        eng::test::resetEngine();
    }

    LayoutPtr root;
    NodePtr box, innerTwin;
    ButtonPtr play, outerTwin;
    ImageViewPtr back;
};

TEST_F(HelperTest, FindReturnsTheFirstNodeOfTheNameAndTypeOrLogsWhy) {
    struct Case {
        const char* what;
        // A function and not a result, so that the search runs inside the loop, once its log
        // capture exists.
        std::function<Node*()> find;
        Node* expected;
        const char* line;  // the one log line, or nullptr for none
    };
    // The failing rows separate two reasons: no node of that name under the given root, or a node
    // of that name with the wrong type. "btnX" gives the first when searched from "box" and the
    // second from the root.
    const std::vector<Case> cases = {
        {"a button under a plain node", [&] { return Helper::find<Button>(root.get(), "btnPlay"); },
         play.get(), nullptr},
        {"as any widget", [&] { return Helper::find<Widget>(root.get(), "btnPlay"); }, play.get(),
         nullptr},
        {"the root itself", [&] { return Helper::find<Layout>(root.get(), "title_screen"); },
         root.get(), nullptr},
        {"a plain node", [&] { return Helper::find<Node>(root.get(), "box"); }, box.get(), nullptr},
        {"a child with negative z", [&] { return Helper::find<ImageView>(root.get(), "back"); },
         back.get(), nullptr},
        {"depth first: the plain twin in the first branch",
         [&] { return Helper::find<Node>(root.get(), "twin"); }, innerTwin.get(), nullptr},
        {"a twin of another type is passed over",
         [&] { return Helper::find<Button>(root.get(), "twin"); }, outerTwin.get(), nullptr},
        {"from a plain-node root", [&] { return Helper::find<Button>(box.get(), "btnPlay"); },
         play.get(), nullptr},
        {"missing", [&] { return Helper::find<Button>(root.get(), "btnShop"); }, nullptr,
         "ui: no 'btnShop' under 'title_screen'"},
        {"not under that root", [&] { return Helper::find<Button>(box.get(), "btnX"); }, nullptr,
         "ui: no 'btnX' under 'box'"},
        {"of another type", [&] { return Helper::find<Button>(root.get(), "btnX"); }, nullptr,
         "ui: 'btnX' under 'title_screen' is not a Button"},
        {"a plain node is no widget", [&] { return Helper::find<Widget>(root.get(), "box"); },
         nullptr, "ui: 'box' under 'title_screen' is not a Widget"},
        {"null root", [] { return Helper::find<Button>(nullptr, "btnPlay"); }, nullptr,
         "ui: no 'btnPlay' under a null root"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row keeps one search's line out of the next row's comparison.
        LogCapture cap;
        EXPECT_EQ(c.find(), c.expected) << c.what;
        std::vector<std::string> expectedLines;
        if (c.line != nullptr) {
            expectedLines.push_back(c.line);
        }
        // Compares the whole list, so a second line fails as surely as a wrong text, and a row
        // without a line demands silence.
        EXPECT_EQ(cap.lines(), expectedLines) << c.what;
    }
}

}  // namespace
}  // namespace eng::ui
