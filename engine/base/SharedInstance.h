// How the engine holds the services it makes itself (the director, the caches, the store, the
// notification centre, FileUtils): one per process, made on first use, from any thread, and
// replaced by a fresh one after destroy(). Each service keeps a `getInstance()` /
// `destroyInstance()` pair over one of these.
//
// Backends the host hands in (audio, HTTP, the host bridge) are not made here: the host owns
// them, and the engine only borrows them through `shared()` / `setShared()`.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace eng {

// What happens to a live instance when the process exits. Keep is the default: nodes and
// handles destroyed during static destruction may still reach a service, so it must outlive
// them. Destroy runs the service's destructor at exit (the store flushes its last writes).
enum class AtExit { Keep, Destroy };

template <class T, AtExit kAtExit = AtExit::Keep>
class SharedInstance {
public:
    constexpr SharedInstance() = default;
    SharedInstance(const SharedInstance&) = delete;
    SharedInstance& operator=(const SharedInstance&) = delete;
    ~SharedInstance() {
        if constexpr (kAtExit == AtExit::Destroy) {
            delete instance_.exchange(nullptr);
        }
    }

    // The instance, made by `make()` (which returns a std::unique_ptr<T>) when there is none.
    // Two threads asking at once get the same one.
    template <class Make>
    T* get(Make make) {
        if (T* live = instance_.load(std::memory_order_acquire)) {
            return live;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (T* live = instance_.load(std::memory_order_acquire)) {
            return live;
        }
        T* made = make().release();
        instance_.store(made, std::memory_order_release);
        return made;
    }
    T* get() {
        return get([] { return std::make_unique<T>(); });
    }

    // The instance if there is one; never makes one.
    T* peek() const { return instance_.load(std::memory_order_acquire); }

    // Hands the instance over and forgets it; the next get() makes a fresh one. The caller
    // destroys the old one outside the lock, so a destructor that reaches get() (a node told
    // to let go of its director) finds the fresh instance instead of a half-destroyed one.
    std::unique_ptr<T> release() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::unique_ptr<T>(instance_.exchange(nullptr, std::memory_order_acq_rel));
    }
    // Destroys the instance (outside the lock, as above); the next get() makes a fresh one.
    void destroy() { release(); }

private:
    std::atomic<T*> instance_{nullptr};
    std::mutex mutex_;
};

}  // namespace eng
