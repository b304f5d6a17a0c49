/*
 * Implements the items a menu can select, disable and activate, and how they show those states.
 * The base class holds the flags, the callback and the touch box. The sprite variant keeps up to
 * three child nodes and makes at most one visible after each change of state or image, while the
 * label variant scales and tints a single child. Overrides update the base flags first where the
 * display is then worked out from them.
 */
#include "engine/ui/MenuItem.h"

namespace eng {

namespace {
// Multiplies the label's own scale: a label at 1.5 is shown at 1.65 while selected.
constexpr float kSelectedLabelZoom = 1.1f;
}

// -- MenuItem

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    auto item = createWithInit<MenuItem>();
    item->setCallback(std::move(callback));
    return item;
}

bool MenuItem::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may drop the last other reference to this item, so one is held until it
    // returns.
    RefPtr<MenuItem> keep(this);
    // A copy: the callback may replace itself.
    Callback callback = _callback;
    callback(this);
}

void MenuItem::setTouchBox(const Rect& box) {
    _touchBox = box;
    _hasTouchBox = true;
}

bool MenuItem::hitTest(const Vec2& world) const {
    // The point is brought into the item's own space, where the box is defined, so the box follows
    // the item's position and scale.
    return getTouchBox().containsPoint(convertToNodeSpace(world));
}

// -- MenuItemSprite

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                              Callback callback) {
    auto item = makeRef<MenuItemSprite>();
    if (!item->initWithImages(normal, selected, disabled, std::move(callback))) return nullptr;
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!MenuItem::init()) return false;
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    if (slot == image) return;
    if (slot) removeChild(slot.get());
    // The slot takes its reference before the image leaves its old parent, which might hold the
    // only other one.
    slot = image;
    if (image) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    // The new child arrives with whatever visibility it had, so the choice of image is made again.
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normal, image);
    // Runs even when the node is the same as before, so setting an image again picks up a change
    // in its size.
    setContentSize(image ? image->getContentSize() : Size{});
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabled, image);
}

void MenuItemSprite::updateImages() {
    Node* shown = _normal.get();
    // The disabled image wins over the selected one. An item disabled while selected, with no
    // disabled image, falls back to the normal one, because the second branch requires it to be
    // enabled.
    if (!_enabled && _disabled) {
        shown = _disabled.get();
    } else if (_enabled && _selected && _selectedImage) {
        shown = _selectedImage.get();
    }
    for (Node* n : {_normal.get(), _selectedImage.get(), _disabled.get()})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    // The base call must come first: updateImages reads the flag it sets.
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

// -- MenuItemImage

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, Callback callback,
                                            ImageSource source) {
    auto item = makeRef<MenuItemImage>();
    item->initWithImages(createWidgetSprite(normal, source), createWidgetSprite(selected, source),
                         createWidgetSprite(disabled, source), std::move(callback));
    return item;
}

// -- MenuItemLabel

RefPtr<MenuItemLabel> MenuItemLabel::create(Node* label, Callback callback) {
    auto item = createWithInit<MenuItemLabel>();
    item->setCallback(std::move(callback));
    item->setLabel(label);
    return item;
}

void MenuItemLabel::setLabel(Node* label) {
    if (_label == label) return;
    if (_label) removeChild(_label.get());
    _label = label;
    if (!label) {
        setContentSize({});
        return;
    }
    if (label->getParent()) label->removeFromParentAndCleanup(false);
    // Remembers the resting scale, from which the zoom and the item's size are both derived. It is
    // read before setScale below can apply the zoom.
    _labelScale = label->getScaleX();
    // Centred, so that the selected zoom grows it evenly.
    label->setAnchorPoint({0.5f, 0.5f});
    addChild(label);
    fitLabel();
    // The tint was skipped for this label if the item was disabled earlier, so it is applied now,
    // saving the label's own colour first.
    if (!_enabled) tintLabel(true);
    label->setScale(_selected ? _labelScale * kSelectedLabelZoom : _labelScale);
}

void MenuItemLabel::fitLabel() {
    const Size& size = _label->getContentSize();
    // Uses the resting scale, not the zoomed one, so selecting the item does not enlarge its
    // content size or default touch box. A 100 by 20 label at scale 1.5 makes the item 150 by 30,
    // with the label centred at (75, 15).
    setContentSize({size.width * _labelScale, size.height * _labelScale});
    _label->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    _disabledColor = color;
    if (_label && !_enabled) _label->setColor(color);
}

void MenuItemLabel::tintLabel(bool disabled) {
    if (!_label) return;
    if (disabled) {
        // Must run once per change to disabled: a second call would save the disabled colour as
        // the label's own, and enabling could not restore it.
        _labelColor = _label->getColor();
        _label->setColor(_disabledColor);
    } else {
        _label->setColor(_labelColor);
    }
}

void MenuItemLabel::selected() {
    MenuItem::selected();
    if (_label) _label->setScale(_labelScale * kSelectedLabelZoom);
}

void MenuItemLabel::unselected() {
    MenuItem::unselected();
    if (_label) _label->setScale(_labelScale);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Repeated calls with the same value stop here, which protects the saved label colour.
    if (_enabled == enabled) return;
    MenuItem::setEnabled(enabled);
    tintLabel(!enabled);
}

void MenuItemLabel::visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty) {
    // The text may have changed size since the last frame.
    if (_label) {
        const Size& size = _label->getContentSize();
        // Compares against the same products that fitLabel computes, so the item is refitted when
        // the label's size has changed.
        if (size.width * _labelScale != _contentSize.width ||
            size.height * _labelScale != _contentSize.height)
            fitLabel();
    }
    // Comes after the refit so that this frame is drawn with the new size and label position.
    MenuItem::visit(renderer, parentWorld, parentDirty);
}

}  // namespace eng
