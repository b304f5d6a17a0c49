#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

// A load timed against pugixml parsing the same bytes alone: the sums of both over the iterations,
// reported as the mean of each in milliseconds and the ratio of load to parse.
class ParseVsLoad {
public:
    using Clock = std::chrono::steady_clock;

    void add(Clock::time_point parseStart, Clock::time_point loadStart, Clock::time_point loadEnd) {
        _parseSeconds += std::chrono::duration<double>(loadStart - parseStart).count();
        _loadSeconds += std::chrono::duration<double>(loadEnd - loadStart).count();
    }
    void report(benchmark::State& state, std::size_t bytes) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["bytes"] = static_cast<double>(bytes);
        state.counters["parse_ms"] = _parseSeconds / n * 1e3;
        state.counters["load_ms"] = _loadSeconds / n * 1e3;
        state.counters["ratio"] = _loadSeconds / _parseSeconds;
    }

private:
    double _parseSeconds = 0;
    double _loadSeconds = 0;
};
