#pragma once

#include <ctime>

namespace eng {

// The one source of outside time. The desktop host uses SystemClock; tests and headless runs use
// ManualClock and move it themselves. Frame time (the scheduler's dt) is not read from here.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the Unix epoch.
    virtual double wallSeconds() const = 0;
    // Local calendar time of wallSeconds().
    virtual std::tm localTime() const;
    // Monotonic seconds for measuring durations (request timing).
    virtual double processorSeconds() const = 0;
};

class SystemClock : public Clock {
public:
    double wallSeconds() const override;
    double processorSeconds() const override;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(double wallStart = 1'800'000'000.0) : _wall(wallStart) {}
    double wallSeconds() const override { return _wall; }
    double processorSeconds() const override { return _processor; }
    // Local time is UTC here, so that tests do not depend on the machine's zone.
    std::tm localTime() const override;
    void advance(double seconds) {
        _wall += seconds;
        _processor += seconds;
    }
    void setWallSeconds(double s) { _wall = s; }

private:
    double _wall;
    double _processor = 0;
};

}  // namespace eng
