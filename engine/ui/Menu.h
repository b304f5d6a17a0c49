#pragma once

#include <initializer_list>

#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace eng {

// A full-screen container of menu items that handles their touches. Placed by its bottom-left
// corner at (0, 0); colour and opacity cascade to the items.
//
// Touches: one at a time, swallowed when claimed (listener attached to the menu, so it follows the
// scene graph's order and is silent while the menu is frozen or not running).
// - Began: the front-most item (latest in drawing order, searching into child nodes, skipping
//   invisible ones) that is enabled and whose touch box holds the point is selected and the touch
//   claimed; on empty space the touch is not claimed and goes on to what lies behind.
// - Moved: the selection follows the finger (nothing is selected off every item).
// - Ended: the item selected is unselected, then activated if it is still under the finger.
// - Cancelled: the item is unselected.
// A second finger while one is down is not claimed. A disabled or hidden menu claims nothing.
// Leaving the stage (removal, scene change) drops the selection without activating.
// Global z orders of items are not taken into account.
class Menu : public Layer {
public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> createWithItems(std::initializer_list<MenuItem*> items);
    bool init() override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // While a touch is down on an item.
    MenuItem* getSelectedItem() const { return _selected.get(); }
    // The front-most enabled, visible item under a world point, or null.
    MenuItem* getItemAt(const Vec2& world) const;

    void onEnter() override;
    void onExit() override;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    bool isTracking(const Touch* touch) const { return _touch && _touch.get() == touch; }
    void stopTracking();

    RefPtr<EventListenerTouchOneByOne> _listener;
    RefPtr<Touch> _touch;  // the one being followed
    RefPtr<MenuItem> _selected;
    bool _enabled = true;
};

}  // namespace eng
