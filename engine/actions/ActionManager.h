#pragma once

#include <cstdint>
#include <memory>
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
        RefPtr<Action> action;  // null once removed; the slot goes after the frame
        std::uint64_t firstFrame;
        bool operator==(std::nullptr_t) const { return !action; }
    };
    struct Element {
        Node* target;
        std::vector<Slot> actions;
        bool paused;
        bool dead = false;
        bool holey = false;
    };
    void removeSlot(Element& e, size_t i, bool stop = true);
    void removeElement(const Node* target, bool stop);
    // Compacts the elements that lost actions; cheap, so removals outside the update stay O(1).
    void collectGarbage();

    std::vector<std::unique_ptr<Element>> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    std::vector<Element*> _holey;
    int _updating = 0;
    std::uint64_t _frame = 0;  // updates started so far
    bool _hasDeadElements = false;
};

}  // namespace eng
