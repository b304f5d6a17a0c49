#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"

namespace eng {

class EventDispatcher;

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Mouse, Keyboard, Custom };
    Kind getKind() const { return _kind; }

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Attached node for scene-graph priority; null for fixed priority.
    Node* getNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }

protected:
    explicit EventListener(Kind k) : _kind(k) {}

private:
    friend class EventDispatcher;
    Kind _kind;
    bool _enabled = true;
    bool _registered = false;
    bool _listed = false;  // in the dispatcher's list (a removed one stays until the dispatch ends)
    bool _fresh = false;   // added during the running dispatch: hears from the next event on
    Node* _node = nullptr;
    int _fixedPriority = 0;
};

// Touches one at a time. A listener that returns true from onTouchBegan claims that touch and
// alone gets its moves and its end; with swallowing on, listeners behind it never see it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static RefPtr<EventListenerTouchOneByOne> create() { return makeRef<EventListenerTouchOneByOne>(); }
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    bool hasClaimed(const Touch* t) const { return _claimed.count(t) != 0; }

private:
    friend class EventDispatcher;
    bool _swallow = false;
    std::set<const Touch*> _claimed;
};

// All touches of a phase in one call (multi-touch gestures such as pinch zoom).
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static RefPtr<EventListenerTouchAllAtOnce> create() { return makeRef<EventListenerTouchAllAtOnce>(); }
    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

class EventListenerMouse : public EventListener {
public:
    static RefPtr<EventListenerMouse> create() { return makeRef<EventListenerMouse>(); }
    EventListenerMouse() : EventListener(Kind::Mouse) {}

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;
};

class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create() { return makeRef<EventListenerKeyboard>(); }
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

class EventListenerCustom : public EventListener {
public:
    static RefPtr<EventListenerCustom> create(const std::string& name, std::function<void(EventCustom*)> cb) {
        auto l = makeRef<EventListenerCustom>();
        l->_eventName = name;
        l->onEvent = std::move(cb);
        return l;
    }
    EventListenerCustom() : EventListener(Kind::Custom) {}
    const std::string& getEventName() const { return _eventName; }
    std::function<void(EventCustom*)> onEvent;

private:
    std::string _eventName;
};

}  // namespace eng
