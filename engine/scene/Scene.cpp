#include "engine/scene/Scene.h"

#include "engine/base/Director.h"

namespace eng {

RefPtr<Scene> Scene::create() { return createWithInit<Scene>(); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
