// The desktop host's answers to the game's host calls.
#include "desktop/DesktopHost.h"

#include <cstdio>
#include <random>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kHidden = "<hidden>";
constexpr const char* kPushKitClass = "GrowthPush";
constexpr size_t kIdLength = 32;

// Accepts exactly 32 lowercase hex digits, the form makeId() produces; an id with capitals, such
// as one starting "AB", is refused.
bool isId(const std::string& text) {
    if (text.size() != kIdLength) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string makeId() {
    std::random_device device;
    std::string id;
    while (id.size() < kIdLength) {
        // Room for eight digits and the terminator. The zero padding makes each draw add exactly
        // eight characters (0x1f becomes "0000001f"), so four draws fill the 32.
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(device()));
        id += hex;
    }
    return id.substr(0, kIdLength);
}

// The id kept in the writable directory; made and saved the first time.
std::string readOrMakeId() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + DesktopHost::kUniqueIdFile;
    if (files->isFileExist(path)) {
        std::string text = files->getStringFromFile(path);
        // The id is saved with a line break after it. Left on, it would make the text 33
        // characters long, isId() would refuse it and every run would get a new id.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        if (isId(text)) {
            return text;
        }
        eng::log("host: %s holds no id; making a new one", path.c_str());
    }
    std::string id = makeId();
    // A failed save is only logged and the new id is still returned, so the caller gets a usable
    // id either way.
    if (!files->writeStringToFile(id + "\n", path)) {
        eng::log("host: the unique id could not be saved; it lasts for this run only");
    }
    return id;
}

// A value of another type becomes an empty string instead of being converted.
std::string text(const eng::Value& value) {
    return value.getType() == eng::Value::Type::STRING ? value.asString() : std::string();
}

}  // namespace

// One host method: its name, the signature the game calls it with, what it does.
struct DesktopHost::Method {
    const char* name;
    const char* signature;
    // A plain function pointer, so the table's lambdas capture nothing and get the host passed in.
    // They are written inside a member function, which lets them reach its private members.
    eng::Value (*run)(DesktopHost& host, const eng::ValueVector& args);
    // The argument that must never be shown, or -1.
    int secretArgument = -1;
};

// Finds the entry whose name and signature both match exactly, so a known name with another
// signature gives null, just like an unknown name.
const DesktopHost::Method* DesktopHost::findMethod(const std::string& method,
                                                   const std::string& signature) {
    using eng::Value;
    using eng::ValueVector;
    // Static, so the pointer handed back stays valid after the function returns.
    static const Method kMethods[] = {
        {"loadBannerAd", "()V",
         [](DesktopHost& host, const ValueVector&) {
             host.overlay_.loadBanner();
             return Value();
         }},
        {"showBannerAd", "()V",
         [](DesktopHost& host, const ValueVector&) {
             host.overlay_.setBannerHidden(false);
             return Value();
         }},
        {"hideBannerAd", "()V",
         [](DesktopHost& host, const ValueVector&) {
             host.overlay_.setBannerHidden(true);
             return Value();
         }},
        {"loadIntersAd", "()V",
         [](DesktopHost& host, const ValueVector&) {
             host.intersLoaded_ = true;
             return Value();
         }},
        {"showIntersAd", "()V",
         [](DesktopHost& host, const ValueVector&) {
             // Showing does not reset the loaded flag, so one loadIntersAd call is enough for
             // several shows.
             host.showInterstitial(InterstitialLook::Standard, host.intersLoaded_, "showIntersAd");
             return Value();
         }},
        // The first argument is the network's API key.
        {"createNADInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V",
         [](DesktopHost& host, const ValueVector&) {
             // Neither argument is used here; the call only marks this network's interstitial as
             // ready for showNADInterstitialView.
             host.nendLoaded_ = true;
             return Value();
         },
         0},
        {"showNADInterstitialView", "()V",
         [](DesktopHost& host, const ValueVector&) {
             host.showInterstitial(InterstitialLook::Nend, host.nendLoaded_,
                                   "showNADInterstitialView");
             return Value();
         }},
        {"canShowVideo", "()Z",
         [](DesktopHost& host, const ValueVector&) { return Value(host.options_.videoReady); }},
        {"showVideo", "()V",
         [](DesktopHost& host, const ValueVector&) {
             if (!host.options_.videoReady) {
                 eng::log("host: showVideo, but no video is ready; nothing shown");
             } else {
                 host.overlay_.showVideo();
             }
             return Value();
         }},
        {"showShareDialogJava", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         [](DesktopHost& host, const ValueVector& args) {
             // Indexing relies on the call carrying the three strings its signature names.
             ShareRequest share{text(args[0]), text(args[1]), text(args[2])};
             // The native sheet is tried first and receives the request by const reference, so it
             // is still whole when a missing or declining sheet hands it on to the overlay. When
             // the native sheet accepts, the overlay is not opened, and the callback to the game
             // is left to shareReturned().
             if (!host.options_.nativeShare || !host.options_.nativeShare(share)) {
                 host.overlay_.showShare(std::move(share));
             }
             return Value();
         }},
        // Analytics: nothing to show; the observer records them.
        {"trackView", "(Ljava/lang/String;)V",
         [](DesktopHost&, const ValueVector&) { return Value(); }},
        {"trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         [](DesktopHost&, const ValueVector&) { return Value(); }},
        {"showOpenUrl", "(Ljava/lang/String;)V",
         [](DesktopHost& host, const ValueVector& args) {
             host.urls_.open(text(args[0]));
             return Value();
         }},
        {"getApiLevel", "()I", [](DesktopHost&, const ValueVector&) { return Value(kApiLevel); }},
        {"getVersionNo", "()Ljava/lang/String;",
         [](DesktopHost&, const ValueVector&) { return Value(kVersion); }},
        {"getUniqueId", "()Ljava/lang/String;",
         [](DesktopHost& host, const ValueVector&) { return Value(host.uniqueId()); }},
    };
    for (const Method& m : kMethods) {
        if (method == m.name && signature == m.signature) {
            return &m;
        }
    }
    return nullptr;
}

// Only wires the parts together; nothing is registered with the bridge or the push kit until
// install(). The overlay's handlers capture this object, which owns the overlay, and they send the
// game its callback when a screen is finished by hand, as movieWatched() and shareReturned() do
// for a script.
DesktopHost::DesktopHost(eng::MainThreadQueue& queue, DesktopHostOptions options)
    : eng::HostBridge(queue),
      options_(options),
      overlay_(HostOverlay::Handlers{[this] {
                                         eng::log("host: the rewarded video has played to the end");
                                         deliverFromHost(kVideoCompleted, {});
                                     },
                                     [this](const std::string& button) {
                                         // The button matters to the log only: Post and Cancel
                                         // both deliver the same callback.
                                         eng::log("host: share sheet closed with %s",
                                                  button == hostscreen::kPost ? "Post" : "Cancel");
                                         deliverFromHost(kShareReturned, {});
                                     }}),
      urls_(options.openUrls) {
    urls_.setLauncher(options_.urlLauncher);
}

// The shared bridge and the push kit were given a bare pointer to this object, so it has to be
// withdrawn before the object goes.
DesktopHost::~DesktopHost() {
    uninstall();
}

void DesktopHost::install() {
    if (installed_) {
        return;
    }
    eng::HostBridge::setShared(this);
    growthpush::GrowthPush::setBackend(this);
    overlay_.install();
    installed_ = true;
}

void DesktopHost::uninstall() {
    if (!installed_) {
        return;
    }
    overlay_.uninstall();
    growthpush::GrowthPush::setBackend(nullptr);
    // Another bridge may have been made the shared one since install(); it is left in place.
    if (eng::HostBridge::shared() == this) {
        eng::HostBridge::setShared(nullptr);
    }
    installed_ = false;
}

void DesktopHost::setCallObserver(CallObserver observer) {
    observer_ = std::move(observer);
}

// The callback is delivered without checking that a video was on show, so a script can send it at
// any moment.
void DesktopHost::movieWatched() {
    overlay_.closeVideo();
    deliverFromHost(kVideoCompleted, {});
}

void DesktopHost::shareReturned() {
    overlay_.closeShare();
    deliverFromHost(kShareReturned, {});
}

void DesktopHost::notificationOpened(const eng::Value& payload) {
    growthpush::GrowthPush::openFromNotification(payload);
}

bool DesktopHost::isShowingScreen() const {
    return overlay_.isShowing();
}

std::string DesktopHost::screenName() const {
    return overlay_.screenName();
}

// The class name is ignored, as in invokeStatic(), so both give the same answer about which
// methods exist.
bool DesktopHost::hasMethod(const std::string&, const std::string& method,
                            const std::string& signature) const {
    return findMethod(method, signature) != nullptr;
}

// The lookup comes first because only the table knows which argument is secret. The call is
// reported before it runs, so the observer hears of it ahead of its effects, and hears of unknown
// methods too. An unknown method gives nullopt, which differs from the empty Value a void method
// returns.
std::optional<eng::Value> DesktopHost::invokeStatic(const std::string& className,
                                                    const std::string& method,
                                                    const std::string& signature,
                                                    const eng::ValueVector& args) {
    const Method* found = findMethod(method, signature);
    if (found != nullptr && found->secretArgument >= 0) {
        // Masks a copy, so the method itself still runs with the real arguments. For
        // createNADInterstitial with "k" and "s" the observer sees "<hidden>" and "s".
        eng::ValueVector shown = args;
        shown[static_cast<size_t>(found->secretArgument)] = eng::Value(kHidden);
        report(className, method, shown);
    } else {
        report(className, method, args);
    }
    if (found == nullptr) {
        return std::nullopt;
    }
    return found->run(*this, args);
}

void DesktopHost::clearBadge() {
    report(kPushKitClass, "clearBadge", {});
}

// The credential key is left unnamed and never read; a placeholder keeps its position, so the
// observer still sees four arguments in order.
void DesktopHost::initialize(int applicationId, const std::string&, int environment, bool flag) {
    report(kPushKitClass, "initialize",
           {eng::Value(applicationId), eng::Value(kHidden), eng::Value(environment),
            eng::Value(flag)});
}

void DesktopHost::registerDeviceToken(const std::string& senderId) {
    report(kPushKitClass, "registerDeviceToken", {eng::Value(senderId)});
}

void DesktopHost::setDeviceTags() {
    report(kPushKitClass, "setDeviceTags", {});
}

void DesktopHost::setTag(const std::string& name) {
    report(kPushKitClass, "setTag", {eng::Value(name)});
}

// Does nothing while no observer is set. Both the static host calls and the push kit calls end up
// here.
void DesktopHost::report(const std::string& className, const std::string& method,
                         const eng::ValueVector& args) const {
    if (observer_) {
        observer_(className, method, args);
    }
}

// Shared by the two ad networks: the caller passes its own loaded flag and look, and the method
// name serves only the log line.
void DesktopHost::showInterstitial(InterstitialLook look, bool loaded, const char* method) {
    // As on the phone: nothing to show until the network has preloaded one.
    if (!loaded) {
        eng::log("host: %s before the interstitial was preloaded; nothing shown", method);
        return;
    }
    overlay_.showInterstitial(look);
}

const std::string& DesktopHost::uniqueId() {
    // Empty means not fetched yet, since an id always has 32 characters. Later calls skip the
    // file, which also keeps an id that could not be saved the same for the life of this host.
    if (uniqueId_.empty()) {
        uniqueId_ = readOrMakeId();
    }
    return uniqueId_;
}
