// Button looks, read back from the recorded draw commands: which picture shows in each state
// (normal, held, disabled, not bright, with and without the optional images), the size rules,
// and the title on a bitmap font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"

namespace eng::ui {
namespace {

// Puts a button into a scene, brings it into some state, renders a frame and compares the recorded
// draw commands with the expected picture, colour and bounds. The fixture's two helpers meet in
// the node name "btn": one gives it to the button, the other finds the button's commands by it.
// State has to be changed before the drawing helper is called, since that is what runs the frame.
constexpr Vec2 kCentre{320, 568};
constexpr Color4B kWhite{255, 255, 255, 255};
// Dimming takes the colour channels of white from 255 to 128 and leaves alpha at 255.
constexpr Color4B kDimmed{128, 128, 128, 255};

class ButtonTest : public uitest::UiTest {
protected:
    // An empty name stands for a button without that optional image.
    ButtonPtr addButton(const std::string& pressed, const std::string& disabled) {
        ButtonPtr button =
            Button::create("btn_normal.png", pressed, disabled, Widget::TextureResType::PLIST);
        button->setName("btn");
        button->setPosition(kCentre);
        scene->addChild(button);
        return button;
    }

    // The one picture the button drew this frame.
    DrawCommand drawn() {
        frame();
        std::vector<const DrawCommand*> commands = renderer.commandsOf("btn");
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        // With no command at all a default one is returned, so the caller's comparisons still run.
        EXPECT_EQ(commands.size(), 1u);
        return commands.empty() ? DrawCommand() : *commands.front();
    }
};

TEST_F(ButtonTest, ShowsThePictureOfItsState) {
    enum Setup { Idle, Held, Disabled, NotBright };
    struct Case {
        const char* what;
        bool withPressed;
        bool withDisabled;
        Setup setup;
        Rect rect;
        Color4B color;
    };
    // A missing image falls back to the normal one in two ways: held stays at full colour, while
    // disabled is dimmed. A disabled button with its own image is not dimmed.
    const Case cases[] = {
        {"idle", true, true, Idle, uitest::kNormalRect, kWhite},
        {"held", true, true, Held, uitest::kPressedRect, kWhite},
        {"held, no pressed image", false, true, Held, uitest::kNormalRect, kWhite},
        {"disabled", true, true, Disabled, uitest::kDisabledRect, kWhite},
        {"disabled, no disabled image", true, false, Disabled, uitest::kNormalRect, kDimmed},
        {"not bright", true, true, NotBright, uitest::kNormalRect, kDimmed},
    };
    for (const Case& c : cases) {
        ButtonPtr button = addButton(c.withPressed ? "btn_pressed.png" : "",
                                     c.withDisabled ? "btn_disabled.png" : "");
        switch (c.setup) {
            case Idle:
                break;
            case Held:
                // The touch stays down while the frame is drawn and is let go only after the
                // checks.
                down(kCentre);
                break;
            case Disabled:
                button->setEnabled(false);
                break;
            case NotBright:
                button->setBright(false);
                break;
        }
        DrawCommand command = drawn();
        EXPECT_EQ(command.textureRect, c.rect) << c.what;
        EXPECT_EQ(command.color, c.color) << c.what;
        // Letting go must bring the normal picture back, and it also ends the touch before the
        // button is removed.
        if (c.setup == Held) {
            up(kCentre);
            EXPECT_EQ(drawn().textureRect, uitest::kNormalRect) << c.what << ", released";
        }
        // The next button has the same name, so leaving this one in the scene would give two
        // commands for "btn".
        button->removeFromParent();
    }
}

TEST_F(ButtonTest, DimmingMultipliesTheButtonsOwnColourAndOpacity) {
    ButtonPtr button = addButton("", "");
    button->setColor(Color3B{200, 100, 50});
    button->setOpacity(128);
    button->setBright(false);
    // The channels are halved, 200, 100, 50 to 100, 50, 25, while the opacity of 128 passes
    // through unchanged.
    EXPECT_EQ(drawn().color, (Color4B{100, 50, 25, 128}));
}

TEST_F(ButtonTest, SizeFollowsTheNormalImageUnlessSetAndImagesStayCentred) {
    ButtonPtr button = addButton("", "");
    EXPECT_EQ(button->getContentSize(), Size(2, 2));
    // A 2x2 picture centred on (320, 568) starts one unit before it on both axes, at (319, 567).
    EXPECT_EQ(RecordingRenderer::boundsOf(drawn()), Rect(319, 567, 2, 2));

    // A set size is the touch area: the picture keeps its size, centred, and a new normal
    // image no longer resizes the button.
    button->setContentSize(Size(100, 40));
    button->loadTextureNormal("icon.png", Widget::TextureResType::PLIST);
    EXPECT_EQ(button->getContentSize(), Size(100, 40));
    // The new picture is 4x2, so it starts at 320 - 2 = 318 and 568 - 1 = 567, whatever the size
    // of the button.
    EXPECT_EQ(RecordingRenderer::boundsOf(drawn()), Rect(318, 567, 4, 2));
    // Half of 100x40 away from the centre is a corner of the touch area, far outside the small
    // picture, and the edge itself must count as a hit.
    EXPECT_TRUE(button->hitTest(Vec2(kCentre.x - 50, kCentre.y + 20)));
}

TEST_F(ButtonTest, LoadsAPlainImageFile) {
    ButtonPtr button = Button::create("ui.png");
    button->setName("btn");
    scene->addChild(button);
    EXPECT_EQ(button->getContentSize(), Size(8, 4));
    EXPECT_EQ(drawn().textureRect, Rect(0, 0, 8, 4));
}

TEST_F(ButtonTest, TitleIsCentredAboveThePictureInItsOwnColour) {
    ButtonPtr button = addButton("", "");
    button->setContentSize(Size(100, 40));
    // The label does not exist until the title is used, so callers have to expect null here.
    EXPECT_EQ(button->getTitleLabel(), nullptr);
    button->setTitleFntFile("fonts/tiny.fnt");
    button->setTitleText("AB");
    button->setTitleColor(Color3B{255, 0, 0});
    ASSERT_NE(button->getTitleLabel(), nullptr);
    EXPECT_EQ(button->getTitleText(), "AB");
    frame();

    const auto& commands = renderer.commands();
    // Stops the test on a wrong count, because the lines below index into the list. The order
    // matters too: the letters come after the picture and so lie above it.
    ASSERT_EQ(commands.size(), 3u) << "the picture, then one command per letter";
    EXPECT_EQ(commands[0].node, button.get());
    // Larger than any position on the screen, so the first letter's left edge replaces it.
    float minX = 1e9f;
    for (size_t i = 1; i < commands.size(); ++i) {
        EXPECT_EQ(commands[i].node->getParent(), button->getTitleLabel());
        EXPECT_EQ(commands[i].color, (Color4B{255, 0, 0, 255}));
        Rect bounds = RecordingRenderer::boundsOf(commands[i]);
        minX = std::min(minX, bounds.minX());
    }
    // The label's box is centred on the button, so its first letter starts half a width left.
    const Size title = button->getTitleLabel()->getContentSize();
    // With a width of zero the comparison below would only test the centre itself.
    EXPECT_GT(title.width, 0);
    EXPECT_FLOAT_EQ(minX, kCentre.x - title.width / 2);
}

}  // namespace
}  // namespace eng::ui
