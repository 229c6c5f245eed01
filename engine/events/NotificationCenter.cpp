// Notifications: observers live in per-name lists; removal during a post only marks an entry
// dead, and the lists are swept once the outermost post is over, so removal stays cheap.
#include "engine/events/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"

namespace eng {

namespace {
SharedInstance<NotificationCenter> g_instance;
// Deep enough for any real chain of notifications, shallow enough to stop a loop long before
// the stack runs out.
constexpr int kMaxPostDepth = 32;
}  // namespace

NotificationCenter* NotificationCenter::getInstance() {
    return g_instance.get(
        [] { return std::unique_ptr<NotificationCenter>(new NotificationCenter()); });
}

NotificationCenter* NotificationCenter::peekInstance() {
    return g_instance.peek();
}

void NotificationCenter::destroyInstance() {
    std::unique_ptr<NotificationCenter> owned = g_instance.release();
    if (!owned || owned->postDepth_ == 0) {
        return;
    }
    NotificationCenter* old = owned.release();
    // A post is running on it: silence everyone and let the post delete it when it unwinds.
    for (auto& [name, list] : old->observers_) {
        for (Observer& o : list) {
            o.alive = false;
        }
    }
    old->destroyWhenUnwound_ = true;
}

bool NotificationCenter::addObserver(const void* target, const std::string& name,
                                     Callback callback) {
    if (!callback) {
        log("NotificationCenter: empty callback for '%s' refused", name.c_str());
        return false;
    }
    std::deque<Observer>& list = observers_[name];
    for (const Observer& o : list) {
        if (o.alive && o.target == target) {
            return false;
        }
    }
    list.push_back(Observer{target, std::move(callback), true});
    return true;
}

bool NotificationCenter::removeObserver(const void* target, const std::string& name) {
    auto it = observers_.find(name);
    if (it == observers_.end()) {
        return false;
    }
    std::deque<Observer>& list = it->second;
    for (auto o = list.begin(); o != list.end(); ++o) {
        if (!o->alive || o->target != target) {
            continue;
        }
        if (postDepth_ > 0) {
            o->alive = false;
            hasDead_ = true;
        } else {
            list.erase(o);
            if (list.empty()) {
                observers_.erase(it);
            }
        }
        return true;  // (target, name) is registered at most once
    }
    return false;
}

size_t NotificationCenter::removeAllObservers(const void* target) {
    size_t removed = 0;
    for (auto& [name, list] : observers_) {
        for (Observer& o : list) {
            if (o.alive && o.target == target) {
                o.alive = false;
                ++removed;
            }
        }
    }
    if (removed > 0) {
        hasDead_ = true;
        if (postDepth_ == 0) {
            compact();
        }
    }
    return removed;
}

void NotificationCenter::setPostObserver(std::function<void(const std::string& name)> observer) {
    postObserver_ = std::move(observer);
}

void NotificationCenter::postNotification(const std::string& name) {
    if (postObserver_) {
        postObserver_(name);
    }
    if (postDepth_ >= kMaxPostDepth) {
        log("NotificationCenter: '%s' posted %d posts deep; dropped (an observer loop?)",
            name.c_str(), postDepth_);
        return;
    }
    auto it = observers_.find(name);
    if (it == observers_.end()) {
        return;
    }
    // Lists are only erased by compact(), which never runs while a post is on the stack, and
    // the map keeps its values in place when it grows, so this reference stays good.
    std::deque<Observer>& list = it->second;
    const size_t registered = list.size();

    struct Unwind {
        NotificationCenter* self;
        ~Unwind() {
            if (--self->postDepth_ > 0) {
                return;
            }
            if (self->destroyWhenUnwound_) {
                delete self;
            } else if (self->hasDead_) {
                self->compact();
            }
        }
    };
    ++postDepth_;
    Unwind unwind{this};
    for (size_t i = 0; i < registered; ++i) {
        Observer& o = list[i];
        if (o.alive) {
            o.callback();
        }
    }
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    auto it = observers_.find(name);
    if (it == observers_.end()) {
        return false;
    }
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const Observer& o) { return o.alive && o.target == target; });
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    auto it = observers_.find(name);
    if (it == observers_.end()) {
        return 0;
    }
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                             [](const Observer& o) { return o.alive; }));
}

void NotificationCenter::compact() {
    for (auto it = observers_.begin(); it != observers_.end();) {
        std::erase_if(it->second, [](const Observer& o) { return !o.alive; });
        it = it->second.empty() ? observers_.erase(it) : std::next(it);
    }
    hasDead_ = false;
}

}  // namespace eng
