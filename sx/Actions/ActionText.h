#pragma once

#include <string>

#include "engine/actions/Action.h"
#include "sx/IntrusivePtr.h"

namespace sx {

// Counts the number a text label shows from its value when the action starts to an end value:
// the label shows prefix + value + suffix, the value as a whole number ("%d", truncated) or with
// two decimals. The start value is read from the label with the prefix and suffix taken off, so a
// label already showing "x10" under the prefix "x" counts on from 10. A target that is no label is
// a data error: logged, left alone. The copy and the reverse are the same count (the reverse does
// not count back).
class ActionText : public eng::ActionInterval {
public:
    static IntrusivePtr<ActionText> create(float duration, float endValue, bool integerDisplay = true,
                                           const std::string& prefix = "", const std::string& suffix = "");

    eng::RefPtr<eng::Action> clone() const override;
    eng::RefPtr<eng::Action> reverse() const override;
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

    float getStartValue() const { return _start; }
    float getEndValue() const { return _end; }

private:
    float _start = 0;
    float _end = 0;
    bool _integer = true;
    std::string _prefix, _suffix;
    bool _isLabel = false;
};

}  // namespace sx
