/*
 * Loads the dialog layout and turns its three pictures into pages by showing one and hiding
 * another. Both arrow handlers share one Pages object, which lives as long as a handler still
 * holds it. The position is read back from the pictures at each tap, so there is no index that
 * could disagree with the screen.
 */
#include "game/scenes/HowTo.h"

#include "engine/scene/Ref.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/layout/Screen.h"
#include "game/scenes/Tap.h"

namespace {

struct Pages {
    // Weak, so these references keep no widget alive: an empty one counts as not showing, and
    // set() skips it.
    eng::Weak<eng::ui::Widget> page[3];
    eng::Weak<eng::ui::Widget> prev, next;

    bool showing(int i) const { return page[i] && page[i]->isVisible(); }
    void set(eng::Weak<eng::ui::Widget>& w, bool visible) {
        if (w) {
            w->setVisible(visible);
        }
    }
    // The tests must stay an else-if chain: from the first page, a separate second test would find
    // page[1] just made visible and run straight on to page[2]. On the last page neither test
    // holds and nothing changes.
    void forward() {
        if (showing(0)) {
            set(page[0], false);
            set(page[1], true);
            set(prev, true);
        } else if (showing(1)) {
            set(page[1], false);
            set(page[2], true);
            set(next, false);
        }
    }
    void back() {
        if (showing(1)) {
            set(page[0], true);
            set(page[1], false);
            set(prev, false);
        } else if (showing(2)) {
            set(page[1], true);
            set(page[2], false);
            set(next, true);
        }
    }
};

}  // namespace

void HowTo::show(Dialogs& dialogs) {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/DialogHowTo.json");
    auto* panel = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "imgHowTo");
    auto* close = eng::ui::Helper::find<eng::ui::Button>(panel, "btnClose");
    auto* prev = eng::ui::Helper::find<eng::ui::Button>(panel, "btnPrev");
    auto* next = eng::ui::Helper::find<eng::ui::Button>(panel, "btnNext");
    for (auto* button : {prev, next}) {
        if (button) {
            button->setScale(1.2f);
        }
    }
    auto pages = std::make_shared<Pages>();
    const char* names[] = {"imgText01", "imgText02", "imgText03"};
    for (int i = 0; i < 3; ++i) {
        pages->page[i] = eng::ui::Helper::find<eng::ui::Widget>(panel, names[i]);
    }
    pages->prev = prev;
    pages->next = next;

    Screen::fitDialogToWindow(root.get());
    // The panel is taller than the shortest windows: there it shrinks to fit.
    if (panel) {
        Screen::fitInsideWindow(panel);
    }
    dialogs.present(root);

    // Holds the address of `dialogs`, which must therefore outlive the close button.
    Tap::bind(close, SoundId::kClose, [d = &dialogs] { d->hideDialog(); });
    Tap::bind(next, SoundId::kButton, [pages] { pages->forward(); });
    Tap::bind(prev, SoundId::kButton, [pages] { pages->back(); });
}
