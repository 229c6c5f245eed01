// The desktop host: plays the part of the phone's host app for `aha`. It answers the game's
// static host calls (ads, the rewarded video, the share sheet, analytics, URLs, the version and
// the per-installation id), stands in for the push kit, draws its screens above the game and
// sends the host's callbacks back through the bridge's queue. Main thread only, except what
// HostBridge itself allows from other threads.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "desktop/HostOverlay.h"
#include "desktop/UrlOpener.h"
#include "engine/base/Value.h"
#include "engine/events/MainThreadQueue.h"
#include "engine/platform/HostBridge.h"
#include "game/platform/GrowthPush.h"

struct DesktopHostOptions {
    bool videoReady = true;  // what canShowVideo answers (--video-ready yes|no)
    bool openUrls = false;   // really open http/https URLs in the system browser (window mode)
    // The web page's part: how URLs open (instead of xdg-open), and the browser's own share
    // sheet, which answers false when the browser has none (the host's sheet shows then).
    UrlOpener::Launcher urlLauncher;
    std::function<bool(const ShareRequest&)> nativeShare;
};

class DesktopHost : public eng::HostBridge, public growthpush::PushKitBackend {
public:
    // The host's own constants.
    static constexpr int kApiLevel = 33;
    static constexpr const char* kVersion = "1.0.0";
    static constexpr const char* kUniqueIdFile = "host_unique_id";  // in the writable directory
    // The callbacks the host delivers to the game.
    static constexpr const char* kVideoCompleted = "rewardedVideoCompleted";
    static constexpr const char* kShareReturned = "postShareNotification";

    DesktopHost(eng::MainThreadQueue& queue, DesktopHostOptions options);
    ~DesktopHost() override;  // uninstalls what install() did

    // HostBridge::setShared(this), the push kit backend, the overlay and its touch listener.
    void install();
    void uninstall();

    // Every call that reaches the host (analytics included, push kit calls too, as class
    // "GrowthPush"), for the event log. Secrets are replaced by "<hidden>".
    using CallObserver = std::function<void(const std::string& className, const std::string& method,
                                            const eng::ValueVector& args)>;
    void setCallObserver(CallObserver observer);

    // The script's host commands.
    // The rewarded video has been watched: closes the video screen if shown, delivers
    // "rewardedVideoCompleted".
    void movieWatched();
    // The user came back from the share sheet: closes it, delivers "postShareNotification".
    void shareReturned();
    // The user opened the app from a notification.
    void notificationOpened(const eng::Value& payload);

    // An interstitial, the video or the share sheet covers the game.
    bool isShowingScreen() const;
    // "" or "interstitial", "nend_interstitial", "video", "share".
    std::string screenName() const;
    // The screens themselves (tests, screenshots).
    HostOverlay& overlay() { return overlay_; }

    bool hasMethod(const std::string& className, const std::string& method,
                   const std::string& signature) const override;

    // growthpush::PushKitBackend: recorded for the observer, nothing else happens on a desktop.
    void clearBadge() override;
    void initialize(int applicationId, const std::string& credentialKey, int environment,
                    bool flag) override;
    void registerDeviceToken(const std::string& senderId) override;
    void setDeviceTags() override;
    void setTag(const std::string& name) override;

protected:
    std::optional<eng::Value> invokeStatic(const std::string& className, const std::string& method,
                                           const std::string& signature,
                                           const eng::ValueVector& args) override;

private:
    struct Method;
    static const Method* findMethod(const std::string& method, const std::string& signature);

    void report(const std::string& className, const std::string& method,
                const eng::ValueVector& args) const;
    void showInterstitial(InterstitialLook look, bool loaded, const char* method);
    const std::string& uniqueId();

    DesktopHostOptions options_;
    CallObserver observer_;
    HostOverlay overlay_;
    UrlOpener urls_;
    bool installed_ = false;
    bool intersLoaded_ = false;  // the standard network's interstitial is preloaded
    bool nendLoaded_ = false;    // the Nend network's
    std::string uniqueId_;       // read or made on first use
};
