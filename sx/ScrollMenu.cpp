/*
 * Runs a menu whose items sit in a clipped container, can be laid out in a grid and can be
 * scrolled by drag, wheel or arrow keys. A touch passes from onTouchBegan() to onTouchEnded() or
 * onTouchCancelled() and acts as a press of the item it began on or, past the drag distance, as a
 * scroll. Drag, wheel and keys meet in scrollMoved(delta, animated), which limits _offset and
 * shifts the container's children; the end of a drag adds a snap to the grid. _offset is where the
 * content will rest, so during an animation it is ahead of the screen.
 */
#include "sx/ScrollMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/WidgetSupport.h"
#include "sx/common/Conversions.h"
#include "sx/common/Geometry.h"
#include "sx/common/NodePath.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/NodeSchema.h"

namespace sx {

IntrusivePtr<ScrollMenu> ScrollMenu::create() {
    return eng::createWithInit<ScrollMenu>();
}

bool ScrollMenu::init() {
    if (!Scissor::init()) return false;
    const eng::Size frame = eng::Director::getInstance()->getWinSize();
    setContentSize(frame);
    setScissorRect({0, 0}, frame);
    // Clipping and scrolling start switched off, so until they are turned on this acts as a plain
    // menu with the whole window as its area.
    setScissorEnabled(false);
    _touchListener =
        eng::createWidgetTouchListener(this, &ScrollMenu::onTouchBegan, &ScrollMenu::onTouchMoved,
                                       &ScrollMenu::onTouchEnded, &ScrollMenu::onTouchCancelled);
    // Passes the flag on to the listener, which therefore has to be made first.
    setTouchEnabled(true);
    setScrollEnabled(false);
    return true;
}

void ScrollMenu::onEnter() {
    eng::attachWidgetListener(_touchListener.get(), this);
    // These two exist only while wheel and key scrolling is on. If it was switched on before the
    // menu was running, this is where they get attached.
    if (_mouseListener) eng::attachWidgetListener(_mouseListener.get(), this);
    if (_keyboardListener) eng::attachWidgetListener(_keyboardListener.get(), this);
    Scissor::onEnter();
}

void ScrollMenu::onExit() {
    // Lets go of the touch and the highlight, so the menu does not come back with an item still
    // shown as pressed.
    stopTracking();
    Scissor::onExit();
}

void ScrollMenu::setTouchEnabled(bool on) {
    _touchEnabled = on;
    _touchListener->setEnabled(on);
    if (!on) stopTracking();
}

void ScrollMenu::setScrollEnabled(bool on) {
    _scrollEnabled = on;
    // The drag stops where it stands; the snap to the grid that scrollEnded() does is left out.
    if (!on) _scrolling = false;
}

void ScrollMenu::setMouseScrollEnabled(bool on) {
    if (on == _mouseScrollEnabled) return;
    _mouseScrollEnabled = on;
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    if (!on) {
        if (_mouseListener) dispatcher->removeEventListener(_mouseListener.get());
        if (_keyboardListener) dispatcher->removeEventListener(_keyboardListener.get());
        // Cleared so that the next onEnter() does not attach them again.
        _mouseListener = nullptr;
        _keyboardListener = nullptr;
        return;
    }
    _mouseListener = eng::EventListenerMouse::create();
    _mouseListener->onMouseScroll = [this](eng::EventMouse* event) { onMouseScroll(event); };
    _keyboardListener = eng::EventListenerKeyboard::create();
    _keyboardListener->onKeyReleased = [this](eng::KeyCode key, eng::Event*) { onKeyReleased(key); };
    if (isRunning()) {
        eng::attachWidgetListener(_mouseListener.get(), this);
        eng::attachWidgetListener(_keyboardListener.get(), this);
    }
}

IntrusivePtr<sxMenuItem> ScrollMenu::push(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, const std::string& font,
                                          const std::string& text, NodeExt::Callback callback) {
    auto item = sxMenuItem::create(normal, selected, disabled, font, text, std::move(callback));
    addItem(item.ptr());
    return item;
}

IntrusivePtr<sxMenuItem> ScrollMenu::push(const std::string& normal, const std::string& selected,
                                          const std::string& font, const std::string& text,
                                          NodeExt::Callback callback) {
    // The shorter forms use the normal image for each state that is not given.
    return push(normal, selected, normal, font, text, std::move(callback));
}

IntrusivePtr<sxMenuItem> ScrollMenu::push(const std::string& normal, const std::string& selected,
                                          NodeExt::Callback callback) {
    return push(normal, selected, normal, "", "", std::move(callback));
}

IntrusivePtr<sxMenuItem> ScrollMenu::push(const std::string& normal, NodeExt::Callback callback) {
    return push(normal, normal, normal, "", "", std::move(callback));
}

// The order of the calls matters twice: align() fills the grid in this order, and
// getItemForTouch() tries the latest item first.
void ScrollMenu::addItem(sxMenuItem* item) {
    if (!item) return;
    addChild(item);
    _items.emplace_back(item);
}

void ScrollMenu::removeAllItems() {
    // Comes first, so that a highlighted item gets its unselected() call while it is still in the
    // menu.
    stopTracking();
    for (auto& item : _items) item->removeFromParent();
    _items.clear();
}

sxMenuItem* ScrollMenu::getItemByName(const std::string& name) const {
    for (const auto& item : _items)
        if (item->getName() == name) return item.ptr();
    return nullptr;
}

// Children added the ordinary way are in the container, so it is searched first; the menu's own
// children, such as those from addChildNotScissor(), come second.
eng::Node* ScrollMenu::getChildByName(const std::string& name) const {
    if (eng::Node* container = getScissorContainer())
        if (eng::Node* child = container->getChildByName(name)) return child;
    return Scissor::getChildByName(name);
}

sxMenuItem* ScrollMenu::getItemForTouch(const eng::Touch* touch) const {
    const eng::Vec2 point = convertToNodeSpace(touch->getLocation());
    // With scrolling on, items scrolled out of the area still exist at their positions and must
    // not react there.
    if (_scrollEnabled && !checkTouchInScissorArea(point)) return nullptr;
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        sxMenuItem* item = it->ptr();
        // A disabled item, or one whose parent is no longer the container, is passed over, and an
        // earlier item under the same point can be found instead.
        if (item->isEnabled() && item->getParent() == getScissorContainer() && checkPointInNode(item, point))
            return item;
    }
    return nullptr;
}

// Puts item i in column i % columns and row i / columns, at the centre of its cell. A negative
// grid extent lays the cells out towards negative coordinates: with 3 columns, a grid of 100 x -50
// and start (0, 0), item 4 is in column 1, row 1, at (150, -75). Without a grid size, nothing is
// changed.
void ScrollMenu::align(int columns) {
    if (_gridSize.width == 0 && _gridSize.height == 0) return;
    if (columns <= 0) {
        xmlLoader::dataError("scroll menu [%s]: [%d] columns; laid out in one", getName().c_str(), columns);
        columns = 1;
    }
    _alignedColums = columns;
    // The bounds start at zero, so the content size reaches from the menu's origin to the farthest
    // item edge, including a gap left by the start position.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        eng::Node* item = _items[i].ptr();
        const float row = static_cast<float>(i / static_cast<size_t>(columns));
        const float column = static_cast<float>(i % static_cast<size_t>(columns));
        const eng::Vec2 position{column * _gridSize.width + _gridSize.width / 2 + _alignedStart.x,
                                 row * _gridSize.height + _gridSize.height / 2 + _alignedStart.y};
        item->setPosition(position);
        const eng::Size& size = item->getContentSize();
        const eng::Vec2& anchor = item->getAnchorPoint();
        minX = std::min(minX, position.x - size.width * anchor.x);
        maxX = std::max(maxX, position.x + size.width * (1 - anchor.x));
        minY = std::min(minY, position.y - size.height * anchor.y);
        maxY = std::max(maxY, position.y + size.height * (1 - anchor.y));
    }
    setContentSize({std::abs(minX - maxX), std::abs(minY - maxY)});
    refreshScrollIndicator();
}

// Gives up the current touch without activating anything. A running drag is still closed through
// scrollEnded(), which accepts null for the touch, so the content comes to rest on the grid.
void ScrollMenu::stopTracking() {
    _touch = nullptr;
    _touched = nullptr;
    if (_scrolling && _scrollEnabled) scrollEnded(nullptr);
    _scrolling = false;
    if (_highlighted) unselect(_highlighted.ptr());
}

bool ScrollMenu::onTouchBegan(eng::Touch* touch) {
    // A touch followed while the menu was frozen or away ended without telling us.
    if (_touch && !_touchListener->hasClaimed(_touch.get())) stopTracking();
    // One touch is followed at a time; a second finger is refused until the first is finished.
    if (_touch || !_touchEnabled || !eng::isShownInTree(this)) return false;
    sxMenuItem* item = getItemForTouch(touch);
    // On a scrolling menu, empty space inside the area is claimed too, so that a drag can begin
    // between the items.
    const bool claimed =
        item || (_scrollEnabled && checkTouchInScissorArea(convertToNodeSpace(touch->getLocation())));
    if (!claimed) return false;
    _touch = touch;
    // _touched remembers where the press began, while _highlighted is the item shown as pressed;
    // the second can be dropped and regained during one touch.
    _touched = item;
    if (item) select(item);
    return true;
}

void ScrollMenu::onTouchMoved(eng::Touch* touch) {
    if (!_touchEnabled || touch != _touch.get()) return;
    // The calls below reach item code that may release the menu; this reference keeps it alive
    // until the method returns.
    IntrusivePtr<ScrollMenu> keep(this);
    // Measured from where the touch started, not from the last step, so a slow drag counts as
    // well. Once it is a scroll, _touched is cleared and the release can no longer activate an
    // item.
    if (_scrollEnabled && !_scrolling &&
        touch->getLocation().distance(touch->getStartLocation()) > kDragThreshold) {
        scrollBegan(touch);
        if (_touched) unselect(_touched.ptr());
        _touched = nullptr;
    }
    if (_scrolling) scrollMoved(touch);
    sxMenuItem* item = getItemForTouch(touch);
    // Sliding off the pressed item removes its highlight and sliding back restores it; other items
    // are not highlighted by this touch.
    if (_highlighted && item != _highlighted.ptr()) unselect(_highlighted.ptr());
    if (item && item == _touched.ptr() && !_highlighted) select(item);
}

void ScrollMenu::onTouchEnded(eng::Touch* touch) {
    if (touch != _touch.get()) return;
    IntrusivePtr<ScrollMenu> keep(this);
    // Cleared before any item code runs, so a callback that changes the menu finds no touch in
    // progress.
    _touch = nullptr;
    if (!_touchEnabled) return;
    if (_scrolling) scrollEnded(touch);
    // Moved to a local reference, which keeps the item alive even if its own callback removes it
    // from the menu.
    IntrusivePtr<sxMenuItem> touched = std::move(_touched);
    _touched = nullptr;
    if (touched && getItemForTouch(touch) == touched.ptr()) activate(touched.ptr());
    if (_highlighted) unselect(_highlighted.ptr());
}

// Ends like a release, including the snap to the grid, but activates nothing.
void ScrollMenu::onTouchCancelled(eng::Touch* touch) {
    if (touch != _touch.get()) return;
    IntrusivePtr<ScrollMenu> keep(this);
    _touch = nullptr;
    if (_scrolling) scrollCanceled(touch);
    _touched = nullptr;
    if (_highlighted) unselect(_highlighted.ptr());
}

// At most one item is highlighted. If the assertion lets the code go on, the previous item is
// unselected first, so the rule still holds.
void ScrollMenu::select(sxMenuItem* item) {
    ENG_ASSERT(_highlighted == nullptr || _highlighted.ptr() == item,
               "_selected == nullptr || _selected.ptr( ) == item");
    if (_highlighted && _highlighted.ptr() != item) unselect(_highlighted.ptr());
    _highlighted = item;
    if (item) item->selected();
}

void ScrollMenu::unselect(sxMenuItem* item) {
    // The argument is often the raw pointer out of _highlighted, and clearing that may drop the
    // last reference before unselected() is called.
    IntrusivePtr<sxMenuItem> hold(item);
    _highlighted = nullptr;
    if (item) item->unselected();
}

void ScrollMenu::activate(sxMenuItem* item) {
    // An item that lost its highlight is not activated, even when the touch is released over it.
    if (!item || item != _highlighted.ptr()) return;
    IntrusivePtr<sxMenuItem> hold(item);
    // Done before the activation, so that code run by the item sees a menu without a highlight and
    // may highlight another item.
    unselect(item);
    item->activate();
}

void ScrollMenu::scrollBegan(eng::Touch* touch) {
    (void)touch;
    ENG_ASSERT(_scrollEnabled, "_scrollEnabled");
    _scrolling = _scrollEnabled;
}

// Both points are converted before subtracting, which makes the step right for a scaled menu: at
// scale 2, a finger movement of 10 shifts the content by 5 and so keeps it under the finger.
void ScrollMenu::scrollMoved(eng::Touch* touch) {
    const eng::Vec2 delta =
        convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    scrollMoved(delta, false);
}

eng::Vec2 ScrollMenu::allowedOnly(const eng::Vec2& delta) const {
    return {_allowScrollByX ? delta.x : 0, _allowScrollByY ? delta.y : 0};
}

// Shifts every child of the container, not just the items, while the container and its clip
// rectangle stay in place. The caller has already added delta to _offset.
void ScrollMenu::moveClippedChildren(const eng::Vec2& delta, Move how) {
    if (delta == eng::Vec2{}) return;
    // A copy of the list, so the loop does not depend on the container's own list staying
    // unchanged.
    const auto children = getScissorContainer()->getChildren();
    if (children.empty()) return;
    // Content at rest stands at _offset, so the first child's position now is its rest position.
    // A move that starts (or a drag) while one runs shifts the rest it ends at.
    if (how != Move::AtOnce && !isMoving()) {
        _lead = children.front().get();
        _leadAtRest = _lead->getPosition();
    }
    // Has a meaning only while an animation runs; at rest the value is overwritten when the next
    // animated move starts.
    _leadAtRest += delta;
    for (const auto& child : children) {
        if (how == Move::AtOnce) {
            child->setPosition(child->getPosition() + delta);
            continue;
        }
        auto move = eng::MoveBy::create(kScrollDuration, delta);
        eng::RefPtr<eng::Action> action = move;
        if (how == Move::Snapped) action = eng::EaseBackOut::create(move.get());
        // The tag is how isMoving() recognises the scroll among other actions of the child.
        action->setTag(kScrollActionTag);
        child->runAction(action.get());
    }
    // Has update() called each frame, so the indicator follows the animation.
    if (how != Move::AtOnce) scheduleUpdate();
}

// The first child stands for all, since a move is started on every child together and with one
// duration.
bool ScrollMenu::isMoving() const {
    return _lead && _lead->getActionByTag(kScrollActionTag);
}

// Takes the distance still to go off the final offset. Example: a move from 0 to 100 starts with
// the first child at 50, so its rest is 150; when it has reached 80, the result is 100 - (150 -
// 80) = 30.
eng::Vec2 ScrollMenu::shownOffset() const {
    return isMoving() ? _offset - (_leadAtRest - _lead->getPosition()) : _offset;
}

void ScrollMenu::update(float dt) {
    (void)dt;
    // Dropping _lead first makes the refresh below use the final _offset, so the bar ends exactly
    // at its resting place.
    if (!isMoving()) {
        _lead = nullptr;
        unscheduleUpdate();
    }
    // Looked up by the refresh that follows every move; no indicator, no path search per frame.
    if (_scrollIndicator) refreshScrollIndicator();
}

void ScrollMenu::scrollMoved(const eng::Vec2& delta, bool animated) {
    ENG_ASSERT(_scrollEnabled, "_scrollEnabled");
    if (!_scrollEnabled) return;
    const eng::Vec2 target = fitPosition(_offset + allowedOnly(delta));
    // Masked again because fitPosition() works on both axes: an axis that was scrolled earlier and
    // is now disallowed must keep its offset.
    const eng::Vec2 d = allowedOnly(target - _offset);
    // Set to the destination at once, even when animated, so quick wheel or key steps add up
    // instead of each starting from a half-finished position.
    _offset += d;
    moveClippedChildren(d, animated ? Move::Animated : Move::AtOnce);
    refreshScrollIndicator();
}

// Lets the content glide to the nearest grid position, or to the end of the range.
void ScrollMenu::scrollEnded(eng::Touch* touch) {
    (void)touch;
    ENG_ASSERT(_scrollEnabled, "_scrollEnabled");
    _scrolling = false;
    if (!_scrollEnabled) return;
    const eng::Vec2 target = fitPositionByGrid(_offset);
    const eng::Vec2 d = allowedOnly(target - _offset);
    _offset += d;
    moveClippedChildren(d, Move::Snapped);
    refreshScrollIndicator();
}

void ScrollMenu::scrollCanceled(eng::Touch* touch) {
    scrollEnded(touch);
}

// Limits an offset so that no empty space is pulled into view. With a clip of 300 and content of
// 500, the range is -200 to 0 for a positive grid extent and 0 to 200 for a negative one. Content
// smaller than the clip is held at 0.
eng::Vec2 ScrollMenu::fitPosition(const eng::Vec2& p) const {
    const eng::Size& content = getContentSize();
    const eng::Size clip = clipSize();
    const eng::Vec2 e{clip.width - content.width, clip.height - content.height};
    // Each axis by the direction its own grid extent lays the items out in.
    auto fit = [](float value, float extent, bool positive) {
        return positive ? std::min(0.f, std::max(extent, value)) : std::max(0.f, std::min(-extent, value));
    };
    const bool positiveX = !_allowScrollByX || _gridSize.width > 0;
    const bool positiveY = _allowScrollByY ? _gridSize.height > 0 : positiveX;
    return {fit(p.x, e.x, positiveX), fit(p.y, e.y, positiveY)};
}

// Rounds to the nearest whole cell: with cells of 100, -130 becomes -100 and -160 becomes -200. A
// negative cell works the same way: with -50, an offset of 70 becomes 50.
eng::Vec2 ScrollMenu::fitPositionByGrid(const eng::Vec2& offset) const {
    const eng::Size& content = getContentSize();
    const eng::Size clip = clipSize();
    eng::Vec2 p = offset;
    auto snap = [](float value, float cell, float limit) {
        // The far end is kept even when it is not a whole number of cells; otherwise the last
        // items could be pulled back out of view.
        if (value == limit) return value;
        return -cell * std::trunc(-value / cell + 0.5f);
    };
    if (_gridSize.width != 0 && _allowScrollByX) {
        const float limit = clip.width - content.width;
        p.x = snap(p.x, _gridSize.width, _gridSize.width < 0 ? -limit : limit);
    }
    if (_gridSize.height != 0 && _allowScrollByY) {
        const float limit = clip.height - content.height;
        p.y = snap(p.y, _gridSize.height, _gridSize.height < 0 ? -limit : limit);
    }
    // Rounding can pass the end: with cells of 100 and a limit of -180, -170 rounds to -200 and is
    // brought back to -180.
    return fitPosition(p);
}

void ScrollMenu::refreshScrollIndicator() {
    // Found once and then kept; while there is no such node, each refresh searches again.
    if (!_scrollIndicator) _scrollIndicator = getNodeByPath(this, "scroll_indicator/bar");
    if (!_scrollIndicator) return;
    if (!_allowScrollByY) {
        _scrollIndicator->setPosition(0, 0);
        return;
    }
    const float clipHeight = clipSize().height;
    const float contentHeight = getContentSize().height;
    const float bar = _scrollIndicator->getContentSize().height * _scrollIndicator->getScaleY();
    float y = _alignedStart.y - bar / 2;
    // Maps the scrolled share of the content to the bar's free travel; equal heights would divide
    // by zero. With content 500, clip 300, bar 60 and start 0, offset 0 gives -30 and offset 200
    // gives -30 - 240 = -270.
    if (contentHeight != clipHeight) y -= shownOffset().y / (contentHeight - clipHeight) * (clipHeight - bar);
    _scrollIndicator->setPosition(0, y);
}

void ScrollMenu::onMouseScroll(eng::EventMouse* event) {
    if (!_scrollEnabled) return;
    // Counted towards the user: turning the wheel down brings the next rows up.
    const float amount = -event->getScrollY();
    eng::Vec2 delta;
    // The vertical axis wins when both are allowed. Wheel steps are not snapped to the grid; only
    // the end of a drag does that.
    if (_allowScrollByY) {
        delta = {0, amount};
    } else if (_allowScrollByX) {
        delta = {-amount, 0};
    } else {
        return;
    }
    scrollMoved(delta * _mouseScrollSpeed, true);
}

// Moves by one grid cell. The sign of the grid extent sets the direction: with a height of -50,
// the down arrow gives +50, which lifts the content and shows the next row.
void ScrollMenu::onKeyReleased(eng::KeyCode key) {
    if (!_scrollEnabled) return;
    eng::Vec2 delta;
    switch (key) {
        case eng::KeyCode::LeftArrow:
            delta = {_gridSize.width, 0};
            break;
        case eng::KeyCode::RightArrow:
            delta = {-_gridSize.width, 0};
            break;
        case eng::KeyCode::UpArrow:
            delta = {0, _gridSize.height};
            break;
        case eng::KeyCode::DownArrow:
            delta = {0, -_gridSize.height};
            break;
        default:
            return;
    }
    scrollMoved(allowedOnly(delta), true);
}

namespace {

using schema::Kind;
using namespace xmlLoader;

// Constructed during static initialisation, this ties each property name and number to a setter
// that converts the text and passes it to the menu.
const schema::NodeDeclaration<ScrollMenu> kDeclared(
    "scrollmenu", "node", [](schema::NodeBuilder<ScrollMenu>& type) {
        type.property(
                "cols", kCols, Kind::Int,
                [](ScrollMenu& menu, std::string_view value) { menu.setAlignedColums(strToInt(value)); })
            .property("alignstartpos", kAlignStartPos, Kind::Point,
                      [](ScrollMenu& menu, std::string_view value) {
                          menu.setAlignedStartPosition(strToPoint(value));
                      })
            .property("gridsize", kGridSize, Kind::Size,
                      [](ScrollMenu& menu, std::string_view value) { menu.setGrisSize(strToSize(value)); })
            .property("scissorrect", kScissorRect, Kind::Rect,
                      [](ScrollMenu& menu, std::string_view value) {
                          const eng::Rect rect = strToRect(value);
                          // setScissorRect() would refuse this too, but here the message can name
                          // the node and quote the value.
                          if (rect.size.width < 0 || rect.size.height < 0) {
                              // The value is a string_view and need not end in a zero byte, so its
                              // length is passed along.
                              dataError("scissorrect [%.*s] has a negative size; node [%s] left unchanged",
                                        static_cast<int>(value.size()), value.data(), menu.getName().c_str());
                          } else {
                              menu.setScissorRect(rect.origin, rect.size);
                          }
                      })
            .property(
                "scissorenabled", kScissorEnabled, Kind::Bool,
                [](ScrollMenu& menu, std::string_view value) { menu.setScissorEnabled(strToBool(value)); })
            .property(
                "scrollenabled", kScrollEnabled, Kind::Bool,
                [](ScrollMenu& menu, std::string_view value) { menu.setScrollEnabled(strToBool(value)); })
            .property(
                "allowscrollbyx", kAllowScrollByX, Kind::Bool,
                [](ScrollMenu& menu, std::string_view value) { menu.setAllowScrollByX(strToBool(value)); })
            .property(
                "allowscrollbyy", kAllowScrollByY, Kind::Bool,
                [](ScrollMenu& menu, std::string_view value) { menu.setAllowScrollByY(strToBool(value)); })
            .property("mousescrollenabled", kMouseScrollEnabled, Kind::Bool,
                      [](ScrollMenu& menu, std::string_view value) {
                          menu.setMouseScrollEnabled(strToBool(value));
                      })
            .property("mousescrollspeed", kMouseScrollSpeed, Kind::Float,
                      [](ScrollMenu& menu, std::string_view value) {
                          menu.setMouseScrollSpeed(strToFloat(value));
                      });
    });

}  // namespace

}  // namespace sx
