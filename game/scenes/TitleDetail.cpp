#include "game/scenes/TitleDetail.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/scenes/Common.h"
#include "game/scenes/Navigator.h"
#include "game/scenes/Tap.h"
#include "game/story/FontLabel.h"

namespace {

const char* const kCardFont = "fonts/a-otf_kyoukasho_ica_pro_m_black_shadow.fnt";
const char* const kBalloonFont = "fonts/a-otf_kyoukasho_ica_pro_m.fnt";

// Fills a printf pattern that takes one int: 3 turns "syougou_%02d.png" into "syougou_03.png". The
// buffer holds 31 characters and snprintf cuts off the rest, so a longer pattern needs a larger
// one.
std::string numbered(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

eng::LabelPtr textLabel(const std::string& text, const char* font, int size, float width) {
    auto label = FontLabel::create(text, font, size);
    label->setLineHeight(static_cast<float>(FontLabel::lineHeight(static_cast<float>(size))));
    label->setMaxLineWidth(width);
    return label;
}

}  // namespace

void TitleDetail::open(int n) {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/TitleDetail.json");
    root_ = root;

    firstPage_ = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "page01");
    if (auto* frame = eng::ui::Helper::find<eng::ui::Widget>(firstPage_.get(), "imgFrame")) {
        fillFirstPage(frame, n);
    }

    secondPage_ = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "page02");
    auto* box = eng::ui::Helper::find<eng::ui::Widget>(secondPage_.get(), "imgTextBox");
    textArea_ = eng::ui::Helper::find<eng::ui::Widget>(box, "layoutText");
    showBalloonText();
    bindSecondPage(secondPage_.get());

    addNavigator(root.get());
    bindPageButtons(root.get());

    Screen::fitDialogToWindow(root.get());
    fitPagesToWindow(root.get());
    // On a tall window the dim carries on below the detail, as under the result view.
    Screen::fillBelow(root.get());
    layer_.dialogs().present(root, kZ);
}

// Positions are in the frame's own coordinates and follow its size. In a frame 800 high the
// plate's centre is at 800, the medal's at 500, and the tops of the two texts at 380 and 340,
// which leaves the heading 40 units. This class itself loads only the navigator's sheet, so the
// syougou frames have to be in the sprite frame cache by now.
void TitleDetail::fillFirstPage(eng::ui::Widget* frame, int n) {
    const eng::Size size = frame->getContentSize();
    const float fw = size.width;
    const float fh = size.height;

    // The name plate sits on the frame's top edge, the medal above the middle.
    auto plate = eng::Sprite::createWithSpriteFrameName(numbered("syougou_%02d.png", n));
    plate->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    plate->setPosition(eng::Vec2(fw / 2, fh));
    frame->addChild(plate);

    auto medal = eng::Sprite::createWithSpriteFrameName(numbered("syougou_ill%d.png", n));
    medal->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    medal->setPosition(eng::Vec2(fw / 2, fh / 2 + 100));
    frame->addChild(medal);

    // Both texts centred under the medal, so their lines share the frame's middle.
    const std::string entry = "title/" + std::to_string(n);
    auto head = textLabel(text(entry + "/head"), kCardFont, 25, 410);
    head->setColor(eng::Color3B(255, 0, 0));
    head->setAlignment(eng::TextHAlignment::CENTER);
    head->setAnchorPoint(eng::Vec2(0.5f, 1));
    head->setPosition(eng::Vec2(fw / 2, fh / 2 - 20));
    frame->addChild(head);

    auto detail = textLabel(text(entry + "/detail"), kCardFont, 20, 420);
    detail->setAlignment(eng::TextHAlignment::CENTER);
    detail->setAnchorPoint(eng::Vec2(0.5f, 1));
    detail->setPosition(eng::Vec2(fw / 2, fh / 2 - 60));
    frame->addChild(detail);
}

void TitleDetail::bindSecondPage(eng::ui::Widget* page) {
    auto* frame = eng::ui::Helper::find<eng::ui::Widget>(page, "imgFrame");
    auto* share = eng::ui::Helper::find<eng::ui::Widget>(frame, "layoutShare");
    if (!share) {
        return;
    }
    // Shares from here carry the top picture and earn nothing: no stage is current.
    layer_.twitterBtn = eng::ui::Helper::find<eng::ui::Button>(share, "btnTwitter");
    layer_.addTwitterBtnEvent();
    layer_.facebookBtn = eng::ui::Helper::find<eng::ui::Button>(share, "btnFacebook");
    layer_.addFacebookBtnEvent();
    layer_.lineBtn = eng::ui::Helper::find<eng::ui::Button>(share, "btnLine");
    layer_.addLineBtnEvent();
    layer_.reviewBtn = eng::ui::Helper::find<eng::ui::Button>(share, "btnReview");
    layer_.addReviewBtnEvent();

    // Straight to the top, without asking: nothing is lost here.
    layer_.topBtn = eng::ui::Helper::find<eng::ui::Button>(share, "btnTop");
    Tap::bind(layer_.topBtn.get(), SoundId::kButton, [] { Navigator::go(Destination::top()); });
    Common* layer = &layer_;
    Tap::bind(eng::ui::Helper::find<eng::ui::Button>(share, "btnTitleList"), SoundId::kButton,
              [layer] { layer->hideDialog(); });
}

void TitleDetail::addNavigator(eng::ui::Widget* root) {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        "cocostudio/animation/NaviCharAnimation/navi_char.plist");
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "cocostudio/animation/NaviCharAnimation/NaviCharAnimation.ExportJson");
    auto navi = eng::Armature::create("NaviCharAnimation");
    navi->getAnimation()->play("Stand01", -1, -1);
    navi->getAnimation()->setMovementEventCallFunc(
        [](eng::Armature*, eng::MovementEventType, const std::string&) {});
    // Her top-right corner at the detail's top edge, 100 past its right edge: the detail root is
    // already fitted to the window, so the design height puts her where she stands on the
    // design window, on every window.
    navi->setAnchorPoint(eng::Vec2(1, 1));
    navi->setPosition(eng::Vec2(Screen::winSize().width + 100, kDesignHeight));
    root->addChild(navi, kNavigatorZ, kNavigatorTag);
    navigator_ = navi;

    // An invisible white pixel stretched over the navigator takes the taps that change the
    // remark; it shows and hides with her. The armature's content rectangle is what she draws
    // (its origin is the box's bottom-left corner), so the catcher covers exactly that box and
    // nothing of the share buttons below her.
    const eng::Size drawn = navi->getContentSize();
    auto catcher = eng::ui::Button::create("other_image/white.jpg");
    catcher->setOpacity(0);
    const eng::Size pixel = catcher->getContentSize();
    if (pixel.width > 0 && pixel.height > 0) {
        catcher->setScaleX(drawn.width / pixel.width);
        catcher->setScaleY(drawn.height / pixel.height);
    }
    catcher->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    catcher->setPosition(eng::Vec2(drawn.width / 2, drawn.height / 2));
    catcher->addTouchEndedListener([this](eng::ui::Widget*) { changeBalloonText(); });
    navi->addChild(catcher);
    navi->setVisible(false);
}

void TitleDetail::fitPagesToWindow(eng::ui::Widget* root) {
    // The detail hangs from the window's top, so a short window cuts off its bottom: the page
    // buttons and the second page's last row of buttons. Everything on it (both pages, the page
    // buttons, the navigator) shrinks about the top centre by what the window lacks, so the
    // whole detail shows as designed, only smaller; the root and its dim stay full size.
    const float height = Screen::winSize().height;
    if (height >= kDesignHeight) {
        return;
    }
    const float scale = height / kDesignHeight;
    const eng::Vec2 top(root->getContentSize().width / 2, kDesignHeight);
    for (const auto& child : root->getChildren()) {
        const eng::Vec2 at = child->getPosition();
        child->setPosition(top + (at - top) * scale);
        child->setScale(child->getScaleX() * scale, child->getScaleY() * scale);
    }
}

void TitleDetail::bindPageButtons(eng::ui::Widget* root) {
    auto* prev = eng::ui::Helper::find<eng::ui::Button>(root, "btnPrev");
    auto* next = eng::ui::Helper::find<eng::ui::Button>(root, "btnNext");
    if (!prev || !next) {
        return;
    }
    prev->setScale(1.2f);
    next->setScale(1.2f);
    eng::Weak<eng::ui::Button> weakPrev(prev), weakNext(next);
    // The navigator stands beside the second page only, so remarks change only there.
    auto turnTo = [this, weakPrev, weakNext](bool second) {
        auto p = weakPrev.lock();
        auto q = weakNext.lock();
        if (!p || !q) {
            return;
        }
        if (auto page = firstPage_.lock()) {
            page->setVisible(!second);
        }
        if (auto page = secondPage_.lock()) {
            page->setVisible(second);
        }
        p->setVisible(second);
        p->setEnabled(second);
        q->setVisible(!second);
        q->setEnabled(!second);
        if (auto navi = navigator_.lock()) {
            navi->setVisible(second);
        }
    };
    Tap::bind(prev, SoundId::kButton, [turnTo] { turnTo(false); });
    Tap::bind(next, SoundId::kButton, [turnTo] { turnTo(true); });
}

// Adds the label that changeBalloonText later rewrites. A further call would add a second label
// with the same tag, so this belongs once in open, after textArea_ is set; without the area no
// label is made.
void TitleDetail::showBalloonText() {
    auto area = textArea_.lock();
    if (!area) {
        return;
    }
    auto label = textLabel(randomRemark(), kBalloonFont, 17, 340);
    label->setColor(eng::Color3B(255, 255, 255));
    label->setAnchorPoint(eng::Vec2(0, 1));
    label->setPosition(eng::Vec2(10, area->getContentSize().height - 30));
    area->addChild(label, kRemarkZ, kRemarkTag);
}

void TitleDetail::changeBalloonText() {
    if (eng::Label* label = remark()) {
        label->setString(randomRemark());
    }
}

// Looked up by tag on each call, so no pointer to the label is kept; null when the area is gone or
// holds no label with the tag.
eng::Label* TitleDetail::remark() const {
    auto area = textArea_.lock();
    return area ? dynamic_cast<eng::Label*>(area->getChildByTag(kRemarkTag)) : nullptr;
}

std::string TitleDetail::randomRemark() const {
    // The mask keeps the low four bits, 0 to 15, and adding one gives the keys 1 to 16. A draw of
    // 35 has low bits 3 and picks 4. The mask fits only because kRemarks is a power of two.
    const unsigned k = (eng::Random::shared().nextU32() & 15) + 1;
    return text("title/text/" + std::to_string(k));
}

// Paths start at the root of the settings, as in "title/3/head". A missing entry is logged with
// its path and the null value's string is returned, so the caller goes on and still makes its
// label.
std::string TitleDetail::text(const std::string& path) const {
    const eng::Value& value = eng::valueAtPath(layer_.settings, path);
    if (value.isNull()) {
        eng::log("TitleDetail: settings.plist has no %s", path.c_str());
    }
    return value.asString();
}
