#pragma once

#include <string>
#include <vector>

#include "engine/input/EventListener.h"

namespace eng {

// Delivers input and notices to listeners.
//
// Order: fixed-priority listeners with a negative priority first (lowest first), then listeners
// attached to nodes, front-most first (the reverse of drawing order: higher global z, then later
// in the tree), then fixed priorities above zero. Listeners that tie (same node, same priority)
// hear in the order they were added.
// A listener attached to a node hears nothing while the node is not running or is frozen (the node
// or an ancestor); its visibility does not matter. Listeners added during a dispatch (also one
// removed and added again) start with the next event; removed ones stop at once. Removing a node
// with cleanup, or destroying it, removes its listeners.
// Touches: see EventListenerTouchOneByOne. All-at-once listeners get the touches that no
// swallowing one-by-one listener claimed.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority must not be 0 (that is the scene graph's place).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                std::function<void(EventCustom*)> callback);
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
    void unregister(EventListener* listener);
    bool isActive(const EventListener* l) const;
    // Listeners of a kind in delivery order.
    std::vector<EventListener*> ordered(EventListener::Kind kind,
                                        const std::string* customName = nullptr) const;
    void dispatchTouch(EventTouch* event);
    // Outside a dispatch: drops removed listeners and lets fresh ones hear.
    void finishDispatch();

    bool _enabled = true;
    int _dispatching = 0;
    // Removed listeners stay here, unregistered, until no dispatch runs, so a running dispatch
    // never loses the object it is calling.
    std::vector<RefPtr<EventListener>> _listeners;
    bool _hasDead = false;
    size_t _freshCount = 0;
};

}  // namespace eng
