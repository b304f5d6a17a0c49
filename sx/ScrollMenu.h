#pragma once

#include <string>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "sx/IntrusivePtr.h"
#include "sx/MenuItem.h"
#include "sx/Scissor.h"

namespace sx {

// A clipped menu of items laid out on a grid that can be dragged, snapping to the grid
// ("scrollmenu"). Items are clipped children; children added "outside the clipping" stay put.
//
// Touches, one at a time (a second finger while one is down is ignored): a touch on an item
// highlights it; moving more than 5 points from where it began starts a drag (with scrolling on),
// which forgets the item; lifting the finger on the item it began on activates it. A drag moves
// the clipped children within the content's bounds and, on release, snaps them to the nearer grid
// cell with a back-out ease. With mouse scrolling on, the wheel scrolls (turning it towards the
// user moves the content up, or left when only X scrolls) and the arrow keys scroll by one cell on
// release.
//
// Fitting, per axis: a positive grid extent lays the items out towards +x (+y), so the offset lies
// in [clip - content, 0]; a negative one lays them out towards -x (-y), so it lies in
// [0, content - clip].
//
// A scroll indicator is the node "scroll_indicator/bar" under the menu: it is placed along the
// clip's height by the vertical offset the content shows, following the content frame by frame
// while an animated move (snapping, wheel, arrow keys) carries it.
class ScrollMenu : public Scissor<eng::Layer> {
public:
    static constexpr float kDragThreshold = 5;
    static constexpr float kScrollDuration = 0.2f;
    // The animated moves of the clipped children.
    static constexpr int kScrollActionTag = 292;

    static IntrusivePtr<ScrollMenu> create();
    // Content size and clipping rectangle the design area, clipping off, touch on, scrolling off.
    bool init() override;

    virtual int getAlignedColums() const { return _alignedColums; }
    virtual void setAlignedColums(int columns) { _alignedColums = columns; }
    virtual bool getAllowScrollByX() const { return _allowScrollByX; }
    virtual void setAllowScrollByX(bool allow) { _allowScrollByX = allow; }
    virtual bool getAllowScrollByY() const { return _allowScrollByY; }
    virtual void setAllowScrollByY(bool allow) { _allowScrollByY = allow; }
    virtual const eng::Size& getGrisSize() const { return _gridSize; }
    virtual void setGrisSize(const eng::Size& size) { _gridSize = size; }
    virtual const eng::Vec2& getAlignedStartPosition() const { return _alignedStart; }
    virtual void setAlignedStartPosition(const eng::Vec2& position) { _alignedStart = position; }
    virtual float getMouseScrollSpeed() const { return _mouseScrollSpeed; }
    virtual void setMouseScrollSpeed(float speed) { _mouseScrollSpeed = speed; }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setEnabled(bool on) { setTouchEnabled(on); }
    bool isEnabled() const { return _touchEnabled; }
    void setScrollEnabled(bool on);
    bool isScrollEnabled() const { return _scrollEnabled; }
    void setMouseScrollEnabled(bool on);
    bool isMouseScrollEnabled() const { return _mouseScrollEnabled; }

    // A new item (sxMenuItem::create with the same arguments), added. The shorter forms take the
    // normal image for the missing ones and no font or text.
    IntrusivePtr<sxMenuItem> push(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, const std::string& font,
                                  const std::string& text, NodeExt::Callback callback);
    IntrusivePtr<sxMenuItem> push(const std::string& normal, const std::string& selected,
                                  const std::string& font, const std::string& text,
                                  NodeExt::Callback callback);
    IntrusivePtr<sxMenuItem> push(const std::string& normal, const std::string& selected,
                                  NodeExt::Callback callback);
    IntrusivePtr<sxMenuItem> push(const std::string& normal, NodeExt::Callback callback);
    void addItem(sxMenuItem* item);
    void removeAllItems();
    size_t getItemsCount() const { return _items.size(); }
    sxMenuItem* getItem(size_t index) const { return index < _items.size() ? _items[index].ptr() : nullptr; }
    // The first item of that node name, or null.
    sxMenuItem* getItemByName(const std::string& name) const;
    // The last enabled item whose box holds the touch; none outside the clip while scrolling is on.
    sxMenuItem* getItemForTouch(const eng::Touch* touch) const;
    sxMenuItem* getHighlightedItem() const { return _highlighted.ptr(); }
    bool isScrolling() const { return _scrolling; }
    const eng::Vec2& getScrollOffset() const { return _offset; }

    // Item i goes to column i % columns, row i / columns of the grid, from the start position;
    // the content size becomes the items' extent. Nothing while the grid size is 0 x 0. Fewer
    // than one column is a data error: logged, one column.
    void align(int columns);

    // The clipped children first, then the menu's own.
    eng::Node* getChildByName(const std::string& name) const override;
    using eng::Node::getChildByName;

    void select(sxMenuItem* item);
    void unselect(sxMenuItem* item);
    void activate(sxMenuItem* item);

    // Scrolling must be on for these (a programming error otherwise).
    void scrollBegan(eng::Touch* touch);
    void scrollMoved(eng::Touch* touch);
    void scrollMoved(const eng::Vec2& delta, bool animated);
    void scrollEnded(eng::Touch* touch);
    void scrollCanceled(eng::Touch* touch);
    eng::Vec2 fitPosition(const eng::Vec2& offset) const;
    eng::Vec2 fitPositionByGrid(const eng::Vec2& offset) const;
    void refreshScrollIndicator();

    void onEnter() override;
    void onExit() override;

protected:
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);
    virtual void onTouchCancelled(eng::Touch* touch);
    // Scheduled while an animated move runs, for the indicator.
    void update(float dt) override;

private:
    eng::Size clipSize() const { return getScissorRect().size; }
    eng::Vec2 allowedOnly(const eng::Vec2& delta) const;
    enum class Move { AtOnce, Animated, Snapped };
    void moveClippedChildren(const eng::Vec2& delta, Move how);
    // An animated move of the clipped children runs.
    bool isMoving() const;
    // The offset the clipped children stand at now: short of _offset while a move runs.
    eng::Vec2 shownOffset() const;
    void stopTracking();
    void onMouseScroll(eng::EventMouse* event);
    void onKeyReleased(eng::KeyCode key);

    bool _touchEnabled = false, _scrollEnabled = false, _mouseScrollEnabled = false;
    IntrusivePtr<sxMenuItem> _highlighted, _touched;
    std::vector<IntrusivePtr<sxMenuItem>> _items;
    bool _scrolling = false;
    eng::Vec2 _offset;
    int _alignedColums = 99999;
    bool _allowScrollByX = true, _allowScrollByY = true;
    eng::Size _gridSize;
    eng::Vec2 _alignedStart;
    float _mouseScrollSpeed = 50;
    IntrusivePtr<eng::Node> _scrollIndicator;
    // While a move runs: a clipped child, and where it will stand once the content rests at _offset.
    IntrusivePtr<eng::Node> _lead;
    eng::Vec2 _leadAtRest;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _touchListener;
    eng::RefPtr<eng::EventListenerMouse> _mouseListener;
    eng::RefPtr<eng::EventListenerKeyboard> _keyboardListener;
    eng::RefPtr<eng::Touch> _touch;
};

}  // namespace sx
