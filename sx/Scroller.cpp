/*
 * Pans and zooms a layer inside a visible area. Touches, the wheel and edge hovering change a
 * wanted position and scale, _scrollPosition and _scrollScale; update() copies them to the node,
 * scale first, because the position's bounds depend on it. Touch handling is a state machine in
 * _touchState: 0 idle, 1 one finger panning, 2 two fingers pinching.
 */
#include "sx/Scroller.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"

namespace sx {

namespace {

constexpr float kTapDistance = 50;
constexpr float kWheelStep = 0.2f;

float ancestorsScale(const eng::Node* node) {
    float k = 1;
    for (const eng::Node* p = node->getParent(); p; p = p->getParent()) k *= std::fabs(p->getScaleX());
    return k;
}

// Positive near the low edge, which moves the content up the axis and reveals what lies before it;
// negative near the high edge. With border 20, a cursor at 5 gives 0.75. The first test also keeps
// a zero border out of the divisions.
float hoverComponent(float c, float size, float border) {
    if (border <= 0) return 0;
    if (c < border) return std::fabs(1 - c / border);
    if (c > size - border) return -std::fabs(1 - (size - c) / border);
    return 0;
}

}  // namespace

IntrusivePtr<Scroller> Scroller::create() {
    return eng::createWithInit<Scroller>();
}

bool Scroller::init() {
    if (!eng::Layer::init()) return false;
    _scrollScale = getScaleX();
    _scrollPosition = getPosition();
    _windowSize = eng::Director::getInstance()->getWinSize();
    _mouse = eng::EventListenerMouse::create();
    _mouse->onMouseScroll = [this](eng::EventMouse* e) {
        if (_zoomEnabled) setScroll(getScaleX() + kWheelStep * e->getScrollY(), e->getLocation());
    };
    _mouse->onMouseDown = [this](eng::EventMouse*) { _mousePressed = true; };
    _mouse->onMouseUp = [this](eng::EventMouse*) { _mousePressed = false; };
    _mouse->onMouseMove = [this](eng::EventMouse* e) {
        _hover = hoverDirection(e->getLocation(), _windowSize, _border, _velocity);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_mouse.get(),
                                                                                               this);
    return true;
}

eng::Vec2 Scroller::hoverDirection(const eng::Vec2& point, const eng::Size& size, float border, float cap) {
    return {std::min(hoverComponent(point.x, size.width, border), cap),
            std::min(hoverComponent(point.y, size.height, border), cap)};
}

void Scroller::setVisibled(const eng::Size& size) {
    _visible = size;
    setContentSize(size);
}

// The larger ratio is the smallest scale at which the content covers both axes: 800 x 600 visible
// over 1000 x 1000 content gives 0.8 and 0.6, so a request for 0.5 becomes 0.8. The cap is applied
// last and wins. An empty content axis counts as 1.
float Scroller::fitScale(float s) const {
    const float a = _content.width > 0 ? _visible.width / _content.width : 1;
    const float b = _content.height > 0 ? _visible.height / _content.height : 1;
    return std::min(std::max({s, a, b}), _maxScale);
}

// With 800 visible and 1000 of content at scale 1, x stays in [-200, 0]. Content smaller than the
// area makes the lower bound positive, and the outer min then pins it at 0.
eng::Vec2 Scroller::fitPosition(const eng::Vec2& p) const {
    const float k = getScaleX() * ancestorsScale(this);
    const eng::Vec2 lower{_visible.width - _content.width * k, _visible.height - _content.height * k};
    return {std::min(std::max(p.x, lower.x), 0.0f), std::min(std::max(p.y, lower.y), 0.0f)};
}

void Scroller::setPosition(const eng::Vec2& position) {
    eng::Layer::setPosition(fitPosition(position));
}

void Scroller::setScroll(float s, const eng::Vec2& centre) {
    const float old = _scrollScale;
    const float fitted = fitScale(s);
    // The vector from the centre to the content's origin grows with the scale: going from 1 to 2
    // around 100 moves a position of 0 to -100, so content point 100 is still drawn at 100.
    const eng::Vec2 p = (_scrollPosition - centre) / (old != 0 ? old : 1) * fitted + centre;
    const float nodeScaleX = getScaleX(), nodeScaleY = getScaleY();
    // fitPosition() reads the node's scale, so the new one is put on just for that call and then
    // taken off; update() applies it later together with the position.
    setScale(fitted);
    _scrollPosition = fitPosition(p);
    setScaleX(nodeScaleX);
    setScaleY(nodeScaleY);
    _scrollScale = fitted;
}

void Scroller::update(float dt) {
    setScale(_scrollScale);
    if (_mouseHover && !_mousePressed) _scrollPosition = _scrollPosition + _hover * (dt * _velocity);
    setPosition(_scrollPosition);
}

void Scroller::onEnter() {
    eng::Layer::onEnter();
    scheduleUpdate();
    setScroll(_scrollScale, _scrollPosition);
    _touchState = 0;
}

void Scroller::onExit() {
    touchesCancelled();
    eng::Layer::onExit();
}

float Scroller::distance() const {
    return _locationA.distance(_locationB);
}

// Touches are taken in turn, so two arriving in one call go from 0 through 1 to 2. In state 1 the
// free slot may be either one, since a pinch can lose its first finger.
bool Scroller::touchesBegan(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* touch : touches) {
        if (_touchState == 0) {
            if (!_touchA) {
                _touchA = touch;
                _locationA = touch->getLocation();
            } else {
                _touchB = touch;
                _locationB = touch->getLocation();
            }
            _touchState = 1;
            _startPosition = _scrollPosition;
            _moved = false;
        } else if (_touchState == 1) {
            if (!_touchA) {
                _touchA = touch;
            } else if (!_touchB) {
                _touchB = touch;
            }
            if (!_touchA || !_touchB) continue;
            _locationA = _touchA->getLocation();
            _locationB = _touchB->getLocation();
            _distance = _startDistance = distance();
            _touchState = 2;
        }
    }
    return _moved;
}

bool Scroller::touchesMoved(const std::vector<eng::Touch*>& touches) {
    if (_touchState == 1 && !touches.empty()) {
        eng::Touch* touch = touches.front();
        _scrollPosition = _scrollPosition + (touch->getLocation() - touch->getPreviousLocation());
        setScroll(_scrollScale, _scrollPosition);
        // Measured on the fitted position, so pushing against a bound that doesn't let the content
        // move stays a tap.
        if (_startPosition.distance(_scrollPosition) > kTapDistance) _moved = true;
    } else if (_touchState == 2 && _touchA && _touchB) {
        _locationA = _touchA->getLocation();
        _locationB = _touchB->getLocation();
        const eng::Vec2 centre = (_locationA + _locationB) * 0.5f;
        const float d = distance();
        const float ratio = _distance > 0 ? d / _distance : 1;
        _distance = d;
        if (_zoomEnabled) setScroll(_scrollScale * ratio, centre);
        if (std::fabs(_startDistance - d) > kTapDistance) _moved = true;
    }
    return _moved;
}

bool Scroller::touchesEnded(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* touch : touches) {
        if (_touchState == 1) {
            _touchA = nullptr;
            _touchB = nullptr;
            _touchState = 0;
        } else if (_touchState == 2) {
            auto same = [touch](const eng::RefPtr<eng::Touch>& t) {
                return t && (t.get() == touch || t->getId() == touch->getId());
            };
            if (same(_touchA)) {
                _touchA = nullptr;
            } else if (same(_touchB)) {
                _touchB = nullptr;
            } else {
                continue;
            }
            // The finger left goes on panning in the same gesture; _moved and _startPosition are
            // reset at the next start from state 0.
            _touchState = 1;
        }
    }
    return _moved;
}

void Scroller::touchesCancelled(const std::vector<eng::Touch*>&) {
    _touchState = 0;
    _touchA = nullptr;
    _touchB = nullptr;
}

}  // namespace sx
