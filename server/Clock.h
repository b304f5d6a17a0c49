#pragma once

#include <chrono>
#include <cstdint>

namespace server {

// Milliseconds on the wall clock: record expiries and "last seen" times are compared across
// server processes, so they cannot use a per-process steady clock.
inline std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace server
