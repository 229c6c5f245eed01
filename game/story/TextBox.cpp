#include "game/story/TextBox.h"

#include "engine/media/ArmatureDataManager.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/Utf.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/store/Store.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "game/state/Progress.h"
#include "game/state/StoreKeys.h"
#include "game/story/FontLabel.h"
#include "game/story/TypingPace.h"

namespace {

const char* const kScenarioFont = "fonts/a-otf_kyoukasho_ica_pro_m.fnt";

eng::Size windowSize() {
    return eng::Director::getInstance()->getWinSize();
}

// The sheet and the data file are registered before create, which is given nothing but a name to
// find the armature by.
eng::ArmaturePtr makeArmature(const std::string& name, const std::string& sheet,
                              const std::string& data) {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(data);
    return eng::Armature::create(name);
}

eng::ArmaturePtr makeNavigator() {
    return makeArmature("NaviCharAnimation",
                        "cocostudio/animation/NaviCharAnimation/navi_char.plist",
                        "cocostudio/animation/NaviCharAnimation/NaviCharAnimation.ExportJson");
}

}  // namespace

void TextBox::create(int scenarioNumber) {
    auto overlay = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/Commentary.json");
    overlay_ = overlay;
    // Hung from the top-left corner, then centred: its top edge at (H + 1136) / 2.
    const float h = windowSize().height;
    overlay->setAnchorPoint(eng::Vec2(0, 1));
    overlay->setPosition(eng::Vec2(0, h + (1136 - h) / 2));
    if (scenarioNumber > 100) {
        if (auto* layout = dynamic_cast<eng::ui::Layout*>(overlay.get())) {
            layout->setBackGroundColorOpacity(140);
        }
    }

    shieldBands(overlay.get());

    auto* box = eng::ui::Helper::find<eng::ui::Widget>(overlay.get(), "imgTextBox");
    if (box) {
        box->setLocalZOrder(20);
    }
    layer_.addChild(overlay, kOverlayZ, kOverlayTag);
    if (!box) {
        return;
    }
    textArea_ = eng::ui::Helper::find<eng::ui::Widget>(box, "layoutText");

    auto arrow =
        makeArmature("ArrowAnimation", "cocostudio/animation/ArrowAnimation/ArrowAnimation0.plist",
                     "cocostudio/animation/ArrowAnimation/ArrowAnimation.ExportJson");
    arrow->getAnimation()->playWithIndex(0);
    arrow->setPosition(eng::Vec2(box->getContentSize().width - 30, 30));
    arrow->setOpacity(0);  // until a line is complete
    box->addChild(arrow, 10, kArrowTag);
    arrow_ = arrow;

    // The detail scene shows the stage's print beside its story, once its tutorial is done.
    if (printStage_ != 0 && Progress().flag(StoreKeys::TutorialDetailEnd)) {
        char frame[32];
        std::snprintf(frame, sizeof frame, "syousai_%02d.png", printStage_);
        if (eng::SpriteFrameCache::getInstance()->hasSpriteFrame(frame)) {
            auto picture = eng::Sprite::createWithSpriteFrameName(frame);
            picture->setAnchorPoint(eng::Vec2(0, 1));
            picture->setPosition(eng::Vec2(50, overlay->getContentSize().height - 150));
            overlay->addChild(picture, 0);
        }
    }
}

void TextBox::shieldBands(eng::ui::Widget* overlay) {
    // The overlay is centred on a tall window, which leaves a band above and below it. While
    // a scenario runs no touch may reach the scene there (the top band holds the navigation
    // bar), so each band gets a piece of the overlay's own dim that takes the touches.
    auto* layout = dynamic_cast<eng::ui::Layout*>(overlay);
    const eng::Size size = overlay->getContentSize();
    const float band = (windowSize().height - size.height) / 2;
    if (!layout || band <= 0) {
        return;
    }
    for (const float y : {-band, size.height}) {
        auto shield = eng::ui::Layout::create();
        shield->setName("shieldBand");
        shield->setBackGroundColorType(layout->getBackGroundColorType());
        shield->setBackGroundColor(layout->getBackGroundColor());
        shield->setBackGroundColorOpacity(layout->getBackGroundColorOpacity());
        shield->setTouchEnabled(true);
        shield->setContentSize(eng::Size(size.width, band));
        shield->setPosition(eng::Vec2(0, y));
        overlay->addChild(shield, kShieldZ);
    }
}

// The label hangs by its top-left corner, so further lines grow downwards and the first stays put.
// In an area 200 high it sits at y = 160.
eng::LabelPtr TextBox::makeLabel(const std::string& text) const {
    auto label = FontLabel::create(text, kScenarioFont, 22);
    label->setAlignment(eng::TextHAlignment::LEFT);
    label->setLineHeight(static_cast<float>(FontLabel::scenarioLineHeight(24)));
    label->setAnchorPoint(eng::Vec2(0, 1));
    const float areaHeight = textArea_ ? textArea_->getContentSize().height : 0;
    label->setPosition(eng::Vec2(20, areaHeight - 40));
    label->setColor(eng::Color3B(255, 255, 255));
    return label;
}

void TextBox::showText(const std::string& text) {
    if (auto arrow = arrow_.lock()) {
        arrow->setOpacity(0);
    }
    typing_ = true;
    auto area = textArea_.lock();
    if (!area) {
        return;
    }
    auto label = makeLabel(text);
    area->addChild(label);
    const int length = label->getStringLength();
    const std::vector<float> times = TypingPace::revealTimes(eng::utf8ToUtf16(label->getString()));
    for (int i = 0; i < length; ++i) {
        // A line break or a letter the font lacks keeps its slot but shows nothing; when it is
        // the last index, typing only ends with a touch.
        eng::Sprite* letter = label->getLetter(i);
        if (!letter) {
            continue;
        }
        letter->setVisible(false);
        const bool last = i + 1 >= length;
        eng::Weak<eng::Sprite> weakLetter(letter);
        letter->runAction(
            eng::Sequence::create(eng::DelayTime::create(times[static_cast<size_t>(i)]),
                                  eng::CallFunc::create([this, weakLetter, last] {
                                      if (auto l = weakLetter.lock()) {
                                          l->setVisible(true);
                                      }
                                      if (last) {
                                          finishTyping();
                                      }
                                  })));
    }
}

void TextBox::showTextAll(const std::string& text) {
    // Removing the half-typed label takes its waiting letters along, so its last letter cannot
    // call finishTyping later, during another line.
    clearText();
    if (auto area = textArea_.lock()) {
        area->addChild(makeLabel(text));
    }
    finishTyping();
}

// Leaves typing_ and the arrow as they are; showText and showTextAll set those.
void TextBox::clearText() {
    if (auto area = textArea_.lock()) {
        area->removeAllChildren();
    }
}

void TextBox::finishTyping() {
    typing_ = false;
    if (auto arrow = arrow_.lock()) {
        arrow->setOpacity(255);
    }
}

float TextBox::navigatorTop(const eng::Node& overlay) {
    // 100 under the window's top edge. The overlay is centred, so on a tall window its own
    // top lies (H - 1136) / 2 under that edge and H - 100 in its space would put her head off
    // the screen; there the same place is measured from the window's top.
    const float h = windowSize().height;
    const float overlayTop = overlay.getContentSize().height;
    if (h <= overlayTop) {
        return h - 100;
    }
    return overlayTop + (h - overlayTop) / 2 - 100;
}

void TextBox::addNaviChara(int position) {
    auto overlay = overlay_.lock();
    if (!overlay) {
        return;
    }
    auto navi = makeNavigator();
    navi->getAnimation()->play("FadeIn");
    // Standing replaces the entry on its first movement event, whatever the event.
    eng::Weak<eng::ui::Widget> weakOverlay(overlay);
    navi->getAnimation()->setMovementEventCallFunc(
        [this, weakOverlay, position](eng::Armature*, eng::MovementEventType, const std::string&) {
            auto o = weakOverlay.lock();
            if (!o) {
                return;
            }
            o->removeChildByTag(kNavigatorTag, true);
            showStandAnime(position);
        });
    const eng::Size win = windowSize();
    const float top = navigatorTop(*overlay);
    if (position == 1) {
        navi->setAnchorPoint(eng::Vec2(0, 1));
        navi->setPosition(eng::Vec2(win.width + 100, top));
    } else if (position == 2) {
        navi->setAnchorPoint(eng::Vec2(0.5f, 1));
        navi->setPosition(eng::Vec2(win.width / 2 + 400, top));
    }
    overlay->addChild(navi, 16, kNavigatorTag);
}

void TextBox::showStandAnime(int position) {
    auto overlay = overlay_.lock();
    if (!overlay) {
        return;
    }
    auto navi = makeNavigator();
    navi->getAnimation()->play("Stand01");
    const eng::Size win = windowSize();
    const float top = navigatorTop(*overlay);
    if (position == 1) {
        navi->setAnchorPoint(eng::Vec2(1, 1));
        navi->setPosition(eng::Vec2(win.width + 100, top));
    } else if (position == 2) {
        navi->setAnchorPoint(eng::Vec2(0.5f, 1));
        navi->setPosition(eng::Vec2(win.width / 2, top));
    }
    overlay->addChild(navi, 16, kNavigatorTag);
}
