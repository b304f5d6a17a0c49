/*
 * Shows an XML description over a plain colour and pops itself on the back key. A missing
 * description is logged and is no failure: the scene still opens and the key still works.
 */
#include "scenes/BattlePlaceholderScene.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "sx/common/macros.h"

namespace {

// Mode 1 and any number without a case of its own give the normal mode's key.
const char* modeName(int mode) {
    switch (mode) {
        case 2:
            return "mode_hard";
        case 3:
            return "mode_survival";
        case 4:
            return "mode_multiplayer";
        default:
            return "mode_normal";
    }
}

}  // namespace

// The third argument is ignored; a failed initLevel() gives a null pointer.
sx::IntrusivePtr<BattlePlaceholderScene> BattlePlaceholderScene::create(int level, int mode, bool) {
    auto scene = sx::make_intrusive<BattlePlaceholderScene>();
    if (!scene->initLevel(level, mode)) return nullptr;
    return scene;
}

bool BattlePlaceholderScene::initLevel(int level, int mode) {
    if (!eng::Scene::init()) return false;
    setName("BattlePlaceholder");
    _level = level;
    _mode = mode;
    addChild(eng::LayerColor::create(eng::Color4B{30, 52, 34, 255}).get(), -1);
    _layer = sx::LayerExt::create();
    {
        // The macros object lives until the end of this block, so the description must be loaded
        // inside it. Level 4 gives "levelindex" the text "5".
        sx::macros::Temporal macros{{"levelindex", std::to_string(level + 1)}, {"mode_name", modeName(mode)}};
        if (eng::FileUtils::getInstance()->isFileExist(kDescription)) {
            _layer->load(kDescription);
        } else {
            eng::log("BattlePlaceholderScene: [%s] not found", kDescription);
        }
    }
    addChild(_layer.ptr());
    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back) eng::Director::getInstance()->popScene();
    };
    // The listener is tied to the description's layer, not to the scene itself.
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys.get(),
                                                                                               _layer.ptr());
    return true;
}
