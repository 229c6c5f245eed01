// The detail of one earned title, over the title list: the first page shows its name plate,
// medal, heading and description; the second the navigator with a random remark in a balloon,
// the share and review buttons, and the ways back to the list and to the top scene.
#pragma once

#include <string>

#include "engine/armature/Armature.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Widget.h"

class Common;

class TitleDetail {
public:
    static constexpr int kZ = 15;
    static constexpr int kNavigatorZ = 16;
    static constexpr int kNavigatorTag = 1120;
    static constexpr int kRemarkZ = 20;
    static constexpr int kRemarkTag = 1110;
    static constexpr int kRemarks = 16;
    // The height the detail's layout is designed for.
    static constexpr float kDesignHeight = 1136;

    explicit TitleDetail(Common& layer) : layer_(layer) {}

    // Builds the detail of title n (1..5) as the layer's current dialog and fades it in.
    void open(int n);
    // A random remark into the balloon, and another on each tap of the navigator (the same one
    // may come twice).
    void showBalloonText();
    void changeBalloonText();

    eng::ui::Widget* root() const { return root_.get(); }
    eng::ui::Widget* firstPage() const { return firstPage_.get(); }
    eng::ui::Widget* secondPage() const { return secondPage_.get(); }
    eng::Armature* navigator() const { return navigator_.get(); }
    eng::Label* remark() const;

private:
    void fillFirstPage(eng::ui::Widget* frame, int n);
    void bindSecondPage(eng::ui::Widget* page);
    void addNavigator(eng::ui::Widget* root);
    void bindPageButtons(eng::ui::Widget* root);
    void fitPagesToWindow(eng::ui::Widget* root);
    std::string randomRemark() const;
    std::string text(const std::string& path) const;

    Common& layer_;
    eng::Weak<eng::ui::Widget> root_;
    eng::Weak<eng::ui::Widget> firstPage_;
    eng::Weak<eng::ui::Widget> secondPage_;
    eng::Weak<eng::ui::Widget> textArea_;
    eng::Weak<eng::Armature> navigator_;
};
