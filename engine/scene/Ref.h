// Weak<T>: the non-owning handle for anything that lives in a shared_ptr (nodes, actions).
// It reads null once the object is gone, so a stale handle can be checked instead of crashing.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/base/Log.h"

namespace eng {

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Weak(const std::shared_ptr<U>& p)
        : weak_(p), raw_(p.get()) {}

    // From a raw pointer to an object that a shared_ptr already owns (the usual case for
    // `this` or getParent()). An object nobody owns yet, e.g. inside its own constructor,
    // gives an empty handle and a log line rather than a handle that can never be checked.
    template <class U>
    requires std::is_convertible_v<U*, T*> && requires(U* u) { u->weak_from_this(); }
    Weak(U* p) {
        if (p == nullptr) {
            return;
        }
        auto owner = p->weak_from_this().lock();
        if (!owner) {
            log("Weak: object at %p is not owned by a shared_ptr; the handle stays empty",
                static_cast<const void*>(p));
            return;
        }
        weak_ = std::shared_ptr<T>(owner, static_cast<T*>(p));
        raw_ = p;
    }

    template <class U>
    requires std::is_convertible_v<U*, T*> Weak(const Weak<U>& other)
        : weak_(other.weak_), raw_(other.raw_) {}

    // nullptr once the object is destroyed. Hold lock() instead across anything that could
    // release the last owner.
    T* get() const { return weak_.expired() ? nullptr : raw_; }
    std::shared_ptr<T> lock() const { return weak_.lock(); }
    bool expired() const { return weak_.expired(); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    void reset() {
        weak_.reset();
        raw_ = nullptr;
    }

    // Equal when both point at the same live object, or both at none.
    template <class U>
    bool operator==(const Weak<U>& other) const {
        return get() == other.get();
    }

private:
    template <class U>
    friend class Weak;

    std::weak_ptr<T> weak_;
    T* raw_ = nullptr;
};

}  // namespace eng
