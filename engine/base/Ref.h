#pragma once

#include <cstdint>
#include <utility>

namespace eng {

// Reference-counted base of every engine object. An object starts with one reference, owned by
// whoever called `new`; `RefPtr::adopt` takes that reference over. Counting is not atomic: objects
// belong to the main thread, and a worker may only touch an object no one else can see yet.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++_referenceCount; }
    void release();
    int getReferenceCount() const { return _referenceCount; }
    // Unique for the life of the process; never reused.
    std::uint64_t getObjectId() const { return _objectId; }

protected:
    Ref();

private:
    int _referenceCount = 1;
    std::uint64_t _objectId;
};

// Owning handle over a Ref. Copy retains, destruction releases.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <class U>
    RefPtr(RefPtr<U>&& o) noexcept : _p(static_cast<T*>(o.detach())) {}
    ~RefPtr() {
        if (_p) _p->release();
    }

    RefPtr& operator=(const RefPtr& o) {
        reset(o._p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = std::exchange(_p, std::exchange(o._p, nullptr));
            if (old) old->release();
        }
        return *this;
    }

    // Retain before release, so that resetting to an alias of the held object is safe.
    void reset(T* p = nullptr) {
        if (p == _p) return;
        if (p) p->retain();
        T* old = std::exchange(_p, p);
        if (old) old->release();
    }
    // Takes over the creation reference of a freshly made object.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r._p = p;
        return r;
    }
    // Gives up ownership without releasing.
    T* detach() { return std::exchange(_p, nullptr); }

    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    operator T*() const { return _p; }

private:
    T* _p = nullptr;
};

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

// The engine's create() convention: construct, then init(args); null when init fails.
template <class T, class... Args>
RefPtr<T> createWithInit(Args&&... args) {
    auto p = makeRef<T>();
    if (!p->init(std::forward<Args>(args)...)) return nullptr;
    return p;
}

}  // namespace eng
