// What widgets other than buttons draw: the panel background and its alpha rule, image views and
// their stretching, and the text widget, whose letters must show the widget's own colour and
// opacity exactly once whether or not it cascades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace eng::ui {
namespace {

// Builds widgets in the fixture's scene, runs a frame and inspects the commands that
// RecordingRenderer collected, looked up by node name where a widget has one. A change to a widget
// shows in the commands only after the next frame(), so the drawing tests call it again before
// they look. Sizes are read straight from the widgets and need no frame.
class WidgetDrawTest : public uitest::UiTest {};

TEST_F(WidgetDrawTest, SolidBackgroundIsOneQuadUnderEveryChild) {
    auto panel = Layout::create();
    panel->setName("panel");
    panel->setPosition(10, 20);
    panel->setContentSize(Size(100, 50));
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B{10, 20, 30});
    panel->setBackGroundColorOpacity(128);
    panel->setOpacity(128);
    auto behind = Sprite::createWithSpriteFrameName("icon.png");
    behind->setName("behind");
    // Order -1 would normally put a child behind its parent's own drawing. The background must
    // still come first, or it would cover the child.
    panel->addChild(behind, -1);
    scene->addChild(panel);
    frame();

    EXPECT_EQ(renderer.nodeNames(), (std::vector<std::string>{"panel", "behind"}));
    const DrawCommand* background = renderer.firstOf("panel");
    ASSERT_NE(background, nullptr);
    // A plain colour fill carries no texture.
    EXPECT_EQ(background->texture, nullptr);
    // The panel's opacity multiplies the background's: 128 x 128 / 255 is 64.25, stored as 64.
    EXPECT_EQ(background->color, (Color4B{10, 20, 30, 64})) << "alpha 128 x 128 / 255";
    EXPECT_EQ(RecordingRenderer::boundsOf(*background), Rect(10, 20, 100, 50));

    struct Case {
        const char* what;
        Layout::BackGroundColorType type;
        uint8_t opacity;
    };
    // Two separate ways to draw nothing: no background type at all, and a solid one whose alpha is
    // 0. Neither may leave an invisible quad among the commands.
    const Case silent[] = {
        {"no background", Layout::BackGroundColorType::NONE, 255},
        {"transparent background", Layout::BackGroundColorType::SOLID, 0},
    };
    for (const Case& c : silent) {
        panel->setBackGroundColorType(c.type);
        panel->setBackGroundColorOpacity(c.opacity);
        frame();
        EXPECT_EQ(renderer.firstOf("panel"), nullptr) << c.what;
    }
}

TEST_F(WidgetDrawTest, ImageViewTakesThePictureSizeOrStretchesItToASetSize) {
    ImageViewPtr view = ImageView::create("icon.png", Widget::TextureResType::PLIST);
    view->setName("view");
    view->setAnchorPoint(Vec2(0, 0));
    scene->addChild(view);
    EXPECT_TRUE(view->hasImage());
    EXPECT_EQ(view->getContentSize(), Size(4, 2));
    frame();
    ASSERT_NE(renderer.firstOf("view"), nullptr);
    EXPECT_EQ(renderer.firstOf("view")->textureRect, uitest::kIconRect);

    // From here on the size is fixed by hand, so the next picture is stretched to it and does not
    // replace it with its own size.
    view->setContentSize(Size(40, 20));
    view->loadTexture("ui.png");  // a plain file, stretched to the size that was set
    frame();
    ASSERT_NE(renderer.firstOf("view"), nullptr);
    // A plain file uses the whole 8 x 4 texture, where the sheet frame used a 4 x 2 part of it.
    EXPECT_EQ(renderer.firstOf("view")->textureRect, Rect(0, 0, 8, 4));
    EXPECT_EQ(RecordingRenderer::boundsOf(*renderer.firstOf("view")), Rect(0, 0, 40, 20));

    // An empty name drops the picture, and the view then draws nothing although its set size
    // remains.
    view->loadTexture("");
    frame();
    EXPECT_FALSE(view->hasImage());
    EXPECT_EQ(renderer.firstOf("view"), nullptr);
}

TEST_F(WidgetDrawTest, WidgetPicturesFadeWithACascadingParent) {
    auto panel = Layout::create();
    panel->setCascadeOpacityEnabled(true);
    panel->setOpacity(128);
    ButtonPtr button = Button::create("btn_normal.png", "", "", Widget::TextureResType::PLIST);
    button->setName("btn");
    panel->addChild(button);
    scene->addChild(panel);
    frame();
    ASSERT_NE(renderer.firstOf("btn"), nullptr);
    // The button's own opacity was never touched, so the 128 can only come from the panel.
    EXPECT_EQ(renderer.firstOf("btn")->color.a, 128);
}

TEST_F(WidgetDrawTest, TextShowsItsColourAndOpacityOnceWithOrWithoutCascade) {
    TextPtr text = Text::create("AB", "fonts/tiny.fnt");
    scene->addChild(text);
    text->setColor(Color3B{255, 128, 0});
    text->setTextColor(Color3B{255, 255, 0});
    text->setOpacity(128);
    // Both settings run on the same widget, so switching cascade on must not add a second tint to
    // the one already shown.
    for (bool cascade : {false, true}) {
        text->setCascadeOpacityEnabled(cascade);
        text->setCascadeColorEnabled(cascade);
        frame();
        ASSERT_EQ(renderer.commands().size(), 2u) << "one command per letter";
        for (const DrawCommand& letter : renderer.commands()) {
            // Widget and text colour multiply per channel: green is 128 x 255 / 255 = 128.
            // Applying the widget's opacity twice would give 128 x 128 / 255, an alpha of 64.
            EXPECT_EQ(letter.color, (Color4B{255, 128, 0, 128})) << "cascade " << cascade;
        }
    }
}

TEST_F(WidgetDrawTest, TextSizeFollowsItsLabelAndFontScale) {
    TextPtr text = Text::create("AB", "fonts/tiny.fnt");
    const Size label = text->getLabel()->getContentSize();
    ASSERT_GT(label.width, 0);
    EXPECT_EQ(text->getContentSize(), label);

    text->setFontScale(0.5f);
    // The font scale changes the widget's size but is not part of the label's own, so half the
    // scale halves both sides.
    EXPECT_EQ(text->getContentSize(), Size(label.width / 2, label.height / 2));

    // Widths are in the widget's units: 5 units at scale 0.5 wraps at 10 font pixels, so
    // "AB AB" breaks after the first word.
    text->setMaxLineWidth(5);
    text->setString("AB AB");
    EXPECT_EQ(text->getLabel()->getLineCount(), 2);
    // The widget is as wide as the limit, not as wide as the longest wrapped line.
    EXPECT_FLOAT_EQ(text->getContentSize().width, 5);
}

}  // namespace
}  // namespace eng::ui
