/*
 * Checks whether a screen description can be opened, and wraps it in a scene of its own. The check
 * parses the text without building a node, so it can run before there is a window. Building goes
 * through the framework's loader, and closing is noticed by looking at the shown node's parent on
 * each tick, not by a signal from the node.
 */
#include "app/ScreenViewer.h"

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "sx/ImageManager.h"
#include "sx/LayerExt.h"
#include "sx/loadxml/xmlLoader.h"

namespace app {

std::string screenProblem(const std::string& file) {
    auto* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(file)) return "[" + file + "] is not in the content folder";
    const std::string text = files->getStringFromFile(file);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) return "[" + file + "] is not valid XML: " + parsed.description();
    const pugi::xml_node root = doc.document_element();
    // A root with a `template` attribute passes even when it names no `type` itself.
    if (!root.attribute("type") && !root.attribute("template"))
        return "[" + file +
               "] is a template (its root names no type), not a screen; open a screen that uses it";
    return {};
}

eng::RefPtr<eng::Scene> createScreenScene(const std::string& file, std::function<void()> onClosed) {
    sx::ImageManager::shared().load_plist(kInterfaceAtlas, kInterfaceAtlasName);
    auto scene = eng::Scene::create();
    scene->setName(file);
    auto screen = sx::xmlLoader::load_node(file);
    if (!screen) {
        eng::log("screen viewer: [%s] gives no node; showing nothing", file.c_str());
        return scene;
    }
    // The two ways exclude each other: a window handles the back key itself, and onClosed then
    // follows from its leaving the scene.
    if (auto* window = dynamic_cast<sx::LayerExt*>(screen.ptr())) {
        window->setDisapparanceOnBackButton();
    } else if (onClosed) {
        auto back = eng::EventListenerKeyboard::create();
        back->onKeyReleased = [onClosed](eng::KeyCode key, eng::Event*) {
            if (key == eng::KeyCode::Back) onClosed();
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            back.get(), scene.get());
    }
    scene->addChild(screen.ptr());
    if (onClosed) {
        // The strong reference keeps the node valid after the scene has dropped it, so its parent
        // can still be asked for. `told` lives in the mutable lambda and makes this check report
        // the closing once.
        eng::RefPtr<eng::Node> shown = screen.ptr();
        scene->schedule(
            [shown, onClosed, told = false](float) mutable {
                if (told || shown->getParent()) return;
                told = true;
                onClosed();
            },
            0, "closed");
    }
    return scene;
}

}  // namespace app
