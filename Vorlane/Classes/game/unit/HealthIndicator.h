#pragma once

#include "engine/scene/Node.h"
#include "sx/IntrusivePtr.h"

// The health bar over a unit, in its least form: the share of health left and whether it shows.
// The battle scene dresses it with pictures; the simulation only sets these two.
class HealthIndicator : public eng::Node {
public:
    static sx::IntrusivePtr<HealthIndicator> create() { return eng::createWithInit<HealthIndicator>(); }

    // 0 to 1 (clamped).
    void setProgress(float progress) { _progress = progress < 0 ? 0 : (progress > 1 ? 1 : progress); }
    float getProgress() const { return _progress; }
    void setMaximum(float maximum) { _maximum = maximum; }
    float getMaximum() const { return _maximum; }

private:
    float _progress = 1;
    float _maximum = 1;
};
