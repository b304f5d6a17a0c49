#pragma once

#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"
#include "sx/IntrusivePtr.h"
#include "sx/Singlton.h"

// A drag in progress: where the touch and the dragged node started, the last movement, and the
// node. The campaign map and the battle interface move their content through it.
class ScrollTouchInfo : public eng::Ref {
public:
    static sx::IntrusivePtr<ScrollTouchInfo> create() { return sx::make_intrusive<ScrollTouchInfo>(); }

    // The position nearest to `position` (in the node's parent) that keeps the node's content
    // over a window of `visible` size; a content smaller than the window is centred on that axis.
    eng::Vec2 fitPosition(const eng::Vec2& position, const eng::Size& visible) const;

    eng::Vec2 touchBegin;
    eng::Vec2 nodeBegin;
    eng::Vec2 lastShift;
    sx::IntrusivePtr<eng::Node> node;
    int touchId = -1;
};

// Scrolls a node while the mouse hovers near an edge of the window, on devices with a mouse. It
// listens to the mouse before everything else; a pressed button stops it until the release.
class MouseHoverScroll : public sx::Singlton<MouseHoverScroll> {
public:
    void onCreate() override;

    void setScroller(ScrollTouchInfo* record) { _scroll = record; }
    ScrollTouchInfo* getScroller() const { return _scroll.ptr(); }
    void setNode(eng::Node* node) { _node = node; }
    eng::Node* getNode() const { return _node.ptr(); }
    void enable() { _enabled = true; }
    void disable() { _enabled = false; }
    bool isEnabled() const { return _enabled; }
    void update(float dt);
    float getVelocity() const { return _velocity; }
    void setVelocity(float velocity) { _velocity = velocity; }
    float getBorder() const { return _border; }
    void setBorder(float border) { _border = border; }
    const eng::Vec2& getDirection() const { return _direction; }
    // Where the cursor is, as the mouse listener reports it.
    void onMouseMove(const eng::Vec2& location);

private:
    friend class sx::Singlton<MouseHoverScroll>;
    MouseHoverScroll() = default;

    eng::Vec2 _direction;
    eng::Size _windowSize;
    eng::RefPtr<eng::EventListenerMouse> _listener;
    bool _enabled = true;
    sx::IntrusivePtr<ScrollTouchInfo> _scroll;
    sx::IntrusivePtr<eng::Node> _node;
    float _velocity = 300;
    float _border = 100;
};
