#pragma once

#include <vector>

#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "sx/IntrusivePtr.h"

namespace sx {

// A layer whose content pans with one finger, zooms with two (when zoom is on) or the mouse
// wheel, and scrolls by itself while the mouse hovers near an edge (when that is on). Every
// position set is fitted so that the content always covers the visible area.
//
// Its owner feeds it touches (touchesBegan and the rest return whether the gesture has become a
// scroll: a drag of 50 points or less stays a tap). Coordinates are design points.
class Scroller : public eng::Layer {
public:
    static IntrusivePtr<Scroller> create();
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void setPosition(const eng::Vec2& position) override;
    using eng::Layer::setPosition;

    bool touchesBegan(const std::vector<eng::Touch*>& touches);
    bool touchesMoved(const std::vector<eng::Touch*>& touches);
    bool touchesEnded(const std::vector<eng::Touch*>& touches);
    void touchesCancelled(const std::vector<eng::Touch*>& touches = {});

    // Scales around a point of the visible area, which stays under it.
    void setScroll(float scale, const eng::Vec2& centre);
    eng::Vec2 fitPosition(const eng::Vec2& position) const;
    float fitScale(float scale) const;

    void setVisibled(const eng::Size& size);
    const eng::Size& getVisibled() const { return _visible; }
    void setContent(const eng::Size& size) { _content = size; }
    const eng::Size& getContent() const { return _content; }
    void setMaxScale(float scale) { _maxScale = scale; }
    float getMaxScale() const { return _maxScale; }
    const eng::Vec2& getScrollPosition() const { return _scrollPosition; }
    void setScrollPosition(const eng::Vec2& position) { _scrollPosition = position; }
    float getScrollScale() const { return _scrollScale; }
    void setScrollScale(float scale) { _scrollScale = scale; }
    void enableScroller(bool on) { _zoomEnabled = on; }
    bool isZoomEnabled() const { return _zoomEnabled; }
    bool isMoved() const { return _moved; }
    int getTouchState() const { return _touchState; }
    const eng::Vec2& getHoverDirection() const { return _hover; }

    virtual float getVelocity() const { return _velocity; }
    virtual void setVelocity(float velocity) { _velocity = velocity; }
    virtual float getBorder() const { return _border; }
    virtual void setBorder(float border) { _border = border; }
    virtual bool getMouseHoverEnabled() const { return _mouseHover; }
    virtual void setMouseHoverEnabled(bool on) { _mouseHover = on; }
    void enableMouseHover() { setMouseHoverEnabled(true); }
    void disableMouseHover() { setMouseHoverEnabled(false); }

    // The hover direction for a cursor at `point` in a window of `size`: on each axis, within
    // `border` of the low edge |1 - c / border|, of the high edge -|1 - (size - c) / border|, else
    // 0; each capped at `cap`. Shared with MouseHoverScroll.
    static eng::Vec2 hoverDirection(const eng::Vec2& point, const eng::Size& size, float border, float cap);

private:
    float distance() const;

    int _touchState = 0;
    bool _moved = false;
    eng::RefPtr<eng::Touch> _touchA, _touchB;
    eng::Vec2 _locationA, _locationB;
    float _distance = 0, _startDistance = 0;
    eng::Size _visible;
    eng::Size _content;
    float _maxScale = 2.0f;
    eng::Vec2 _startPosition;
    eng::Vec2 _scrollPosition;
    float _scrollScale = 1.0f;
    bool _zoomEnabled = false;
    bool _mousePressed = false;
    eng::Vec2 _hover;
    eng::Size _windowSize;
    float _velocity = 300;
    float _border = 20;
    bool _mouseHover = false;
    eng::RefPtr<eng::EventListenerMouse> _mouse;
};

}  // namespace sx
