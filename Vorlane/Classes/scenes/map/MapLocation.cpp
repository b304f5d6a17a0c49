#include "scenes/map/MapLocation.h"

#include "sx/common/Conversions.h"
#include "sx/loadxml/macros.h"

std::vector<MapLocation> MapLocation::read(const pugi::xml_node& list) {
    std::vector<MapLocation> locations;
    for (pugi::xml_node element : list.children()) {
        if (element.type() != pugi::node_element) continue;
        auto text = [&](const char* name) { return sx::macros::parse(element.attribute(name).as_string()); };
        auto point = [&](const char* name) {
            const std::string value = text(name);
            return value.empty() ? eng::Vec2{} : sx::strTo<eng::Vec2>(value);
        };
        MapLocation l;
        l.pos = point("pos");
        l.poslock = point("poslock");
        l.controlA = point("controlA");
        l.controlB = point("controlB");
        l.stars = element.attribute("stars").as_int(0);
        l.afterlevel = element.attribute("afterlevel").as_int(-1);
        l.unlockframe = text("unlockframe");
        l.unlocktext = text("unlocktext");
        const std::string survival = text("survival");
        l.survival = !survival.empty() && sx::strTo<bool>(survival);
        locations.push_back(std::move(l));
    }
    return locations;
}
