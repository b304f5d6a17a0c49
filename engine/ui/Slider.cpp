/*
 * Keeps one integer percent and shows it as a cut progress image and a ball moved along the bar.
 * Image and value setters end in layout(), which derives positions from _percent and the size, or
 * in updateBall(), which picks the visible ball image from _enabled and _touch. A touch runs from
 * onTouchBegan through followTouch to setPercent and then the callback; _touch holds the finger
 * being followed and is null between drags. init() has to come before the setters, since they use
 * _progress and _ball unchecked.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace eng {

RefPtr<Slider> Slider::create() {
    return createWithInit<Slider>();
}

RefPtr<Slider> Slider::create(const std::string& bar, const std::string& progress,
                              const std::string& ballNormal, const std::string& ballPressed,
                              const std::string& ballDisabled, ImageSource source) {
    auto s = create();
    s->loadBarImage(bar, source);
    s->loadProgressImage(progress, source);
    s->loadBallImages(ballNormal, ballPressed, ballDisabled, source);
    return s;
}

bool Slider::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _progress = ProgressTimer::create();
    _progress->setType(ProgressTimer::Type::Bar);
    // Midpoint x 0 pins the left edge, and a change rate of 1 across and 0 up lets the percentage
    // cut the width only.
    _progress->setMidpoint({0, 0.5f});
    _progress->setBarChangeRate({1, 0});
    addChild(_progress.get(), 1);
    _ball = Node::create();
    _ball->setCascadeColorEnabled(true);
    _ball->setCascadeOpacityEnabled(true);
    addChild(_ball.get(), 2);
    // The handlers capture this as a bare pointer, so the listener owns no reference back to the
    // slider and the two form no cycle.
    _listener = createWidgetTouchListener(this, &Slider::onTouchBegan, &Slider::onTouchMoved,
                                          &Slider::onTouchEnded, &Slider::onTouchCancelled);
    return true;
}

void Slider::replace(RefPtr<Sprite>& slot, RefPtr<Sprite> sprite, Node* parent) {
    // The sprite already in the slot may be passed again: the parameter's own reference keeps it
    // alive between removal and re-adding.
    if (slot) slot->removeFromParent();
    slot = std::move(sprite);
    if (slot && parent) parent->addChild(slot.get());
}

void Slider::loadBarImage(const std::string& name, ImageSource source) {
    setBarSprite(createWidgetSprite(name, source));
}

void Slider::loadProgressImage(const std::string& name, ImageSource source) {
    setProgressSprite(createWidgetSprite(name, source));
}

void Slider::loadBallImages(const std::string& normal, const std::string& pressed,
                            const std::string& disabled, ImageSource source) {
    setBallSprites(createWidgetSprite(normal, source), createWidgetSprite(pressed, source),
                   createWidgetSprite(disabled, source));
}

void Slider::setBarSprite(RefPtr<Sprite> bar) {
    replace(_bar, std::move(bar), this);
    layout();
}

void Slider::setProgressSprite(RefPtr<Sprite> progress) {
    _progress->setSprite(progress.get());
    layout();
}

void Slider::setBallSprites(RefPtr<Sprite> normal, RefPtr<Sprite> pressed, RefPtr<Sprite> disabled) {
    replace(_ballNormal, std::move(normal), _ball.get());
    replace(_ballPressed, std::move(pressed), _ball.get());
    replace(_ballDisabled, std::move(disabled), _ball.get());
    updateBall();
}

void Slider::layout() {
    Size size = _bar ? _bar->getContentSize() : _progress->getContentSize();
    // With neither image the size set from outside stands; otherwise the image's size overwrites
    // it on every layout.
    if (!_bar && !_progress->getSprite()) size = _contentSize;
    // The base version is named because the override calls layout() and would recurse without end.
    Node::setContentSize(size);
    const Vec2 centre{size.width / 2, size.height / 2};
    if (_bar) _bar->setPosition(centre);
    _progress->setPosition(centre);
    _progress->setPercentage(static_cast<float>(_percent));
    // At 25 percent of a bar 200 wide the ball's x is 50.
    _ball->setPosition(size.width * static_cast<float>(_percent) / 100, size.height / 2);
}

void Slider::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // _ball is made last in init(), so once it exists _progress does too; a size set earlier is
    // only stored.
    if (_ball) layout();
}

void Slider::setPercent(int percent) {
    _percent = std::clamp(percent, 0, 100);
    layout();
}

// Null when the choice falls to the normal image and there is none; updateBall() then hides
// whatever other images exist.
Sprite* Slider::shownBall() const {
    if (!_enabled && _ballDisabled) return _ballDisabled.get();
    if (_enabled && _touch && _ballPressed) return _ballPressed.get();
    return _ballNormal.get();
}

void Slider::updateBall() {
    Sprite* shown = shownBall();
    for (Sprite* s : {_ballNormal.get(), _ballPressed.get(), _ballDisabled.get()})
        if (s) s->setVisible(s == shown);
}

void Slider::setEnabled(bool enabled) {
    _enabled = enabled;
    // Dropping the touch makes the handlers ignore the rest of the gesture, even when the callback
    // disables the slider in mid-drag.
    if (!enabled) _touch = nullptr;
    updateBall();
}

void Slider::onEnter() {
    attachWidgetListener(_listener.get(), this);
    Node::onEnter();
}

void Slider::onExit() {
    stopTracking();
    Node::onExit();
}

void Slider::stopTracking() {
    _touch = nullptr;
    updateBall();
}

bool Slider::hits(const Vec2& local) const {
    if (getContentRect().containsPoint(local)) return true;
    Sprite* ball = shownBall();
    if (!ball) return false;
    Rect box = ball->getBoundingBox();
    // The sprite's box is in _ball's space; adding _ball's position brings it into the slider's,
    // which suffices while _ball is neither scaled nor rotated.
    box.origin += _ball->getPosition();
    return box.containsPoint(local);
}

bool Slider::onTouchBegan(Touch* touch) {
    // A touch followed while the slider was frozen or away ended without telling us.
    if (_touch && !_listener->hasClaimed(_touch.get())) stopTracking();
    if (_touch || !_enabled || !isShownInTree(this)) return false;
    if (!hits(convertTouchToNodeSpace(touch))) return false;
    // Set before followTouch(), so the callback already sees isPressed() as true.
    _touch = touch;
    updateBall();
    followTouch(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    if (touch == _touch.get()) followTouch(touch);
}

void Slider::onTouchEnded(Touch* touch) {
    if (touch != _touch.get()) return;
    // The callback may release the last outside reference, and followTouch()'s own guard ends on
    // return, before stopTracking() writes members.
    RefPtr<Slider> keep(this);
    followTouch(touch);
    stopTracking();
}

void Slider::onTouchCancelled(Touch* touch) {
    if (touch == _touch.get()) stopTracking();
}

void Slider::followTouch(const Touch* touch) {
    const float width = _contentSize.width;
    if (width <= 0) return;
    const float x = convertTouchToNodeSpace(touch).x;
    // On a width of 200, x 125 gives 62.5 and rounds to 63, while x -10 gives -5 and clamps to 0.
    const int percent = std::clamp(static_cast<int>(std::lround(x / width * 100)), 0, 100);
    // Movement within the same percent ends here, so the callback isn't repeated for an unchanged
    // value.
    if (percent == _percent) return;
    setPercent(percent);
    if (_callback) {
        RefPtr<Slider> keep(this);
        // A copy is run because the callback may call setCallback(), which would destroy the
        // function while it executes.
        Callback callback = _callback;
        callback(this, _percent);
    }
}

}  // namespace eng
