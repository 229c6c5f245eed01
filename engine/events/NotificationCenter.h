// Game-wide named notifications ("photoSaved", "purchaseDone"): a post calls every observer of
// the name at once. Observers are keyed by an owner pointer so a scene can drop all of its own.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace eng {

// Main thread only. Posts carry no object; observers read what they need from the game state.
class NotificationCenter {
public:
    using Callback = std::function<void()>;

    static NotificationCenter* getInstance();
    // For tests. Called from inside a post, the old instance lives on until that post unwinds,
    // calling no one else; getInstance() already returns a fresh one.
    static void destroyInstance();
    // The instance if there is one, without making one: for teardown code (~Node) that only
    // removes what may be registered and must not bring a destroyed centre back.
    static NotificationCenter* peekInstance();

    // Returns false and keeps the first callback when (target, name) is already registered: a
    // scene that re-enters must not start hearing everything twice. An empty callback is
    // refused with a log line.
    bool addObserver(const void* target, const std::string& name, Callback callback);
    bool removeObserver(const void* target, const std::string& name);
    size_t removeAllObservers(const void* target);  // how many were removed

    // Synchronous. Calls, in registration order, the observers registered when the post started;
    // one removed meanwhile is skipped, one added meanwhile waits for the next post. Observers
    // may post again (nesting is capped, with a log line, to stop an observer loop).
    void postNotification(const std::string& name);

    // Sees the name of every post before its observers run, dropped ones included (a run's
    // event log). An empty function removes it; destroyInstance() forgets it.
    void setPostObserver(std::function<void(const std::string& name)> observer);

    bool hasObserver(const void* target, const std::string& name) const;
    size_t observerCount(const std::string& name) const;

private:
    struct Observer {
        const void* target;
        Callback callback;
        bool alive;
    };
    NotificationCenter() = default;
    // Only destroyInstance() and a post that outlived it delete the centre.
    ~NotificationCenter() = default;
    friend struct std::default_delete<NotificationCenter>;
    void compact();

    // A deque, so registering during a post never moves the observer whose callback is running.
    std::unordered_map<std::string, std::deque<Observer>> observers_;
    std::function<void(const std::string& name)> postObserver_;
    int postDepth_ = 0;
    bool hasDead_ = false;  // removals during a post, swept when the outermost ends
    bool destroyWhenUnwound_ = false;
};

}  // namespace eng
