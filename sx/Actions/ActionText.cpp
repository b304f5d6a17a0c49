/*
 * Animates a number inside a label's text. startWithTarget() reads the start value off the label,
 * and each update() writes back a linear blend of start and end between prefix and suffix.
 * update() relies on startWithTarget() having run first, since that sets both _start and _isLabel.
 */
#include "sx/Actions/ActionText.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/text/Label.h"
#include "sx/Text.h"
#include "sx/common/Conversions.h"

namespace sx {

IntrusivePtr<ActionText> ActionText::create(float duration, float endValue, bool integerDisplay,
                                            const std::string& prefix, const std::string& suffix) {
    auto action = make_intrusive<ActionText>();
    action->initWithDuration(duration);
    action->_end = endValue;
    action->_integer = integerDisplay;
    action->_prefix = prefix;
    action->_suffix = suffix;
    return action;
}

eng::RefPtr<eng::Action> ActionText::clone() const {
    return withTag(create(_duration, _end, _integer, _prefix, _suffix));
}

eng::RefPtr<eng::Action> ActionText::reverse() const {
    return create(_duration, _end, _integer, _prefix, _suffix);
}

void ActionText::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    auto* label = dynamic_cast<eng::Label*>(target);
    _isLabel = label != nullptr;
    if (!label) {
        eng::log("ActionText: target [%s] is no label", target ? target->getName().c_str() : "");
        return;
    }
    std::string_view shown = label->getString();
    // The suffix is looked for in what the prefix left over: with "x" and "%", "x10%" becomes
    // "10".
    if (!_prefix.empty() && shown.starts_with(_prefix)) shown.remove_prefix(_prefix.size());
    if (!_suffix.empty() && shown.ends_with(_suffix)) shown.remove_suffix(_suffix.size());
    _start = strToFloat(shown);
}

void ActionText::update(float t) {
    if (!_isLabel) return;
    // From 10 to 20, t = 0.25 gives 12.5, shown as "12" or "12.50".
    float value = _start + (_end - _start) * t;
    // Only NaN differs from itself. std::clamp would let it through, and converting it to int is
    // undefined.
    if (value != value) value = 0;
    // The longest "%.2f" of a float takes 43 characters: sign, 39 digits, point and two decimals.
    char number[64];
    if (_integer) {
        // Kept inside the int range, where the conversion is defined.
        value = std::clamp(value, -2147483648.f, 2147483520.f);
        std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
    } else {
        std::snprintf(number, sizeof number, "%.2f", value);
    }
    const std::string text = _prefix + number + _suffix;
    // A framework text keeps what it shows as its source, so a language change keeps the count.
    if (auto* framework = dynamic_cast<Text*>(_target)) {
        framework->setRawString(text);
    } else {
        static_cast<eng::Label*>(_target)->setString(text);
    }
}

}  // namespace sx
