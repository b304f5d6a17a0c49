/*
 * Builds the main menu from an XML description and gives its buttons their actions. init() loads
 * the description into a menu layer, whose "resources" element brings in the atlases on the way,
 * then connects the back key and runs the opening events chosen by the configuration. Action names
 * become functions in get_callback_by_description(), which also serves the quit question. Without
 * a description the scene still opens, with a plain background and an empty menu.
 */
#include "scenes/MainGS.h"

#include "Config.h"
#include "scenes/SceneResources.h"
#include "scenes/map/MapLayer.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Audio/SoundNames.h"
#include "sx/loadxml/xmlLoader.h"

#include <pugixml.hpp>

namespace {

constexpr const char* kQuitName = "quit";

class MainMenuLayer : public sx::LayerExt {
public:
    static sx::IntrusivePtr<MainMenuLayer> create() { return eng::createWithInit<MainMenuLayer>(); }

    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override {
        if (tag != "resources") return LayerExt::loadXmlEntity(tag, element);
        // Loading happens during the parse, which is why init() can announce the resources as soon
        // as load() returns.
        scenes::loadAtlases(element.child("atlases"));
        return true;
    }

    // The back key asks whether to quit; pressed again, it closes the question.
    void askToQuit() {
        // The child's name is the only record that the question is open; with no such child the
        // cast gives null and a new one is built.
        if (auto* open = dynamic_cast<sx::LayerExt*>(getChildByName(kQuitName))) {
            open->disappearance();
            return;
        }
        // The question's "exit" is this menu's callback.
        sx::xmlLoader::DirectoryBooking booking(this);
        auto question = sx::xmlLoader::load_node(MainGS::kQuitQuestion);
        if (!question) {
            eng::log("MainGS: [%s] not built; the back key does nothing", MainGS::kQuitQuestion);
            return;
        }
        question->setName(kQuitName);
        // The question is modal: a touch anywhere outside its buttons must not reach the menu below.
        auto touches = eng::EventListenerTouchOneByOne::create();
        touches->setSwallowTouches(true);
        // Returning true claims the touch, and swallowing then keeps it from the listeners below;
        // the one needs the other.
        touches->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            touches.get(), question.ptr());
        addChild(question.ptr(), 100);
    }

    // Names not handled here go to the base class.
    Callback get_callback_by_description(const std::string& name) override {
        // No full-screen advertisement on this desktop, and the atlases are in: straight to the map.
        if (name == "pushGame")
            return [](eng::Ref*) { eng::Director::getInstance()->pushScene(MapLayer::createScene().ptr()); };
        if (name == "exit") return [](eng::Ref*) { eng::Director::getInstance()->end(); };
        for (const char* screen : {"settings", "about"})
            if (name == screen) return [name](eng::Ref*) { logScreenNotBuilt(name); };
        // The lambdas copy the name, because the reference may be gone by the time the button is
        // pressed.
        for (const char* platform : {"moreApps", "showvideo"})
            if (name == platform)
                return [name](eng::Ref*) {
                    eng::log("MainGS: [%s] has no platform service here", name.c_str());
                };
        return LayerExt::get_callback_by_description(name);
    }
};

}  // namespace

sx::IntrusivePtr<MainGS> MainGS::create() {
    return eng::createWithInit<MainGS>();
}

bool MainGS::init() {
    if (!eng::Scene::init()) return false;
    setName("MainGS");
    addChild(eng::LayerColor::create(eng::Color4B{20, 28, 46, 255}).get(), -1);
    auto menu = MainMenuLayer::create();
    _menu = menu.get();
    if (eng::FileUtils::getInstance()->isFileExist(kDescription)) {
        menu->load(kDescription);
    } else {
        eng::log("MainGS: [%s] not found; the menu is empty", kDescription);
    }
    addChild(_menu.ptr());
    // The callback takes a raw pointer, so the menu's own listener does not hold a reference that
    // keeps the menu alive.
    sx::listenForBackKey(_menu.ptr(), [menu = menu.get()] { menu->askToQuit(); });
    const Config& config = Config::shared();
    // The logo event runs before the resources event, and only if the configuration does not hide
    // the logo.
    if (!config.get<bool>("hideMainLogo")) menu->runEvent("showLogo");
    // The atlases load with the description, so the preloading has ended here.
    menu->runEvent(config.get<bool>("hideMoreButton") ? "resourcesloaded2" : "resourcesloaded");
    return true;
}

// Runs on each entry, so the menu music is asked for again when the player comes back from the
// map.
void MainGS::onEnter() {
    eng::Scene::onEnter();
    sx::AudioEngine::shared().playMusic(sx::kMusicMainMenu);
}
