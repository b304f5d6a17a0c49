#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::find(const Node* target) {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : &_elements[it->second];
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : &_elements[it->second];
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENG_ASSERT(action && target, "action and target must not be null");
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        _byTarget[target] = static_cast<std::uint32_t>(_elements.size());
        e = &_elements.emplace_back();
        e->target = target;
        e->paused = paused;
    }
    Slot slot{RefPtr<Action>(action), _frame + 1};
    if (!e->first.action) {
        e->first = std::move(slot);
    } else {
        e->more.push_back(std::move(slot));
    }
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element& e, std::size_t j, bool stop) {
    Slot& s = e.slot(j);
    if (s.removed) return;
    s.removed = true;
    if (!e.holey) {
        e.holey = true;
        _holey.push_back(static_cast<std::uint32_t>(&e - _elements.data()));
    }
    // The slot still holds the action, so stopping cannot free it under a caller.
    if (stop) s.action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getOriginalTarget()) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    for (std::size_t j = 0, n = e->size(); j < n; ++j) {
        const Slot& s = e->slot(j);
        if (!s.removed && s.action.get() == action) {
            removeSlot(*e, j);
            break;
        }
    }
    collectGarbage();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (std::size_t j = 0, n = e->size(); j < n; ++j) {
        const Slot& s = e->slot(j);
        if (!s.removed && s.action->getTag() == tag) {
            removeSlot(*e, j);
            break;
        }
    }
    collectGarbage();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    Element* e = find(target);
    if (!e) return;
    // A stop may add actions to this node: the count is read again each time, the element too.
    const std::uint32_t index = static_cast<std::uint32_t>(e - _elements.data());
    for (std::size_t j = 0; j < _elements[index].size(); ++j) {
        Element& el = _elements[index];
        if (!el.slot(j).removed && el.slot(j).action->getTag() == tag) removeSlot(el, j);
    }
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
    const std::uint32_t index = it->second;
    _byTarget.erase(it);
    _elements[index].dead = true;
    _elements[index].target = nullptr;
    _hasDeadElements = true;
    // Slots stopped here may start actions on other nodes, which may grow the elements.
    for (std::size_t j = 0; j < _elements[index].size(); ++j) removeSlot(_elements[index], j, stop);
    collectGarbage();
}

void ActionManager::removeAllActions() {
    std::vector<const Node*> targets;
    for (auto& [t, _] : _byTarget) targets.push_back(t);
    for (const Node* t : targets) removeAllActionsFromTarget(t);
    dropDeadElements();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* e = find(target);
    if (!e) return nullptr;
    for (std::size_t j = 0, n = e->size(); j < n; ++j) {
        const Slot& s = e->slot(j);
        if (!s.removed && s.action->getTag() == tag) return s.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    if (!e) return 0;
    std::size_t running = 0;
    for (std::size_t j = 0, n = e->size(); j < n; ++j) running += e->slot(j).removed ? 0 : 1;
    return running;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    ++_updating;
    const std::uint64_t frame = ++_frame;
    // Elements added by a step join the vector (which may move it) and wait for the next frame.
    const std::size_t n = _elements.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Each step reaches into a node and a chain of actions (a repeat, its sequence, the
        // sequence's part) elsewhere in memory. Ask for them ahead, one link of the chain per
        // stage, each stage reading only what the one before it brought in, so that the misses
        // of several elements overlap instead of following one another.
        if (i + 8 < n) {
            const Element& ahead = _elements[i + 8];
            __builtin_prefetch(ahead.target);
            __builtin_prefetch(ahead.first.action.get());
        }
        if (i + 5 < n) {
            if (const Action* a = _elements[i + 5].first.action.get())
                if (const Action* part = a->partInPlay()) __builtin_prefetch(part);
        }
        if (i + 2 < n) {
            if (const Action* a = _elements[i + 2].first.action.get())
                if (const Action* part = a->partInPlay())
                    if (const Action* inner = part->partInPlay()) __builtin_prefetch(inner);
        }
        if (_elements[i].dead || _elements[i].paused) continue;
        // An action may remove its own node (RemoveSelf, a callback); keep it alive for the step.
        RefPtr<Node> keep(_elements[i].target);
        for (std::size_t j = 0; j < _elements[i].size(); ++j) {
            Element& e = _elements[i];
            if (e.dead || e.paused) break;
            Slot& s = e.slot(j);
            if (s.removed || s.firstFrame > frame) continue;
            Action* a = s.action.get();
            a->step(dt);
            // The step may have added slots or elements: find the slot again.
            Element& after = _elements[i];
            if (!after.dead && !after.slot(j).removed && a->isDone()) removeSlot(after, j);
        }
    }
    --_updating;
    collectGarbage();
    dropDeadElements();
}

void ActionManager::collectGarbage() {
    if (_updating) return;
    // Releasing an action may free a node whose destructor comes back here (forgetTarget): while
    // this runs, such calls only mark, and the marks are collected before it ends.
    ++_updating;
    for (std::size_t k = 0; k < _holey.size(); ++k) {
        const std::uint32_t index = _holey[k];
        _elements[index].holey = false;
        // Counted from the slots themselves: moving the first one out empties it for a while.
        const bool any = _elements[index].size() > 0;
        std::size_t kept = 0;
        for (std::size_t j = 0; any && j < 1 + _elements[index].more.size(); ++j) {
            Element& e = _elements[index];
            Slot& s = e.slot(j);
            // A node freed by a release here leaves its element dead: its slots go too.
            if (!s.removed && !e.dead) {
                if (kept != j) e.slot(kept) = std::move(s);
                ++kept;
                continue;
            }
            RefPtr<Action> released = std::move(s.action);
            s.removed = false;
        }
        for (std::size_t j = 0; _elements[index].dead && j < kept; ++j)
            RefPtr<Action> released = std::move(_elements[index].slot(j).action);
        Element& e = _elements[index];
        if (kept == 0 || e.dead) {
            e.first = {};
            e.more.clear();
        } else {
            e.more.resize(kept - 1);
        }
        if (!e.dead && !e.first.action) {
            _byTarget.erase(e.target);
            e.dead = true;
            e.target = nullptr;
            _hasDeadElements = true;
        }
    }
    _holey.clear();
    --_updating;
}

void ActionManager::dropDeadElements() {
    if (_updating || !_hasDeadElements) return;
    _hasDeadElements = false;
    std::size_t out = 0;
    for (std::size_t i = 0; i < _elements.size(); ++i) {
        if (_elements[i].dead) continue;
        if (out != i) {
            _elements[out] = std::move(_elements[i]);
            _byTarget[_elements[out].target] = static_cast<std::uint32_t>(out);
        }
        ++out;
    }
    _elements.resize(out);
}

}  // namespace eng
