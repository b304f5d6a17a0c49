#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENG_ASSERT(action && target, "action and target must not be null");
    if (!action || !target) return;
    Element* e;
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) {
        auto owned = std::make_unique<Element>();
        owned->target = target;
        owned->paused = paused;
        e = owned.get();
        _elements.push_back(std::move(owned));
        _byTarget[target] = e;
    } else {
        e = it->second;
    }
    e->actions.push_back({RefPtr<Action>(action), _frame + 1});
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element& e, size_t i, bool stop) {
    RefPtr<Action> a = std::move(e.actions[i].action);
    e.actions[i].action = nullptr;
    if (!e.holey) {
        e.holey = true;
        _holey.push_back(&e);
    }
    if (a && stop) a->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getOriginalTarget()) return;
    auto it = _byTarget.find(action->getOriginalTarget());
    if (it == _byTarget.end()) return;
    Element& e = *it->second;
    for (size_t i = 0; i < e.actions.size(); ++i) {
        if (e.actions[i].action.get() == action) {
            removeSlot(e, i);
            break;
        }
    }
    collectGarbage();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    Element& e = *it->second;
    for (size_t i = 0; i < e.actions.size(); ++i) {
        if (e.actions[i].action && e.actions[i].action->getTag() == tag) {
            removeSlot(e, i);
            break;
        }
    }
    collectGarbage();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    Element& e = *it->second;
    for (size_t i = 0; i < e.actions.size(); ++i)
        if (e.actions[i].action && e.actions[i].action->getTag() == tag) removeSlot(e, i);
    collectGarbage();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    removeElement(target, true);
}

void ActionManager::forgetTarget(const Node* target) {
    removeElement(target, false);
}

void ActionManager::removeElement(const Node* target, bool stop) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    Element* e = it->second;
    _byTarget.erase(it);
    e->dead = true;
    e->target = nullptr;
    _hasDeadElements = true;
    for (size_t i = 0; i < e->actions.size(); ++i) removeSlot(*e, i, stop);
    collectGarbage();
}

void ActionManager::removeAllActions() {
    std::vector<const Node*> targets;
    for (auto& [t, _] : _byTarget) targets.push_back(t);
    for (const Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return nullptr;
    for (auto& s : it->second->actions)
        if (s.action && s.action->getTag() == tag) return s.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return 0;
    return std::count_if(it->second->actions.begin(), it->second->actions.end(),
                         [](const Slot& s) { return s.action != nullptr; });
}

void ActionManager::pauseTarget(const Node* target) {
    if (auto it = _byTarget.find(target); it != _byTarget.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (auto it = _byTarget.find(target); it != _byTarget.end()) it->second->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = _byTarget.find(target);
    return it != _byTarget.end() && it->second->paused;
}

void ActionManager::update(float dt) {
    ++_updating;
    const std::uint64_t frame = ++_frame;
    const size_t n = _elements.size();
    for (size_t i = 0; i < n; ++i) {
        // Thousands of nodes run actions at once; each step chases pointers into a different node
        // and action tree, so fetch a few elements ahead while this one runs.
        if (i + 8 < n) __builtin_prefetch(_elements[i + 8].get());
        if (i + 4 < n) {
            const Element* ahead = _elements[i + 4].get();
            __builtin_prefetch(ahead->target);
            if (!ahead->actions.empty()) __builtin_prefetch(ahead->actions.data());
        }
        Element* e = _elements[i].get();
        if (e->dead || e->paused) continue;
        // An action may remove its own node (RemoveSelf, a callback); keep it alive for the step.
        RefPtr<Node> keep(e->target);
        for (size_t j = 0, m = e->actions.size(); j < m && !e->dead && !e->paused; ++j) {
            Slot& s = e->actions[j];
            if (!s.action || s.firstFrame > frame) continue;
            RefPtr<Action> hold(s.action);
            Action* a = hold.get();
            a->step(dt);
            // The step may have grown the slot vector: index it again.
            if (e->dead) break;
            if (a->isDone() && e->actions[j].action.get() == a) removeSlot(*e, j);
        }
    }
    --_updating;
    collectGarbage();
    if (_updating == 0 && _hasDeadElements) {
        _hasDeadElements = false;
        _elements.erase(std::remove_if(_elements.begin(), _elements.end(), [](auto& e) { return e->dead; }),
                        _elements.end());
    }
}

void ActionManager::collectGarbage() {
    if (_updating) return;
    for (Element* e : _holey) {
        e->holey = false;
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (!e->dead && e->actions.empty()) {
            _byTarget.erase(e->target);
            e->dead = true;
            _hasDeadElements = true;
        }
    }
    _holey.clear();
}

}  // namespace eng
