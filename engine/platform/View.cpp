/*
 * Fits a design area into the window's frame and turns raw pointer and key input into events for
 * the dispatcher. Setting either the frame or the design size reruns the fit, which stores the
 * scales and viewport that both coordinate conversions read. Positions arrive in frame pixels with
 * y down and leave in design units with y up. Touches stay in a map by finger id from begin to end
 * or cancel, so later input finds the same Touch object.
 */
#include "engine/platform/View.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/input/EventDispatcher.h"

namespace eng {

View::View() {
    updateFit();
}

void View::setFrameSize(const Size& pixels) {
    // A minimised window reports a zero frame; keep the last usable one (and with it the design
    // size that follows the frame) rather than divide by it.
    if (!(pixels.width > 0 && pixels.height > 0)) return;
    _frameSize = pixels;
    // Until a design size is chosen it follows the frame, which keeps both scales at 1.
    if (!_designSet) _designSize = pixels;
    updateFit();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Rejected before anything is stored, so a bad call leaves the size, the policy and the fit as
    // they were.
    if (width <= 0 || height <= 0) {
        log("View: design resolution [%gx%g] is not positive; keeping %gx%g", width, height,
            _designSize.width, _designSize.height);
        return;
    }
    _designSet = true;
    _designSize = {width, height};
    _policy = policy;
    updateFit();
}

// Works out scales and viewport from the two sizes. With a 1920x1080 frame and a 960x640 design
// the raw scales are 2 and 1.6875. ShowAll takes 1.6875, giving a 1620x1080 viewport at x 150;
// NoBorder takes 2, giving 1920x1280 at y -100.
void View::updateFit() {
    const float fw = _frameSize.width, fh = _frameSize.height;
    if (fw <= 0 || fh <= 0 || _designSize.width <= 0 || _designSize.height <= 0) return;
    float sx = fw / _designSize.width, sy = fh / _designSize.height;
    switch (_policy) {
        case ResolutionPolicy::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ExactFit:
            break;
        case ResolutionPolicy::FixedHeight:
            sx = sy;
            // Rewrites the stored design width, so a 960x640 design in a 1920x1080 frame becomes
            // about 1138x640. The height stays as given, so the next resize starts from the right
            // value.
            _designSize.width = fw / sx;
            break;
        case ResolutionPolicy::FixedWidth:
            sy = sx;
            _designSize.height = fh / sy;
            break;
    }
    _scaleX = sx;
    _scaleY = sy;
    float w = _designSize.width * sx, h = _designSize.height * sy;
    _viewport = {(fw - w) / 2, (fh - h) / 2, w, h};
}

// Only NoBorder pushes design area off screen. In the 960x640 example at scale 2 the frame shows
// 1080 / 2 = 540 units of height, and getVisibleOrigin() centres that at y 50.
Size View::getVisibleSize() const {
    if (_policy == ResolutionPolicy::NoBorder)
        return {std::min(_designSize.width, _frameSize.width / _scaleX),
                std::min(_designSize.height, _frameSize.height / _scaleY)};
    return _designSize;
}

Vec2 View::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NoBorder) {
        Size v = getVisibleSize();
        return {(_designSize.width - v.width) / 2, (_designSize.height - v.height) / 2};
    }
    return {};
}

Vec2 View::frameToDesign(float px, float py) const {
    // Flips y before the viewport offset is taken off, because the viewport is measured from the
    // bottom-left corner.
    float yUp = _frameSize.height - py;
    return {(px - _viewport.origin.x) / _scaleX, (yUp - _viewport.origin.y) / _scaleY};
}

Vec2 View::designToFrame(const Vec2& d) const {
    float x = d.x * _scaleX + _viewport.origin.x;
    float yUp = d.y * _scaleY + _viewport.origin.y;
    return {x, _frameSize.height - yUp};
}

void View::dispatchTouch(EventTouch::Phase phase, Touch* t) {
    EventTouch e(phase, {t});
    services().eventDispatcher->dispatchEvent(&e);
}

void View::touchBegan(int id, float x, float y) {
    if (auto it = _touches.find(id); it != _touches.end()) {
        // A begin without an end for the same finger: cancel the old touch where it was.
        Vec2 old = designToFrame(it->second->getLocation());
        touchCancelled(id, old.x, old.y);
    }
    auto t = makeRef<Touch>(id, frameToDesign(x, y));
    _touches[id] = t;
    dispatchTouch(EventTouch::Phase::Began, t.get());
}

void View::touchMoved(int id, float x, float y) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    // Holds a reference of its own, so the touch outlives a handler that ends or cancels it during
    // the dispatch.
    RefPtr<Touch> t = it->second;
    Vec2 p = frameToDesign(x, y);
    if (p == t->getLocation()) return;
    t->moveTo(p);
    dispatchTouch(EventTouch::Phase::Moved, t.get());
}

void View::touchEnded(int id, float x, float y) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    RefPtr<Touch> t = it->second;
    // Removed before the dispatch, so handlers no longer see it in the active count and a nested
    // cancelAllTouches() cannot finish it twice.
    _touches.erase(it);
    t->moveTo(frameToDesign(x, y));
    dispatchTouch(EventTouch::Phase::Ended, t.get());
}

void View::touchCancelled(int id, float x, float y) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    RefPtr<Touch> t = it->second;
    _touches.erase(it);
    t->moveTo(frameToDesign(x, y));
    dispatchTouch(EventTouch::Phase::Cancelled, t.get());
}

void View::cancelAllTouches() {
    // Walks a copy, because touchCancelled() erases from _touches. A touch that a handler has
    // already finished is no longer found there and is skipped.
    auto touches = _touches;
    for (auto& [id, t] : touches) {
        Vec2 f = designToFrame(t->getLocation());
        touchCancelled(id, f.x, f.y);
    }
}

void View::mouseDown(MouseButton button, float x, float y) {
    _mouse = frameToDesign(x, y);
    EventMouse e(EventMouse::Kind::Down, _mouse);
    e.setButton(button);
    services().eventDispatcher->dispatchEvent(&e);
}

void View::mouseUp(MouseButton button, float x, float y) {
    _mouse = frameToDesign(x, y);
    EventMouse e(EventMouse::Kind::Up, _mouse);
    e.setButton(button);
    services().eventDispatcher->dispatchEvent(&e);
}

void View::mouseMove(float x, float y) {
    _mouse = frameToDesign(x, y);
    EventMouse e(EventMouse::Kind::Move, _mouse);
    services().eventDispatcher->dispatchEvent(&e);
}

void View::mouseScroll(float dx, float dy) {
    // Scroll input carries no position, so the last one stored by a button or move is used.
    EventMouse e(EventMouse::Kind::Scroll, _mouse);
    e.setScroll(dx, dy);
    services().eventDispatcher->dispatchEvent(&e);
}

void View::keyPressed(KeyCode key) {
    EventKeyboard e(key, true);
    services().eventDispatcher->dispatchEvent(&e);
}

void View::keyReleased(KeyCode key) {
    EventKeyboard e(key, false);
    services().eventDispatcher->dispatchEvent(&e);
}

}  // namespace eng
