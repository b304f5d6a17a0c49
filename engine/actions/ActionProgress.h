#pragma once

#include "engine/actions/Action.h"

namespace eng {

class ProgressTimer;

// Moves a ProgressTimer's percentage linearly over the duration. Run on any other kind of node is
// a programming error (asserted; the action then does nothing).
class ProgressTo : public ActionInterval {
public:
    // From wherever the timer stands when the action starts.
    static RefPtr<ProgressTo> create(float duration, float percentage);

    RefPtr<Action> clone() const override;
    // None: the starting percentage is not known before the action runs.
    RefPtr<Action> reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _to = 0, _from = 0;
    ProgressTimer* _timer = nullptr;
};

class ProgressFromTo : public ActionInterval {
public:
    static RefPtr<ProgressFromTo> create(float duration, float fromPercentage, float toPercentage);

    RefPtr<Action> clone() const override;
    // From the end back to the start.
    RefPtr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _from = 0, _to = 0;
    ProgressTimer* _timer = nullptr;
};

}  // namespace eng
