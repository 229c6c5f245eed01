#include "web/WebStorage.h"

#include <emscripten/emscripten.h>

#include "desktop/EventLog.h"
#include "engine/base/Log.h"
#include "engine/store/Store.h"

namespace {

aha::WebStorage* gStorage = nullptr;

}  // namespace

// The page's answer to Module.ahaPersist() (web/pre.js).
// (The browser's reason goes to the page's console; the game hears only whether it worked.)
extern "C" EMSCRIPTEN_KEEPALIVE void aha_web_persisted(int ok) {
    if (gStorage != nullptr) {
        gStorage->persisted(ok != 0);
    }
}

namespace aha {

WebStorage::WebStorage(EventLog& events) : events_(events) {
    gStorage = this;
    eng::Store::getInstance()->setFlushObserver([this] {
        events_.add("flush");
        dirty_ = true;
    });
}

WebStorage::~WebStorage() {
    eng::Store::getInstance()->setFlushObserver({});
    if (gStorage == this) {
        gStorage = nullptr;
    }
}

void WebStorage::afterFrame() {
    if (!dirty_) {
        return;
    }
    dirty_ = false;
    // The page queues a copy behind one still running; the copy takes the whole folder as it
    // is when it starts, so it never holds half a flush.
    EM_ASM({ Module.ahaPersist(); });
}

void WebStorage::persisted(bool ok) {
    if (ok) {
        if (failures_ > 0) {
            eng::log("web: progress saved in the browser again after %d failed copies", failures_);
        }
        failures_ = 0;
        events_.add("persist", {{"result", "ok"}});
        return;
    }
    ++failures_;
    eng::log("web: the browser did not save the progress; trying again");
    events_.add("persist", {{"result", "failed"}});
}

}  // namespace aha
