// The desktop host's layer above the game: the banner and the one full screen (an interstitial,
// the rewarded video or the share sheet) it shows at a time, their timers on the director's
// scheduler (so they follow game time), and the touches they take. Drawn by the director's host
// overlay hook after the scene and the fade. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "desktop/HostScreen.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/TouchListener.h"

class HostOverlay {
public:
    static constexpr int kInterstitialSeconds = 5;
    static constexpr int kVideoSeconds = 5;
    // Ahead of every listener of the game.
    static constexpr int kTouchPriority = -100000;

    enum class Screen { None, Interstitial, NendInterstitial, Video, Share };

    // What the host hears back from its screens.
    struct Handlers {
        std::function<void()> videoFinished;  // the countdown ran out
        // Post or Cancel, by button name (hostscreen::kPost, kCancel)
        std::function<void(const std::string& button)> shareClosed;
    };

    explicit HostOverlay(Handlers handlers);
    ~HostOverlay();  // uninstalls and stops its timers
    HostOverlay(const HostOverlay&) = delete;
    HostOverlay& operator=(const HostOverlay&) = delete;

    // The director's overlay hook and a fixed-priority touch listener.
    void install();
    void uninstall();

    // The banner is drawn once loaded, unless hidden.
    void loadBanner();
    void setBannerHidden(bool hidden);
    bool isBannerShown() const { return bannerLoaded_ && !bannerHidden_; }

    // One full screen at a time: each returns false, with a log line, while another one shows.
    bool showInterstitial(InterstitialLook look);
    bool showVideo();
    bool showShare(ShareRequest share);
    // Close that screen if it shows (true) without calling a handler: the host reports itself.
    bool closeVideo();
    bool closeShare();

    Screen screen() const { return screen_; }
    bool isShowing() const { return screen_ != Screen::None; }
    // "" or "interstitial", "nend_interstitial", "video", "share".
    std::string screenName() const;
    int videoSecondsLeft() const { return videoLeft_; }

    // What is on screen now, laid out for the current visible area.
    const HostScreen& banner();
    const HostScreen& current();

    // The overlay hook: the banner, then the full screen, into the frame.
    void draw(eng::Renderer& renderer);

private:
    void open(Screen screen);
    void close();
    // Rebuilds both trees when the visible area changed or a screen's content did.
    void layout(bool force);
    void tickVideo();
    void click(eng::Vec2 start, eng::Vec2 end);

    Handlers handlers_;
    bool installed_ = false;
    eng::TouchListenerPtr listener_;

    bool bannerLoaded_ = false;
    bool bannerHidden_ = false;
    Screen screen_ = Screen::None;
    unsigned serial_ = 0;  // a new number for every screen opened
    int videoLeft_ = 0;
    ShareRequest share_;

    eng::Rect area_;  // the visible area the trees were built for
    bool built_ = false;
    HostScreen bannerTree_;
    HostScreen screenTree_;
    eng::NodePtr root_ = eng::Node::create();    // holds both trees, never visited itself
    std::unordered_map<int, unsigned> pressed_;  // touch id -> the screen it went down on
};
