// Rules of the battle economy and of flights: what the formats accept but a battle cannot live
// with.
#include <pugixml.hpp>

#include "sx/common/Conversions.h"
#include "tools/contentcheck/ContentCheck.h"

namespace contentcheck {

namespace {

// A parabolic flight lasts its duration plus a random part of up to this much either way.
constexpr float kFlightSpread = 0.2f;

}  // namespace

void checkTowerEconomy(Checker& checker, const XmlFile& file, const std::string& name) {
    for (const pugi::xml_node& kind : file.root().children()) {
        if (kind.type() != pugi::node_element) continue;
        const pugi::xml_node sell = kind.child("sell");
        if (sell && sell.attribute("value").as_float(0) > 1)
            checker.report(name, file.lineOf(sell),
                           std::string("sell rate ") + sell.attribute("value").as_string() + " of [" +
                               kind.attribute("name").as_string() +
                               "] is above 1: building and selling would make money");
    }
}

void checkBulletFlight(Checker& checker, const XmlFile& file, const std::string& name) {
    // Template attributes count where the bullet lacks them, as the unit reads them.
    auto attribute = [&](const char* key) -> std::string {
        const XmlFile* current = &file;
        for (int depth = 0; current && depth < 16; ++depth) {
            if (const pugi::xml_attribute a = current->root().attribute(key)) return a.value();
            const char* next = current->root().attribute("template").as_string();
            current = *next ? checker.parsed(next) : nullptr;
        }
        return "";
    };
    const int line = file.lineOf(file.root());
    const bool parabolic = attribute("trajectory") == "parabolic";
    if (!parabolic && !(sx::strToFloat(attribute("velocity")) > 0))
        checker.report(name, line, "a line bullet needs a velocity above 0: it would never arrive");
    if (!(sx::strToFloat(attribute("radius")) > 0))
        checker.report(name, line, "a bullet needs a radius above 0: it could hit nothing");
    const std::string duration = attribute("parabolic_duration");
    if (parabolic && !duration.empty() && !(sx::strToFloat(duration) > kFlightSpread))
        checker.report(name, line,
                       "parabolic_duration " + duration +
                           " is 0.2 or less: with its random part the flight could last no time");
}

}  // namespace contentcheck
