/*
 * Runs per-frame callbacks and timers for targets, which are bare pointers used as keys. update()
 * calls the update callbacks in rising priority, then advances the timers. Callbacks may schedule
 * and unschedule meanwhile: removal marks an entry dead, new update entries wait in
 * _pendingUpdates, and dead ones are freed once the outermost update ends. The vectors own the
 * entries, while the maps by target point at live ones, so an entry must leave its map before it
 * is freed.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

namespace eng {

struct Scheduler::UpdateEntry {
    const void* target;
    int priority;
    bool paused;
    bool dead = false;
    Callback callback;
};

struct Scheduler::Timer {
    const void* target;
    std::string key;
    Callback callback;
    float interval;
    float delay;
    // Firings after the first: 0 fires once, 2 fires three times.
    unsigned repeat;
    unsigned fired = 0;
    float elapsed = 0;
    bool waitingDelay;
    bool paused;
    bool dead = false;
    std::uint64_t firstFrame;  // the first update that counts time for it
};

Scheduler::Scheduler() = default;
// Defined here because destroying the owned entries needs their complete types.
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
    // An empty callback changes nothing, so the target's existing entry stays.
    if (!callback) return;
    unscheduleUpdate(target);
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused || isTargetPaused(target);
    entry->callback = std::move(callback);
    _updateByTarget[target] = entry.get();
    // The running loop walks _updates by index, and an insertion would shift entries under it.
    if (_updating) {
        _pendingUpdates.push_back(std::move(entry));
        return;
    }
    // Equal priorities keep their order of scheduling: a new 0 among 0, 0, 5 goes just before the
    // 5.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    _updates.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = _updateByTarget.find(target);
    if (it == _updateByTarget.end()) return;
    UpdateEntry* e = it->second;
    e->dead = true;
    // Outside a frame no callback can be running, so its captures can go now.
    if (!_updating) e->callback = nullptr;
    _updateByTarget.erase(it);
    ++_deadUpdates;
    collectGarbage(false);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return _updateByTarget.count(target) != 0;
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback) return;
    // A target has one timer per key. Scheduling it again replaces the old one and starts its time
    // and count afresh.
    unschedule(key, target);
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = std::max(0.f, interval);
    t->delay = std::max(0.f, delay);
    t->repeat = repeat;
    t->waitingDelay = t->delay > 0;
    t->paused = paused || isTargetPaused(target);
    t->firstFrame = _frame + 1;
    _timersByTarget[target].push_back(t.get());
    _timers.push_back(std::move(t));
}

// True only the first time, so a timer is counted once in _deadTimers.
bool Scheduler::markTimerDead(Timer* t) {
    if (t->dead) return false;
    t->dead = true;
    // Outside a frame no callback can be running, so its captures can go now.
    if (!_updating) t->callback = nullptr;
    ++_deadTimers;
    return true;
}

void Scheduler::removeTimer(Timer* t) {
    if (!markTimerDead(t)) return;
    auto it = _timersByTarget.find(t->target);
    if (it != _timersByTarget.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
        if (v.empty()) _timersByTarget.erase(it);
    }
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto it = _timersByTarget.find(target);
    if (it == _timersByTarget.end()) return;
    for (Timer* t : it->second) {
        if (t->key == key) {
            removeTimer(t);
            // removeTimer has changed this vector and may have erased its map entry, so the loop
            // cannot continue.
            break;
        }
    }
    collectGarbage(false);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto it = _timersByTarget.find(target);
    if (it == _timersByTarget.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](Timer* t) { return t->key == key; });
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    auto it = _timersByTarget.find(target);
    if (it != _timersByTarget.end()) {
        // The list leaves the map first, so marking the timers is enough and no per-timer search
        // is needed.
        std::vector<Timer*> doomed = std::move(it->second);
        _timersByTarget.erase(it);
        for (Timer* t : doomed) markTimerDead(t);
    }
    // The pause is forgotten too, so what is scheduled for this target later does not inherit it.
    _pausedTargets.erase(target);
    collectGarbage(false);
}

void Scheduler::unscheduleAll() {
    // Collected first because unscheduling erases from both maps. A target found in both is listed
    // twice, and the second pass finds nothing to remove.
    std::vector<const void*> targets;
    for (auto& [t, _] : _timersByTarget) targets.push_back(t);
    for (auto& [t, _] : _updateByTarget) targets.push_back(t);
    for (const void* t : targets) unscheduleAllForTarget(t);
    _pausedTargets.clear();
    collectGarbage(true);
}

void Scheduler::pauseTarget(const void* target) {
    // Remembered even when nothing is scheduled, so entries added later start paused.
    _pausedTargets.insert(target);
    if (auto it = _updateByTarget.find(target); it != _updateByTarget.end()) it->second->paused = true;
    if (auto it = _timersByTarget.find(target); it != _timersByTarget.end())
        for (Timer* t : it->second) t->paused = true;
}

// Also starts entries that were scheduled as paused, since both kinds of pause share one flag.
void Scheduler::resumeTarget(const void* target) {
    _pausedTargets.erase(target);
    if (auto it = _updateByTarget.find(target); it != _updateByTarget.end()) it->second->paused = false;
    if (auto it = _timersByTarget.find(target); it != _timersByTarget.end())
        for (Timer* t : it->second) t->paused = false;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    // Counted through the map because _timers may still hold dead ones.
    for (auto& [_, v] : _timersByTarget) n += v.size();
    return n;
}

void Scheduler::fire(Timer& t, float dt) {
    // Safe even when the callback removes or replaces its own timer: dead timers are only freed
    // after the frame's update.
    t.callback(dt);
    ++t.fired;
    if (t.repeat != kRepeatForever && t.fired > t.repeat) removeTimer(&t);
}

void Scheduler::update(float realDt) {
    const float dt = realDt * _timeScale;
    // A counter, not a flag: an update() called from a callback must not free entries the outer
    // loop still uses.
    ++_updating;
    const std::uint64_t frame = ++_frame;

    for (size_t i = 0, n = _updates.size(); i < n; ++i) {
        UpdateEntry& e = *_updates[i];
        if (!e.dead && !e.paused) e.callback(dt);
    }

    // Timers made during this loop land past `n` and are not reached; those made by the updates
    // above are reached but do not count this frame.
    for (size_t i = 0, n = _timers.size(); i < n; ++i) {
        Timer& t = *_timers[i];
        if (t.dead || t.paused || t.firstFrame > frame) continue;
        t.elapsed += dt;
        // With no interval the timer fires once per update and is given the frame's time.
        if (!t.waitingDelay && t.interval <= 0) {
            float e = t.elapsed;
            t.elapsed = 0;
            fire(t, e);
            continue;
        }
        float threshold = t.waitingDelay ? t.delay : t.interval;
        // Catches up after a long frame: an interval of 0.5 with 1.25 elapsed fires twice and
        // carries 0.25 over. A callback may remove or pause the timer, so both are checked before
        // each firing.
        while (!t.dead && !t.paused && t.elapsed >= threshold) {
            t.elapsed -= threshold;
            t.waitingDelay = false;
            fire(t, threshold);
            if (t.interval <= 0) {
                // The delay is over and there is no interval to divide the rest by, so it is
                // dropped. Later updates fire once each.
                t.elapsed = 0;
                break;
            }
            threshold = t.interval;
        }
    }

    --_updating;
    if (_updating == 0) {
        for (auto& e : _pendingUpdates) {
            // Unscheduled before it ever joined the list; the clear below frees it.
            if (e->dead) continue;
            auto pos = std::upper_bound(
                _updates.begin(), _updates.end(), e->priority,
                [](int p, const std::unique_ptr<UpdateEntry>& x) { return p < x->priority; });
            _updates.insert(pos, std::move(e));
        }
        _pendingUpdates.clear();
        collectGarbage(true);
    }
}

void Scheduler::collectGarbage(bool force) {
    if (_updating) return;
    // Unless forced, sweeps only when more than half are dead, so single removals stay cheap: of 4
    // entries, 2 dead are left and 3 are swept.
    if (_deadUpdates && (force || _deadUpdates * 2 > _updates.size() + _pendingUpdates.size())) {
        _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](auto& e) { return e->dead; }),
                       _updates.end());
        _pendingUpdates.erase(
            std::remove_if(_pendingUpdates.begin(), _pendingUpdates.end(), [](auto& e) { return e->dead; }),
            _pendingUpdates.end());
        _deadUpdates = 0;
    }
    if (_deadTimers && (force || _deadTimers * 2 > _timers.size())) {
        _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](auto& t) { return t->dead; }),
                      _timers.end());
        _deadTimers = 0;
    }
}

}  // namespace eng
