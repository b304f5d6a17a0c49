#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

namespace fuzz {

// Log lines are data errors being reported, which is expected; assertions keep their default
// (abort), so a programming error is a finding.
inline void quietLog() {
    static const bool done = (eng::setLogSink([](const std::string&) {}), true);
    (void)done;
}

// A broken invariant: abort with a reason, so libFuzzer keeps the input.
inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz
