/*
 * Keeps scrolled content within the window and moves a node by itself while the mouse hovers.
 * Mouse events only set a direction and the enabled flag; update() does the moving and passes each
 * new position through fitPosition().
 */
#include "support/support.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "sx/Scroller.h"

eng::Vec2 ScrollTouchInfo::fitPosition(const eng::Vec2& position, const eng::Size& visible) const {
    ENG_ASSERT(node != nullptr, "node");
    float k = 1;
    for (const eng::Node* n = node.ptr(); n; n = n->getParent()) k *= std::fabs(n->getScaleX());
    const eng::Size s = node->getContentSize() * k;
    // k is the node's full scale on screen, so own turns window units into the parent's. With a
    // window 1000 wide, content 4000, node scale 1 and parent scale 0.5, s is 2000, own is 2 and x
    // stays within -2000..0.
    const float own = k != 0 ? std::fabs(node->getScaleX()) / k : 0;
    const eng::Vec2 m{(std::fabs(visible.width) - std::fabs(s.width)) * own,
                      (std::fabs(visible.height) - std::fabs(s.height)) * own};
    eng::Vec2 p{std::max(std::min(position.x, 0.0f), m.x), std::max(std::min(position.y, 0.0f), m.y)};
    if (visible.height > s.height) p.y = m.y / 2;
    if (visible.width > s.width) p.x = m.x / 2;
    return p;
}

void MouseHoverScroll::onCreate() {
    _windowSize = eng::Director::getInstance()->getWinSize();
    _listener = eng::EventListenerMouse::create();
    _listener->onMouseMove = [this](eng::EventMouse* e) { onMouseMove(e->getLocation()); };
    _listener->onMouseDown = [this](eng::EventMouse*) { disable(); };
    _listener->onMouseUp = [this](eng::EventMouse*) { enable(); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_listener.get(),
                                                                                          -9999);
}

void MouseHoverScroll::onMouseMove(const eng::Vec2& location) {
    // The direction stays until the next mouse move, so a resting cursor keeps scrolling.
    _direction = sx::Scroller::hoverDirection(location, _windowSize, _border, _velocity);
}

void MouseHoverScroll::update(float dt) {
    if (!_enabled || !_node || !_scroll) return;
    const eng::Vec2 p = _node->getPosition() + _direction * (dt * _velocity);
    // fitPosition() measures the record's own node, so it must be the one being moved.
    _scroll->node = _node;
    _node->setPosition(_scroll->fitPosition(p, _windowSize));
}
