// The host overlay's state: which screen shows, its timer, its touches, and drawing.
#include "desktop/HostOverlay.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"

namespace {

constexpr const char* kInterstitialTimer = "host_interstitial";
constexpr const char* kVideoTimer = "host_video";

eng::Rect visibleArea() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const eng::Size size = director->getVisibleSize();
    return eng::Rect(origin.x, origin.y, size.width, size.height);
}

eng::Scheduler& scheduler() {
    return eng::Director::getInstance()->getScheduler();
}

const char* nameOf(HostOverlay::Screen screen) {
    switch (screen) {
        case HostOverlay::Screen::Interstitial:
            return "interstitial";
        case HostOverlay::Screen::NendInterstitial:
            return "nend_interstitial";
        case HostOverlay::Screen::Video:
            return "video";
        case HostOverlay::Screen::Share:
            return "share";
        case HostOverlay::Screen::None:
            break;
    }
    return "";
}

}  // namespace

HostOverlay::HostOverlay(Handlers handlers) : handlers_(std::move(handlers)) {
    listener_ = eng::EventListenerTouchOneByOne::create();
    // While a screen shows it covers the game: every touch is ours, swallowed. Otherwise the
    // game gets them (the banner is only a picture).
    listener_->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        if (!isShowing()) {
            return false;
        }
        pressed_[touch->getId()] = serial_;
        return true;
    };
    listener_->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
        auto it = pressed_.find(touch->getId());
        if (it == pressed_.end()) {
            return;
        }
        const bool sameScreen = it->second == serial_;
        pressed_.erase(it);
        // A finger put down on a screen that has closed since does nothing to the next one.
        if (sameScreen && isShowing()) {
            click(touch->getStartLocation(), touch->getLocation());
        }
    };
    listener_->onTouchCancelled = [this](eng::Touch* touch, eng::Event*) {
        pressed_.erase(touch->getId());
    };
}

HostOverlay::~HostOverlay() {
    uninstall();
    scheduler().forgetTarget(this);
}

void HostOverlay::install() {
    if (installed_) {
        return;
    }
    eng::Director* director = eng::Director::getInstance();
    director->setHostOverlay([this](eng::Renderer& renderer) { draw(renderer); });
    director->getEventDispatcher().addEventListenerWithFixedPriority(listener_, kTouchPriority);
    installed_ = true;
}

void HostOverlay::uninstall() {
    if (!installed_) {
        return;
    }
    eng::Director* director = eng::Director::getInstance();
    director->setHostOverlay(nullptr);
    // Harmless when the director has already dropped every listener.
    director->getEventDispatcher().removeEventListener(listener_);
    pressed_.clear();
    installed_ = false;
}

void HostOverlay::loadBanner() {
    if (!bannerLoaded_) {
        bannerLoaded_ = true;
        layout(true);
    }
}

void HostOverlay::setBannerHidden(bool hidden) {
    if (bannerHidden_ != hidden) {
        bannerHidden_ = hidden;
        layout(true);
    }
}

bool HostOverlay::showInterstitial(InterstitialLook look) {
    const Screen screen =
        look == InterstitialLook::Nend ? Screen::NendInterstitial : Screen::Interstitial;
    if (isShowing()) {
        eng::log("host: %s asked for while the %s shows; not shown", nameOf(screen),
                 nameOf(screen_));
        return false;
    }
    open(screen);
    scheduler().scheduleOnce([this](float) { close(); }, this, kInterstitialTimer,
                             kInterstitialSeconds, false);
    return true;
}

bool HostOverlay::showVideo() {
    if (isShowing()) {
        eng::log("host: video asked for while the %s shows; not shown", nameOf(screen_));
        return false;
    }
    videoLeft_ = kVideoSeconds;
    open(Screen::Video);
    // One tick a second for the countdown; the last one ends the video.
    scheduler().schedule([this](float) { tickVideo(); }, this, kVideoTimer, 1.0f, kVideoSeconds - 1,
                         0.0f, false);
    return true;
}

bool HostOverlay::showShare(ShareRequest share) {
    if (isShowing()) {
        eng::log("host: share sheet asked for while the %s shows; not shown", nameOf(screen_));
        return false;
    }
    share_ = std::move(share);
    open(Screen::Share);
    return true;
}

bool HostOverlay::closeVideo() {
    if (screen_ != Screen::Video) {
        return false;
    }
    close();
    return true;
}

bool HostOverlay::closeShare() {
    if (screen_ != Screen::Share) {
        return false;
    }
    close();
    return true;
}

std::string HostOverlay::screenName() const {
    return nameOf(screen_);
}

const HostScreen& HostOverlay::banner() {
    layout(false);
    return bannerTree_;
}

const HostScreen& HostOverlay::current() {
    layout(false);
    return screenTree_;
}

void HostOverlay::draw(eng::Renderer& renderer) {
    layout(false);
    // The trees are visited below a root that is never visited itself: a visit that starts at a
    // parentless node restarts the draw-order numbering, and the touch dispatcher would lose the
    // scene's order from this frame. Our nodes simply continue the scene's numbering.
    const eng::AffineTransform world = root_->getNodeToParentTransform();
    // A copy of the list: a tree rebuilt mid-visit must not vanish under it.
    for (const eng::NodePtr& tree : std::vector<eng::NodePtr>(root_->getChildren())) {
        tree->visit(renderer, world);
    }
}

void HostOverlay::open(Screen screen) {
    screen_ = screen;
    ++serial_;
    layout(true);
}

void HostOverlay::close() {
    scheduler().unschedule(this, kInterstitialTimer);
    scheduler().unschedule(this, kVideoTimer);
    screen_ = Screen::None;
    videoLeft_ = 0;
    share_ = ShareRequest{};
    layout(true);
}

void HostOverlay::layout(bool force) {
    const eng::Rect area = visibleArea();
    if (built_ && !force && area == area_) {
        return;
    }
    area_ = area;
    built_ = true;
    root_->removeAllChildren();
    bannerTree_ = isBannerShown() ? hostscreen::banner(area) : HostScreen{};
    switch (screen_) {
        case Screen::Interstitial:
            screenTree_ =
                hostscreen::interstitial(area, InterstitialLook::Standard, kInterstitialSeconds);
            break;
        case Screen::NendInterstitial:
            screenTree_ =
                hostscreen::interstitial(area, InterstitialLook::Nend, kInterstitialSeconds);
            break;
        case Screen::Video:
            screenTree_ = hostscreen::video(area, videoLeft_, kVideoSeconds);
            break;
        case Screen::Share:
            screenTree_ = hostscreen::shareSheet(area, share_);
            break;
        case Screen::None:
            screenTree_ = HostScreen{};
            break;
    }
    // The full screen above the banner.
    for (const eng::NodePtr& tree : {bannerTree_.root, screenTree_.root}) {
        if (tree) {
            root_->addChild(tree);
        }
    }
}

void HostOverlay::tickVideo() {
    if (screen_ != Screen::Video) {
        return;
    }
    --videoLeft_;
    if (videoLeft_ > 0) {
        layout(true);
        return;
    }
    close();
    if (handlers_.videoFinished) {
        handlers_.videoFinished();
    }
}

void HostOverlay::click(eng::Vec2 start, eng::Vec2 end) {
    switch (screen_) {
        case Screen::Interstitial:
        case Screen::NendInterstitial:
            close();
            return;
        case Screen::Share: {
            // A button fires when the finger went down and came up on it.
            const HostScreen& sheet = current();
            const HostButton* pressed = sheet.buttonAt(start);
            if (pressed == nullptr || pressed != sheet.buttonAt(end)) {
                return;
            }
            const std::string button = pressed->name;
            close();
            if (handlers_.shareClosed) {
                handlers_.shareClosed(button);
            }
            return;
        }
        case Screen::Video:  // a rewarded video cannot be skipped
        case Screen::None:
            return;
    }
}
