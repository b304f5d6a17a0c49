/*
 * Sizes a root node once from the view's design resolution, so the view service must exist before
 * init() runs.
 */
#include "engine/scene/Scene.h"

#include "engine/base/Services.h"
#include "engine/platform/View.h"

namespace eng {

RefPtr<Scene> Scene::create() {
    return createWithInit<Scene>();
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(services().view->getDesignResolutionSize());
    return true;
}

}  // namespace eng
