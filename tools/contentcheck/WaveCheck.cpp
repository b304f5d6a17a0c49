// The rules of a wave that its format cannot say: it makes at least one creep, and each creep's
// health rate, after the wave's default, is above 0 (a rate of 0 kills creeps as they spawn, and
// pays for them). Negative rewards are refused by the format itself.
#include "ContentCheck.h"

namespace contentcheck {

void checkWaveRules(Checker& checker, const XmlFile& file, const std::string& name,
                    const pugi::xml_node& wave, int creeps) {
    if (creeps == 0) {
        checker.report(name, file.lineOf(wave), "wave makes no creep");
        return;
    }
    const float defaultRate = wave.attribute("defaulthealthrate").as_float(0);
    const auto rate = [&](const pugi::xml_node& at, float value) {
        if (value <= 0)
            checker.report(name, file.lineOf(at),
                           "health rate [" + std::to_string(value).substr(0, 6) +
                               "] is not above 0; the game reads it as 1");
    };
    if (wave.attribute("count").as_int(0) > 0) {
        rate(wave, defaultRate);
        return;
    }
    for (const pugi::xml_node& entry : wave.children()) {
        if (entry.type() != pugi::node_element) continue;
        const float own = entry.attribute("healthrate").as_float(0);
        rate(entry, own == 0 ? defaultRate : own);
    }
}

}  // namespace contentcheck
