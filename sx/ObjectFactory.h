#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "sx/IntrusivePtr.h"
#include "sx/Singlton.h"

namespace sx {

// Makes reference-counted objects from the type names that data files give ("node", "sprite",
// "menuitem", event and award names...). The framework's own node types are booked when the factory
// is made; every later module books its own types once, at start-up.
class Factory : public Singlton<Factory> {
public:
    class Creator : public eng::Ref {
    public:
        virtual IntrusivePtr<eng::Ref> build() = 0;
    };
    // Through T::create().
    template <class T>
    class Object : public Creator {
    public:
        IntrusivePtr<eng::Ref> build() override { return IntrusivePtr<eng::Ref>(T::create()); }
    };
    // Through T::create(nullptr), for classes made without their main part (a progress timer
    // without its sprite).
    template <class T>
    class ObjectPointer : public Creator {
    public:
        IntrusivePtr<eng::Ref> build() override { return IntrusivePtr<eng::Ref>(T::create(nullptr)); }
    };

    // Booking a name twice is a programming error; the first booking stays.
    template <class T>
    void book(const std::string& key) {
        add(key, make_intrusive<Object<T>>());
    }
    template <class T>
    void book_pointer(const std::string& key) {
        add(key, make_intrusive<ObjectPointer<T>>());
    }
    bool isBooked(const std::string& key) const { return m_objects.count(key) != 0; }

    // Null for an unknown name, logged unless the name is empty.
    IntrusivePtr<eng::Ref> build(const std::string& key) const;
    // Null also when the object is not a T.
    template <class T>
    IntrusivePtr<T> build(const std::string& key) const {
        auto object = build(key);
        return IntrusivePtr<T>(dynamic_cast<T*>(object.ptr()));
    }

private:
    friend class Singlton<Factory>;
    Factory();
    void add(const std::string& key, IntrusivePtr<Creator> creator);

    // Hashed: every node a description builds looks its type up here.
    std::unordered_map<std::string, IntrusivePtr<Creator>> m_objects;
};

}  // namespace sx
