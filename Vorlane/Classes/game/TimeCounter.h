#pragma once

// A countdown: set(p) starts it at p, tick(dt) counts down, reset() starts the same period again.
class TimeCounter {
public:
    void set(float period) { _period = _remaining = period; }
    void reset() { _remaining = _period; }
    void tick(float dt) { _remaining -= dt; }
    bool elapsed() const { return _remaining <= 0; }
    float value() const { return _period; }
    float remaining() const { return _remaining; }

private:
    float _remaining = 0;
    float _period = 0;
};
