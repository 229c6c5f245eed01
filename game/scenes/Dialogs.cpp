/*
 * Builds message dialogs from one layout and fades them in and out. A plain or notice dialog goes
 * through build and present, which makes it the current dialog that showDialog and hideDialog act
 * on. Modal dialogs and those from presentOwn stay outside that slot and are closed through their
 * own root. The handles are weak: the scene's layer owns the widgets, and a handle empties once
 * its dialog is destroyed.
 */
#include "game/scenes/Dialogs.h"

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/audio/Sounds.h"
#include "game/layout/Screen.h"
#include "game/scenes/Tap.h"
#include "game/story/FontLabel.h"

namespace {

// An empty name means the answer has nobody to tell.
void post(const std::string& name) {
    if (!name.empty()) {
        eng::NotificationCenter::getInstance()->postNotification(name);
    }
}

}  // namespace

// The root stays in the tree until the fade ends and RemoveSelf runs; a null root is ignored, so
// hiding with no dialog open does nothing.
void Dialogs::dismiss(eng::Node* root) {
    if (!root) {
        return;
    }
    root->runAction(
        eng::Sequence::create(eng::FadeOut::create(Dialogs::kFade), eng::RemoveSelf::create(true)));
}

// dialogLayer_ must be set before showDialog, which fades in whatever that handle holds. A dialog
// that was current before stays on the layer, but hideDialog no longer reaches it.
void Dialogs::present(const eng::ui::WidgetPtr& root, int z) {
    dialogLayer_ = root;
    scene_.layer.addChild(root, z);
    showDialog();
}

void Dialogs::presentOwn(const eng::ui::WidgetPtr& root, int z) {
    Screen::fitDialogToWindow(root.get());
    scene_.layer.addChild(root, z);
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(0);
    root->runAction(
        eng::Sequence::create(eng::FadeIn::create(kFade), eng::CallFunc::create([] {})));
}

// Returns a root not yet added to the layer, so the caller must keep it alive. Without "imgDialog"
// it comes back with no text or bound buttons, and both button handles stay empty instead of
// pointing into an earlier dialog.
eng::ui::WidgetPtr Dialogs::build(Kind kind, const std::string& text, const std::string& yes,
                                  const std::string& no) {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/Dialog.json");
    root->setCascadeOpacityEnabled(true);
    dialogYesButton_.reset();
    dialogNoButton_.reset();
    auto* panel = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "imgDialog");
    if (!panel) {
        return root;
    }
    panel->setCascadeOpacityEnabled(true);
    auto* yesButton = eng::ui::Helper::find<eng::ui::Button>(panel, "btnYes");
    auto* noButton = eng::ui::Helper::find<eng::ui::Button>(panel, "btnNo");
    dialogYesButton_ = yesButton;
    dialogNoButton_ = noButton;

    if (kind == Kind::Notice) {
        // The name is captured by value because the tap comes long after build's arguments are
        // gone.
        Tap::bind(yesButton, SoundId::kButton, [yes] {
            eng::log("dialo YES");
            post(yes);  // the receiver replaces the scene or removes the dialog itself
        });
        Tap::bind(noButton, SoundId::kClose, [this, no] {
            hideDialog();
            post(no);
            scene_.resumePlayTick();
        });
    } else {
        for (auto* button : {yesButton, noButton}) {
            if (button) {
                button->setVisible(false);
            }
        }
        if (auto* close = eng::ui::Helper::find<eng::ui::Button>(panel, "btnClose")) {
            close->setVisible(true);
            // The handler belongs to a button inside root, so a strong pointer would form a cycle
            // and keep the dialog alive. A modal closes by its own root because dialogLayer_ may
            // hold another dialog beneath it.
            eng::Weak<eng::ui::Widget> weakRoot(root);
            Tap::bind(close, SoundId::kClose, [this, kind, weakRoot] {
                if (kind == Kind::Plain) {
                    hideDialog();
                } else {
                    dismiss(weakRoot.get());
                }
            });
        }
    }

    auto label = FontLabel::create(text, kFont, 30);
    const eng::Size panelSize = panel->getContentSize();
    // Wraps 25 units short of each side, in whole units: a panel 600.5 wide gives 550. The panel
    // must be at least 50 wide for the unsigned cast.
    label->setMaxLineWidth(static_cast<float>(static_cast<unsigned>(panelSize.width - 50)));
    label->setAlignment(eng::TextHAlignment::CENTER);
    label->setColor(eng::Color3B(255, 255, 255));
    if (kind == Kind::Notice) {
        // Anchored by its bottom edge, so longer text grows upwards: in a panel 400 high it starts
        // at 250 and leaves the lower half free.
        label->setAnchorPoint(eng::Vec2(0.5f, 0));
        label->setPosition(eng::Vec2(panelSize.width / 2, panelSize.height / 2 + 50));
    } else {
        label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        label->setPosition(eng::Vec2(panelSize.width / 2, panelSize.height / 2));
    }
    panel->addChild(label);

    Screen::fitDialogToWindow(root.get());
    return root;
}

void Dialogs::createDialog(const std::string& text) {
    present(build(Kind::Plain, text, "", ""), kPlainZ);
}

// Appears at once, with no sound or fade-in, and leaves the current dialog in its slot.
void Dialogs::createModalDialog(const std::string& text) {
    auto root = build(Kind::Modal, text, "", "");
    modalDialogLayer_ = root;
    scene_.layer.addChild(root, kModalZ);
}

void Dialogs::createNoticeDialog(const std::string& text, const std::string& yesNotification,
                                 const std::string& noNotification) {
    auto root = build(Kind::Notice, text, yesNotification, noNotification);
    // The gauge stands still while the question is open; only its no starts it again, so a
    // dialog without one (a broken layout) leaves the gauge running.
    if (dialogNoButton_) {
        scene_.pausePlayTick();
    }
    present(root, kPlainZ);
}

void Dialogs::showDialog() {
    Sounds::playSE(SoundId::kDialogShown);
    if (auto root = dialogLayer_.lock()) {
        root->setOpacity(0);
        root->runAction(
            eng::Sequence::create(eng::FadeIn::create(kFade), eng::CallFunc::create([] {})));
    }
}

void Dialogs::hideDialog() {
    dismiss(dialogLayer_.get());
}
