#include "game/HeadlessField.h"

#include <pugixml.hpp>

#include "Config.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "game/RadiusEllipse.h"
#include "sx/common/Conversions.h"

namespace {

// The battle field's size before a background says otherwise (Config "levelMapSize").
eng::Size defaultFieldSize() {
    const eng::Size size = sx::strToSize(Config::shared().get("levelMapSize"));
    return size.width > 0 && size.height > 0 ? size : eng::Size{1024, 768};
}

}  // namespace

sx::IntrusivePtr<HeadlessField> HeadlessField::create() {
    return eng::createWithInit<HeadlessField>();
}

void HeadlessField::loadLevel(int levelIndex, GameMode mode, const pugi::xml_node& levelNode) {
    _background = levelNode.attribute("bg").as_string();
    if (_background.empty()) _background = "images/maps/map" + std::to_string(levelIndex + 1) + ".jpg";
    _size = defaultFieldSize();
    if (eng::Texture2D* texture = eng::Director::getInstance()->getTextureCache()->addImage(_background))
        _size = texture->getContentSize();

    _decorations.clear();
    for (const pugi::xml_node& child : levelNode.child("decorations").children()) {
        if (child.type() != pugi::node_element) continue;
        _decorations.push_back({child.name(),
                                {child.attribute("x").as_float(), child.attribute("y").as_float()},
                                child.attribute("z").as_float(),
                                child.attribute("action").as_string()});
    }

    pugi::xml_node cooldown = levelNode.child(waveCooldownElement(mode));
    if (!cooldown) cooldown = levelNode;
    _waveCooldown = cooldown.attribute("wave_cooldown").as_float(20);
}

bool HeadlessField::addTowerPlace(const TowerPlaseDef& definition) {
    for (const TowerPlaseDef& place : _places)
        if (checkRadiusByEllipse(place.position, definition.position, kPlaceClickRadius)) return false;
    _places.push_back(definition);
    return true;
}

bool HeadlessField::setProperty(const std::string& name, const std::string& value) {
    if (name != "shake") return NodeExt_::setProperty(name, value);
    _shakes.push_back(sx::strToFloat(value));
    return true;
}
