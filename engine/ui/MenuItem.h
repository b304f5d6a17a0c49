#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/WidgetSupport.h"

namespace eng {

// Something a Menu can select and activate. Anchor centre; colour and opacity cascade to what the
// item shows.
//
// Touch box: the area that takes touches, in the item's own space; its content rectangle unless
// one is set. Disabled items are skipped by menus, and activate() does nothing on them.
class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* item)>;

    static RefPtr<MenuItem> create(Callback callback = nullptr);
    bool init() override;

    void setCallback(Callback callback) { _callback = std::move(callback); }
    // Calls the callback with this item, when enabled. The callback may remove the item or its menu.
    virtual void activate();

    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void setTouchBox(const Rect& box);
    // Back to the content rectangle.
    void resetTouchBox() { _hasTouchBox = false; }
    virtual Rect getTouchBox() const { return _hasTouchBox ? _touchBox : getContentRect(); }
    // Whether a point in world (design) coordinates falls in the touch box.
    bool hitTest(const Vec2& world) const;

protected:
    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
    bool _hasTouchBox = false;
    Rect _touchBox;
};

// An item that shows one of three nodes (usually sprites): normal, selected and disabled. Selected
// or disabled without an image of its own, it shows the normal one. Its content size is the
// normal image's; the images sit at its bottom-left corner (anchor 0, 0).
class MenuItemSprite : public MenuItem {
public:
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled = nullptr,
                                         Callback callback = nullptr);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normal.get(); }
    Node* getSelectedImage() const { return _selectedImage.get(); }
    Node* getDisabledImage() const { return _disabled.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImages();

    RefPtr<Node> _normal, _selectedImage, _disabled;
};

// A MenuItemSprite made from image names (files or sprite frames). A missing image is logged and
// left out; with no normal image the item has no size and takes no touches.
class MenuItemImage : public MenuItemSprite {
public:
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                        const std::string& disabled = "", Callback callback = nullptr,
                                        ImageSource source = ImageSource::File);
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                        Callback callback) {
        return create(normal, selected, "", std::move(callback));
    }
};

// An item around a node that plays the part of its text (a label, or any node). It takes the
// node's size, following it when the text changes; disabled it tints the node grey, selected it
// shows the node a tenth larger.
class MenuItemLabel : public MenuItem {
public:
    static RefPtr<MenuItemLabel> create(Node* label, Callback callback = nullptr);

    void setLabel(Node* label);
    Node* getLabel() const { return _label.get(); }
    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return _disabledColor; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty) override;

private:
    void fitLabel();
    // Disabled: keeps the label's colour and shows the disabled one; else puts it back.
    void tintLabel(bool disabled);

    RefPtr<Node> _label;
    Color3B _labelColor;
    Color3B _disabledColor{126, 126, 126};
    float _labelScale = 1;
};

}  // namespace eng
