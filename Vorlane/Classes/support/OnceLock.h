#pragma once

// One press, one decision: a window that pays takes the lock on the first press of a paying
// button and refuses every press while it is held, including the presses that reach it during its
// closing animation.
//
//     if (!_lock.take()) return;  // a second tap, or the window is closing
//
// A window that may pay again later (a shop's next item) releases it once the purchase settled;
// closing takes it for good (close()), and nothing releases it after that.
class OnceLock {
public:
    // True for the press that takes the lock; false while it is held.
    bool take() {
        if (_held) return false;
        _held = true;
        return true;
    }
    // Ends the decision; ignored once the lock is closed.
    void release() {
        if (!_closed) _held = false;
    }
    // Held for good: the window is going away.
    void close() { _held = _closed = true; }
    bool isHeld() const { return _held; }
    bool isClosed() const { return _closed; }

private:
    bool _held = false;
    bool _closed = false;
};
