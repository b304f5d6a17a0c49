/*
 * Tracks a single touch over a tree of menu items and activates the one under the finger on
 * release. The touch listener is built in init and attached on each onEnter, and its callbacks
 * drive the shared pair _touch and _selected. A touch that begins on an item sets both, moves
 * change the selection alone, and stopTracking clears both however the touch finishes. Hit testing
 * walks the node tree from front to back.
 */
#include "engine/ui/Menu.h"

namespace eng {

namespace {

// Front to back: children drawn after the node, the node, children drawn before it.
MenuItem* frontMostItem(const Node* node, const Vec2& world) {
    const auto& children = node->getChildren();
    // Counts the leading children with a negative z order, so it relies on the list being sorted
    // by z.
    size_t behind = 0;
    while (behind < children.size() && children[behind]->getLocalZOrder() < 0) ++behind;
    for (size_t i = children.size(); i-- > behind;)
        if (children[i]->isVisible())
            if (MenuItem* found = frontMostItem(children[i].get(), world)) return found;
    if (auto* item = dynamic_cast<MenuItem*>(const_cast<Node*>(node)))
        if (item->isEnabled() && item->hitTest(world)) return item;
    for (size_t i = behind; i-- > 0;)
        if (children[i]->isVisible())
            if (MenuItem* found = frontMostItem(children[i].get(), world)) return found;
    return nullptr;
}

}  // namespace

RefPtr<Menu> Menu::create() {
    return createWithInit<Menu>();
}

RefPtr<Menu> Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    auto menu = create();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setPosition(0, 0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _listener = createWidgetTouchListener(this, &Menu::onTouchBegan, &Menu::onTouchMoved, &Menu::onTouchEnded,
                                          &Menu::onTouchCancelled);
    return true;
}

void Menu::onEnter() {
    attachWidgetListener(_listener.get(), this);
    Layer::onEnter();
}

void Menu::onExit() {
    stopTracking();
    Layer::onExit();
}

void Menu::setEnabled(bool enabled) {
    _enabled = enabled;
    // With _touch cleared, later events of the same touch fail isTracking and do nothing.
    if (!enabled) stopTracking();
}

MenuItem* Menu::getItemAt(const Vec2& world) const {
    if (!isShownInTree(this)) return nullptr;
    return frontMostItem(this, world);
}

void Menu::stopTracking() {
    // The members are cleared before unselected() runs, so an override that calls back into the
    // menu finds no touch in progress. The local reference keeps the item alive for the call.
    RefPtr<MenuItem> item = std::move(_selected);
    _selected = nullptr;
    _touch = nullptr;
    if (item) item->unselected();
}

bool Menu::onTouchBegan(Touch* touch) {
    // A touch followed while the menu was frozen or away ended without telling us.
    if (_touch && !_listener->hasClaimed(_touch.get())) stopTracking();
    if (_touch || !_enabled) return false;
    MenuItem* item = getItemAt(touch->getLocation());
    if (!item) return false;
    _touch = touch;
    _selected = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!isTracking(touch)) return;
    MenuItem* item = getItemAt(touch->getLocation());
    // Movement within the same item, or over empty space with nothing selected, ends here, so
    // selected() is not repeated.
    if (item == _selected.get()) return;
    RefPtr<MenuItem> previous = std::move(_selected);
    _selected = item;
    if (previous) previous->unselected();
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!isTracking(touch)) return;
    // The callback may remove the menu or the item, so both are held until the method returns.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = _selected;
    stopTracking();
    // Tracking has already stopped here, so the callback sees an unselected item. The hit test is
    // repeated at the release point, which may differ from the last move.
    if (item && getItemAt(touch->getLocation()) == item.get()) item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (isTracking(touch)) stopTracking();
}

}  // namespace eng
