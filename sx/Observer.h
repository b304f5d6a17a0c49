#pragma once

#include <map>
#include <vector>

#include "engine/base/Log.h"

namespace sx {

// Callbacks keyed by integer ids, called in ascending id order by pushevent(). Handler only tags
// the list with its owner's class; F is the callable, e.g. std::function<void(bool)>.
//
// Changes made while an event is being delivered wait until the outermost delivery ends: a
// callback removed meanwhile is still called for that event, one added is not. Pending additions
// then join without replacing an id already registered, and pending removals are applied after
// them (so add-then-remove of one id during a delivery leaves nothing). While locked, events are
// dropped, not queued.
template <class Handler, class F>
class ObServer {
public:
    void add(int id, const F& f) {
        ENG_ASSERT(static_cast<bool>(f), "function");
        if (!f) return;
        if (_dispatchDepth == 0) {
            _functions[id] = f;
        } else {
            _pendingAdditions[id] = f;
        }
    }

    void remove(int id) {
        if (_dispatchDepth == 0) {
            _functions.erase(id);
        } else {
            _pendingRemovals.push_back(id);
        }
    }

    template <class... Args>
    void pushevent(Args&&... args) {
        if (_lockCounter == 0) {
            Dispatch dispatch(_dispatchDepth);
            for (auto& [id, f] : _functions) f(args...);
        }
        refreshFunctions();
    }

    void lock() { ++_lockCounter; }
    void unlock() {
        --_lockCounter;
        const bool balanced = _lockCounter >= 0;
        if (!balanced) _lockCounter = 0;
        ENG_ASSERT(balanced, "_lockCounter >= 0");
    }
    bool isLocked() const { return _lockCounter > 0; }

protected:
    void refreshFunctions() {
        if (_dispatchDepth != 0) return;
        _functions.merge(_pendingAdditions);
        for (int id : _pendingRemovals) _functions.erase(id);
        _pendingAdditions.clear();
        _pendingRemovals.clear();
    }

private:
    // Keeps the depth right when a callback throws (tests turn assertions into exceptions).
    struct Dispatch {
        explicit Dispatch(int& depth) : _depth(depth) { ++_depth; }
        ~Dispatch() { --_depth; }
        int& _depth;
    };

    int _lockCounter = 0;
    int _dispatchDepth = 0;
    std::map<int, F> _functions;
    std::map<int, F> _pendingAdditions;
    std::vector<int> _pendingRemovals;
};

}  // namespace sx
