// The three message dialogs every scene has, all on "cocostudio/Dialog.json": a plain one with a
// close button, a modal one above everything (the scenario overlay included), and a notice that
// asks yes or no and answers with a named notification.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "game/scenes/SceneContext.h"

class Dialogs {
public:
    static constexpr int kPlainZ = 15;
    static constexpr int kModalZ = 25;
    static constexpr float kFade = 0.1f;
    static constexpr const char* kFont = "fonts/a-otf_kyoukasho_ica_pro_m_black_shadow.fnt";

    explicit Dialogs(const SceneContext& scene) : scene_(scene) {}

    void createDialog(const std::string& text);
    void createModalDialog(const std::string& text);
    void createNoticeDialog(const std::string& text, const std::string& yesNotification,
                            const std::string& noNotification);
    // Sound 24 and a 0.1 s fade-in of the current dialog (plain, notice, how-to, title detail).
    void showDialog();
    // A 0.1 s fade-out, then the current dialog is removed.
    void hideDialog();

    // Any other dialog layout (the how-to pages, the title detail) shown as the current dialog:
    // added to the layer (at `z`), sound 24 and the fade-in; hideDialog takes it away.
    void present(const eng::ui::WidgetPtr& root, int z = 0);
    // A dialog of its own (share, review, movie) above the scene at `z`, faded in without a
    // sound; `dismiss` fades it away again.
    void presentOwn(const eng::ui::WidgetPtr& root, int z);
    static void dismiss(eng::Node* root);

    // The current plain or notice dialog (or how-to pages, or title detail); a caller that opens
    // the next one removes this one first.
    eng::ui::Widget* dialogLayer() const { return dialogLayer_.get(); }
    eng::ui::Widget* modalDialogLayer() const { return modalDialogLayer_.get(); }
    eng::ui::Button* yesButton() const { return dialogYesButton_.get(); }
    eng::ui::Button* noButton() const { return dialogNoButton_.get(); }

private:
    enum class Kind { Plain, Modal, Notice };
    eng::ui::WidgetPtr build(Kind kind, const std::string& text, const std::string& yes,
                             const std::string& no);

    SceneContext scene_;
    eng::Weak<eng::ui::Widget> dialogLayer_;
    eng::Weak<eng::ui::Widget> modalDialogLayer_;
    eng::Weak<eng::ui::Button> dialogYesButton_;
    eng::Weak<eng::ui::Button> dialogNoButton_;
};
