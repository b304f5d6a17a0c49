/*
 * Walks the atlas list of a description and sends each entry to one of two frame stores, chosen by
 * whether its prefix is empty once macros are parsed.
 */
#include "scenes/SceneResources.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "sx/ImageManager.h"
#include "sx/common/macros.h"

namespace scenes {

void loadAtlases(const pugi::xml_node& atlases) {
    for (pugi::xml_node atlas : atlases.children()) {
        // For pugixml, comments and text between the elements are nodes too, and they carry no
        // path to load.
        if (atlas.type() != pugi::node_element) continue;
        const std::string path = sx::macros::parse(atlas.attribute("path").as_string());
        const std::string prefix = sx::macros::parse(atlas.attribute("prefix").as_string());
        if (!prefix.empty()) {
            sx::ImageManager::shared().load_plist(path, prefix);
        } else if (!eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path)) {
            eng::log("scenes: atlas [%s] not loaded", path.c_str());
        }
    }
}

void loadInterfaceAtlas() {
    sx::ImageManager::shared().load_plist(kInterfaceAtlas, kInterfaceAtlasName);
}

}  // namespace scenes
