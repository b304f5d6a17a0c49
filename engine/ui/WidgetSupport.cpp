/*
 * Shared helpers for widgets: making a sprite from an image name, testing visibility up the parent
 * chain, and registering a listener unless it already is.
 */
#include "engine/ui/WidgetSupport.h"

#include "engine/base/Services.h"
#include "engine/input/EventDispatcher.h"

namespace eng {

RefPtr<Sprite> createWidgetSprite(const std::string& name, ImageSource source) {
    if (name.empty()) return nullptr;
    // Both log the name when it is missing.
    return source == ImageSource::SpriteFrame ? Sprite::createWithSpriteFrameName(name)
                                              : Sprite::create(name);
}

bool isShownInTree(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // A null node skips the loop, and must count as not shown.
    return node != nullptr;
}

void attachWidgetListener(EventListener* listener, Node* widget) {
    if (!listener->isRegistered())
        services().eventDispatcher->addEventListenerWithSceneGraphPriority(listener, widget);
}

}  // namespace eng
