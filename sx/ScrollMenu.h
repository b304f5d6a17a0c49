#pragma once

#include <string>
#include <vector>

#include "engine/ui/Menu.h"
#include "sx/IntrusivePtr.h"
#include "sx/MenuItem.h"

namespace sx {

// A menu of items laid out on a grid ("scrollmenu"), with the settings its description gives.
//
// What exists so far: the settings, the item list and the grid layout (align); items take touches
// as in any engine menu. Dragging, snapping, clipping to the scissor rectangle and mouse-wheel
// scrolling come with the widgets; until then the rectangle and the scroll settings are kept, and
// children added "outside the clipping" are plain children.
class ScrollMenu : public eng::Menu {
public:
    static IntrusivePtr<ScrollMenu> create();

    int getAlignedColums() const { return _alignedColums; }
    void setAlignedColums(int columns) { _alignedColums = columns; }
    bool getAllowScrollByX() const { return _allowScrollByX; }
    void setAllowScrollByX(bool allow) { _allowScrollByX = allow; }
    bool getAllowScrollByY() const { return _allowScrollByY; }
    void setAllowScrollByY(bool allow) { _allowScrollByY = allow; }
    const eng::Size& getGrisSize() const { return _gridSize; }
    void setGrisSize(const eng::Size& size) { _gridSize = size; }
    const eng::Vec2& getAlignedStartPosition() const { return _alignedStart; }
    void setAlignedStartPosition(const eng::Vec2& position) { _alignedStart = position; }
    float getMouseScrollSpeed() const { return _mouseScrollSpeed; }
    void setMouseScrollSpeed(float speed) { _mouseScrollSpeed = speed; }

    // Width and height must not be negative.
    void setScissorRect(const eng::Vec2& origin, const eng::Size& size);
    const eng::Rect& getScissorRect() const { return _scissorRect; }
    void setScissorEnabled(bool on) { _scissorEnabled = on; }
    bool isScissorEnabled() const { return _scissorEnabled; }
    void setScrollEnabled(bool on) { _scrollEnabled = on; }
    bool isScrollEnabled() const { return _scrollEnabled; }
    void setMouseScrollEnabled(bool on) { _mouseScrollEnabled = on; }
    bool isMouseScrollEnabled() const { return _mouseScrollEnabled; }

    // A new item (sxMenuItem::create with the same arguments), added.
    IntrusivePtr<sxMenuItem> push(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, const std::string& font,
                                  const std::string& text, NodeExt::Callback callback);
    void addItem(sxMenuItem* item);
    void removeAllItems();
    size_t getItemsCount() const { return _items.size(); }
    sxMenuItem* getItem(size_t index) const { return index < _items.size() ? _items[index].ptr() : nullptr; }
    // The first item of that node name, or null.
    sxMenuItem* getItemByName(const std::string& name) const;
    void addChildNotScissor(eng::Node* child, int localZOrder);

    // Item i goes to column i % columns, row i / columns of the grid, from the start position;
    // the content size becomes the items' extent. Nothing while the grid size is 0 x 0.
    void align(int columns);

private:
    std::vector<IntrusivePtr<sxMenuItem>> _items;
    int _alignedColums = 99999;
    bool _allowScrollByX = true, _allowScrollByY = true;
    eng::Size _gridSize;
    eng::Vec2 _alignedStart;
    float _mouseScrollSpeed = 50;
    eng::Rect _scissorRect;
    bool _scissorEnabled = false, _scrollEnabled = false, _mouseScrollEnabled = false;
};

}  // namespace sx
