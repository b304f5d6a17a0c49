#include "sx/ScrollMenu.h"

#include <algorithm>
#include <limits>

#include "engine/base/Log.h"

namespace sx {

IntrusivePtr<ScrollMenu> ScrollMenu::create() {
    return eng::createWithInit<ScrollMenu>();
}

void ScrollMenu::setScissorRect(const eng::Vec2& origin, const eng::Size& size) {
    ENG_ASSERT(size.width >= 0 && size.height >= 0, "size.width >= 0 && size.height >= 0");
    _scissorRect = eng::Rect{origin, size};
}

IntrusivePtr<sxMenuItem> ScrollMenu::push(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, const std::string& font,
                                          const std::string& text, NodeExt::Callback callback) {
    auto item = sxMenuItem::create(normal, selected, disabled, font, text, std::move(callback));
    addItem(item.ptr());
    return item;
}

void ScrollMenu::addItem(sxMenuItem* item) {
    if (!item) return;
    addChild(item);
    _items.emplace_back(item);
}

void ScrollMenu::removeAllItems() {
    for (auto& item : _items) item->removeFromParent();
    _items.clear();
}

sxMenuItem* ScrollMenu::getItemByName(const std::string& name) const {
    for (const auto& item : _items)
        if (item->getName() == name) return item.ptr();
    return nullptr;
}

void ScrollMenu::addChildNotScissor(eng::Node* child, int localZOrder) {
    addChild(child, localZOrder);
}

void ScrollMenu::align(int columns) {
    if (_gridSize.width == 0 && _gridSize.height == 0) return;
    if (columns <= 0) columns = 1;
    _alignedColums = columns;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        eng::Node* item = _items[i].ptr();
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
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
}

}  // namespace sx
