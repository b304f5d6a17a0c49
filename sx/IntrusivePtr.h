#pragma once

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace sx {

// The framework's handle over a reference-counted object: the engine's own handle with a checked
// dereference, so that engine and framework handles convert into each other freely and share one
// counting scheme. Holding a non-null pointer means holding one reference; reset() retains the new
// object before releasing the old one, so resetting to an alias of the held object is safe.
// Dereferencing a null handle is a programming error ("_ptr").
template <class T>
class IntrusivePtr : public eng::RefPtr<T> {
    using Base = eng::RefPtr<T>;

public:
    IntrusivePtr() = default;
    IntrusivePtr(std::nullptr_t) {}
    IntrusivePtr(T* p) : Base(p) {}
    IntrusivePtr(const IntrusivePtr& o) = default;
    IntrusivePtr(IntrusivePtr&& o) noexcept = default;
    template <class U>
    IntrusivePtr(const eng::RefPtr<U>& o) : Base(o) {}
    template <class U>
    IntrusivePtr(eng::RefPtr<U>&& o) noexcept : Base(std::move(o)) {}

    IntrusivePtr& operator=(const IntrusivePtr& o) = default;
    IntrusivePtr& operator=(IntrusivePtr&& o) noexcept = default;
    IntrusivePtr& operator=(T* p) {
        this->reset(p);
        return *this;
    }
    IntrusivePtr& operator=(std::nullptr_t) {
        this->reset();
        return *this;
    }
    template <class U>
    IntrusivePtr& operator=(const eng::RefPtr<U>& o) {
        this->reset(o.get());
        return *this;
    }
    template <class U>
    IntrusivePtr& operator=(eng::RefPtr<U>&& o) noexcept {
        Base::operator=(Base(std::move(o)));
        return *this;
    }

    T* ptr() const { return this->get(); }
    T* operator->() const {
        ENG_ASSERT(this->get(), "_ptr");
        return this->get();
    }
    T& operator*() const {
        ENG_ASSERT(this->get(), "_ptr");
        return *this->get();
    }
};

// Makes an object held by the returned handle alone; no init() is called.
template <class T, class... Args>
IntrusivePtr<T> make_intrusive(Args&&... args) {
    return eng::RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace sx
