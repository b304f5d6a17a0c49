/*
 * Applies one-shot effects: each update ignores its time argument and does all its work in a
 * single call, and the node changes are skipped without a target.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace eng {

void CallFunc::update(float) {
    if (_func) {
        _func();
    } else if (_funcWithNode) {
        _funcWithNode(_target);
    }
}

RefPtr<Action> CallFunc::clone() const {
    // The private default constructor leaves both functions empty, so both are copied and update
    // finds whichever was set.
    auto copy = RefPtr<CallFunc>::adopt(new CallFunc());
    copy->_func = _func;
    copy->_funcWithNode = _funcWithNode;
    return withTag(copy);
}

void Show::update(float) {
    if (_target) _target->setVisible(true);
}

RefPtr<Action> Show::reverse() const {
    return Hide::create();
}

void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(true);
}

void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

}  // namespace eng
