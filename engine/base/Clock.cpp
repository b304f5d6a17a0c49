/*
 * Reads the system's clocks as seconds and splits wall time into calendar fields, in the local
 * zone by default and in UTC for the manual clock.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace eng {

std::tm Clock::localTime() const {
    // The cast drops the fraction: 59.9 becomes 59.
    std::time_t t = static_cast<std::time_t>(wallSeconds());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

double SystemClock::wallSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::processorSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::tm ManualClock::localTime() const {
    std::time_t t = static_cast<std::time_t>(_wall);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

}  // namespace eng
