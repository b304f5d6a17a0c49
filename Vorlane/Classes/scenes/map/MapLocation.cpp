/*
 * Turns each element of a location list into a MapLocation, in document order, through the schema
 * types declared here. The declarations carry the defaults as text, so read() converts whatever
 * the reader returns and tests nothing for absence itself.
 */
#include "scenes/map/MapLocation.h"

#include "sx/common/Conversions.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;

// With no attributes at all, a location sits at 0x0, has no star lock and gets afterlevel -1.
const sx::schema::Declaration kLocation("map/location", "", [](sx::schema::Type& type) {
    type.attribute("pos", Kind::Point)
        .fallback("0x0")
        .attribute("poslock", Kind::Point)
        .fallback("0x0")
        .attribute("controlA", Kind::Point)
        .fallback("0x0")
        .attribute("controlB", Kind::Point)
        .fallback("0x0")
        .attribute("stars", Kind::Int)
        .atLeast(0)
        .fallback("0")
        .attribute("afterlevel", Kind::Int)
        .fallback("-1")
        .attribute("unlockframe", Kind::Picture)
        .attribute("unlocktext", Kind::TextKey)
        .attribute("survival", Kind::Bool)
        .fallback("no");
});
const sx::schema::Declaration kLocations("map/locations", "", [](sx::schema::Type& type) {
    type.child("location", "map/location");
});

}  // namespace

// The element's tag is not looked at, and `survival` comes from the attribute, not from which list
// is being read.
std::vector<MapLocation> MapLocation::read(const pugi::xml_node& list, const std::string& file) {
    std::vector<MapLocation> locations;
    for (pugi::xml_node element : list.children()) {
        // Comments and stray text are nodes too. Since position in the list is the level, counting
        // a comment between the first two locations would move the second from level 1 to level 2.
        if (element.type() != pugi::node_element) continue;
        const sx::schema::Reader read("map/location", element, file);
        MapLocation l;
        l.pos = sx::strToPoint(read.text("pos"));
        l.poslock = sx::strToPoint(read.text("poslock"));
        l.controlA = sx::strToPoint(read.text("controlA"));
        l.controlB = sx::strToPoint(read.text("controlB"));
        l.stars = read.integer("stars");
        l.afterlevel = read.integer("afterlevel");
        l.unlockframe = read.text("unlockframe");
        l.unlocktext = read.text("unlocktext");
        l.survival = read.flag("survival");
        locations.push_back(std::move(l));
    }
    return locations;
}
