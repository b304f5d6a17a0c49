#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/input/EventListener.h"

namespace eng {

// Delivers input and notices to listeners.
//
// Order: fixed-priority listeners with a negative priority first (lowest first), then listeners
// attached to nodes, front-most first (the reverse of drawing order: higher global z, then later
// in the tree), then fixed priorities above zero.
// A listener attached to a node hears nothing while the node is not running or is frozen (the node
// or an ancestor). Listeners added during a dispatch start with the next event; removed ones stop
// at once. Removing a node with cleanup removes its listeners.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority must not be 0 (that is the scene graph's place).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

    // Off: nothing is delivered (the Director turns it off while it switches scenes).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    size_t getListenerCount() const;
    bool isDispatching() const { return _dispatching > 0; }

private:
    void addListener(EventListener* listener);
    bool isActive(const EventListener* l) const;
    // Listeners of a kind in delivery order.
    std::vector<EventListener*> ordered(EventListener::Kind kind, const std::string* customName = nullptr);
    void refreshNodeOrder();
    void dispatchTouch(EventTouch* event);
    void finishDispatch();

    bool _enabled = true;
    int _dispatching = 0;
    std::vector<RefPtr<EventListener>> _listeners;
    std::vector<RefPtr<EventListener>> _pending;
    bool _hasDead = false;

    std::unordered_map<const Node*, std::uint32_t> _nodeOrder;  // larger: drawn later (front)
    std::uint64_t _orderGeneration = 0;
    const Node* _orderRoot = nullptr;
};

}  // namespace eng
