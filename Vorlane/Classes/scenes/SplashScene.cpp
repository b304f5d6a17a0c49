/*
 * Shows one description for a short time and then replaces itself with the main menu. The timer
 * and the tap listener, both set up on entering, end in the same leadOn, whose flag lets only the
 * first of them switch the scene.
 */
#include "scenes/SplashScene.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "scenes/MainGS.h"
#include "sx/loadxml/xmlLoader.h"

sx::IntrusivePtr<SplashScene> SplashScene::create() {
    return eng::createWithInit<SplashScene>();
}

bool SplashScene::init() {
    if (!eng::Scene::init()) return false;
    setName("SplashScene");
    if (auto content = sx::xmlLoader::load_node(kDescription)) {
        addChild(content.ptr());
    } else {
        // init still succeeds, so without its content the scene stays empty and moves on by timer
        // or tap.
        eng::log("SplashScene: [%s] not built", kDescription);
    }
    return true;
}

void SplashScene::onEnter() {
    eng::Scene::onEnter();
    scheduleOnce([this](float) { leadOn(); }, kDuration, "leadon");
    auto tap = eng::EventListenerTouchOneByOne::create();
    tap->onTouchBegan = [this](eng::Touch*, eng::Event*) {
        leadOn();
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tap.get(),
                                                                                               this);
}

void SplashScene::leadOn() {
    if (_leaving) return;
    _leaving = true;
    eng::Director::getInstance()->replaceScene(MainGS::create().ptr());
}
