#pragma once

#include "engine/base/Log.h"

namespace sx {

// A process-wide single instance of T, made on the first shared() call (thread-safe static
// initialisation) and destroyed at exit. onCreate() runs once, right after the first shared()
// made the instance, so it may use everything but shared() of its own class. Derive as
// `class Config : public Singlton<Config>`; a protected constructor needs
// `friend class Singlton<Config>`.
template <class T>
class Singlton {
public:
    static T& shared() {
        static T instance;
        static bool firstRun = true;
        static bool creating = false;
        if (firstRun) {
            ENG_ASSERT(!creating, "onCreate must not call shared() of its own class");
            if (!creating) {
                creating = true;
                static_cast<Singlton&>(instance).onCreate();
                creating = false;
                firstRun = false;
            }
        }
        return instance;
    }

    virtual void onCreate() {}

protected:
    Singlton() = default;
    virtual ~Singlton() = default;
    Singlton(const Singlton&) = delete;
    Singlton& operator=(const Singlton&) = delete;
};

}  // namespace sx
