/*
 * Carries one input or notice through its listeners. The type tag given to the base constructor
 * tells the dispatcher which subclass to cast to, so tag and class have to agree. The dispatcher
 * sets the current target before a listener's callback and looks at the stop flag after it.
 * Touches and user data are plain pointers that the events do not own, so they must outlive the
 * dispatch.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace eng {

class Node;

class Event {
public:
    enum class Type { Touch, Mouse, Keyboard, Custom };
    explicit Event(Type t) : _type(t) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // Listeners after the current one do not get this event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }

private:
    Type _type;
    // Nothing sets this back to false, so a stopped event that is dispatched again reaches at most
    // one listener.
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    EventTouch(Phase phase, std::vector<Touch*> touches)
        : Event(Type::Touch), _phase(phase), _touches(std::move(touches)) {}
    Phase getPhase() const { return _phase; }
    // Holds all touches of the event, including those a one-by-one listener swallowed; all-at-once
    // listeners get the reduced list as an argument.
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    Phase _phase;
    std::vector<Touch*> _touches;
};

enum class MouseButton { None = -1, Left = 0, Right = 1, Middle = 2 };

class EventMouse : public Event {
public:
    enum class Kind { Down, Up, Move, Scroll };
    EventMouse(Kind kind, const Vec2& location) : Event(Type::Mouse), _kind(kind), _location(location) {}
    Kind getMouseKind() const { return _kind; }
    const Vec2& getLocation() const { return _location; }  // design coordinates
    MouseButton getButton() const { return _button; }
    void setButton(MouseButton b) { _button = b; }
    // Wheel steps; positive y scrolls up (away from the user).
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }
    void setScroll(float x, float y) {
        _scrollX = x;
        _scrollY = y;
    }

private:
    Kind _kind;
    Vec2 _location;
    // Stays None until setButton is called, so a listener must not count on a button being set.
    MouseButton _button = MouseButton::None;
    float _scrollX = 0, _scrollY = 0;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), _key(key), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

// Named notices: the application going to the background and back, and whatever the game names.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::Custom), _name(std::move(name)), _userData(userData) {}
    const std::string& getEventName() const { return _name; }
    void* getUserData() const { return _userData; }

private:
    std::string _name;
    void* _userData;
};

// Listeners are matched by comparing the text of the name, so a game event with the same text
// would reach the same listeners.
inline constexpr const char* kEventComeToBackground = "engine_come_to_background";
inline constexpr const char* kEventComeToForeground = "engine_come_to_foreground";

}  // namespace eng
