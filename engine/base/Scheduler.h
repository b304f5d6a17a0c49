#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

// Per-frame updates and keyed timers, both owned by a target (any object address, usually a
// node). Game time is the real frame time multiplied by the time scale.
//
// Timer rules:
// - A timer first fires `delay` seconds after it was scheduled when delay > 0, otherwise after one
//   `interval`; then every `interval`. An interval of 0 fires every frame.
// - `repeat` counts the fires after the first one: 0 fires once, kRepeatForever never stops.
// - The argument of a fire is the interval (the delay for the first fire after a delay; the frame's
//   dt for an interval of 0). Time left over past a fire is kept, so timers do not drift, and a
//   frame longer than the interval fires the timer once per interval that has passed.
// - Scheduling a key that the target already has replaces that timer (its time starts afresh).
// - Timers and updates may be added or removed from inside any callback; whatever is added counts
//   time from the next frame on, removals take effect at once.
// - A negative time scale is taken as 0 (game time stands still).
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = UINT_MAX;
    // Runs before every other update: the action manager uses it.
    static constexpr int kSystemPriority = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void setTimeScale(float scale) { _timeScale = scale > 0 ? scale : 0; }
    float getTimeScale() const { return _timeScale; }

    // Lower priority runs first; equal priorities run in order of scheduling. One update per target.
    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
    }
    void scheduleOnce(Callback callback, const void* target, float delay, const std::string& key) {
        schedule(std::move(callback), target, 0, 0, delay, false, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Timers and the update of the target.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const { return _pausedTargets.count(target) != 0; }

    // One frame: dt is real seconds and is scaled here.
    void update(float dt);

    size_t timerCount() const;

private:
    struct Timer;
    struct UpdateEntry;

    // Marks the timer dead for the next compaction; false when it already was.
    bool markTimerDead(Timer* t);
    // Marks it dead and takes it out of its target's list.
    void removeTimer(Timer* t);
    void fire(Timer& t, float dt);
    // Dead entries are only marked; they are compacted after a frame, or outside one once they
    // outnumber the live ones, so that removing many targets stays linear.
    void collectGarbage(bool force);

    float _timeScale = 1.0f;
    int _updating = 0;
    std::uint64_t _frame = 0;  // updates started so far
    size_t _deadUpdates = 0, _deadTimers = 0;

    std::vector<std::unique_ptr<UpdateEntry>> _updates;  // sorted by priority, then arrival
    std::vector<std::unique_ptr<UpdateEntry>> _pendingUpdates;
    std::unordered_map<const void*, UpdateEntry*> _updateByTarget;

    std::vector<std::unique_ptr<Timer>> _timers;
    std::unordered_map<const void*, std::vector<Timer*>> _timersByTarget;

    std::unordered_set<const void*> _pausedTargets;
};

}  // namespace eng
