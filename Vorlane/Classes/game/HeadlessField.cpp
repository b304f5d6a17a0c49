#include "game/HeadlessField.h"

#include "game/LevelFormat.h"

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
    const std::string file = levelFilePath(levelIndex, mode);
    _background = sx::schema::Reader(levelElement("level"), levelNode, file).text("bg");
    if (_background.empty()) _background = "images/maps/map" + std::to_string(levelIndex + 1) + ".jpg";
    _size = defaultFieldSize();
    if (eng::Texture2D* texture = eng::Director::getInstance()->getTextureCache()->addImage(_background))
        _size = texture->getContentSize();

    _decorations.clear();
    const sx::schema::Type& decoration = levelElement("level/decoration");
    for (const pugi::xml_node& child : levelNode.child("decorations").children()) {
        if (child.type() != pugi::node_element) continue;
        const sx::schema::Reader read(decoration, child, file);
        _decorations.push_back(
            {child.name(), {read.number("x"), read.number("y")}, read.number("z"), read.text("action")});
    }

    pugi::xml_node cooldown = levelNode.child(waveCooldownElement(mode));
    if (!cooldown) cooldown = levelNode;
    _waveCooldown = sx::schema::Reader(levelElement("level/params"), cooldown, file).number("wave_cooldown");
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
