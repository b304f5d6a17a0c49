#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

// Runs the actions of every node. Nodes register their actions through Node::runAction; a node's
// actions are paused while it is not running or is frozen.
// An action added during a frame (from another action's step, say) is first stepped by the next
// frame, whichever node it runs on. A node may remove itself or any other node from inside a step.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    // For a node's destructor: drops its actions without stopping them, since an action's stop()
    // may reach into the node, whose derived parts are already gone by then.
    void forgetTarget(const Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfTargets() const { return _byTarget.size(); }

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Slot {
        // Held until the slot is compacted away, also once removed: an action removed during a
        // step (its own or another's) stays alive until the frame's steps are done.
        RefPtr<Action> action;
        std::uint64_t firstFrame = 0;
        bool removed = false;
    };
    // Kept by value, in the order the nodes first ran an action; most run one action at a time, so
    // the first slot lives in the element and only further ones beside it.
    struct Element {
        Node* target = nullptr;
        bool paused = false;
        bool dead = false;
        bool holey = false;
        Slot first;  // empty only when the element has no slot at all
        std::vector<Slot> more;

        std::size_t size() const { return first.action ? 1 + more.size() : 0; }
        Slot& slot(std::size_t j) { return j == 0 ? first : more[j - 1]; }
        const Slot& slot(std::size_t j) const { return j == 0 ? first : more[j - 1]; }
    };
    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void removeSlot(Element& e, std::size_t j, bool stop = true);
    void removeElement(const Node* target, bool stop);
    // Compacts the elements that lost actions and drops those left empty; removals outside the
    // update stay cheap, and inside it they wait for its end.
    void collectGarbage();
    // Closes the gaps of elements left empty; once per update (it moves every element after the
    // first gap), so that removing many nodes' actions one by one stays linear.
    void dropDeadElements();

    std::vector<Element> _elements;
    std::unordered_map<const Node*, std::uint32_t> _byTarget;  // index into _elements
    std::vector<std::uint32_t> _holey;
    int _updating = 0;
    std::uint64_t _frame = 0;  // updates started so far
    bool _hasDeadElements = false;
};

}  // namespace eng
