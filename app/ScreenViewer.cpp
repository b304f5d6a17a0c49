#include "app/ScreenViewer.h"

#include "engine/base/Log.h"
#include "sx/ImageManager.h"
#include "sx/LayerExt.h"
#include "sx/loadxml/xmlLoader.h"

namespace app {

eng::RefPtr<eng::Scene> createScreenScene(const std::string& file) {
    sx::ImageManager::shared().load_plist(kInterfaceAtlas, kInterfaceAtlasName);
    auto scene = eng::Scene::create();
    scene->setName(file);
    auto screen = sx::xmlLoader::load_node(file);
    if (!screen) {
        eng::log("screen viewer: [%s] gives no node; showing nothing", file.c_str());
        return scene;
    }
    if (auto* window = dynamic_cast<sx::LayerExt*>(screen.ptr())) window->setDisapparanceOnBackButton();
    scene->addChild(screen.ptr());
    return scene;
}

}  // namespace app
