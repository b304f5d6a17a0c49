/*
 * Turns the abilities file into three parallel lists per ability, indexed by skill level, and
 * answers lookups in them. Loading goes from file to text to document element, and old values are
 * cleared along the way, so a failed load leaves no mix of old and new.
 */
#include "game/SkillParams.h"

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

const sx::schema::Declaration kSkills("skills", "", [](Type& type) {
    type.attribute("distance_to_road", Kind::Float).atLeast(0).fallback("0");
    type.child("*", "skills/ability");
});
const sx::schema::Declaration kAbility("skills/ability", "",
                                       [](Type& type) { type.child("*", "skills/level"); });
const sx::schema::Declaration kLevel("skills/level", "", [](Type& type) {
    // A level without a count makes one unit, while an absent cooldown or lifetime is 0.
    type.attribute("count", Kind::Int).atLeast(0).fallback("1");
    type.attribute("cooldown", Kind::Float).atLeast(0).fallback("0");
    type.attribute("lifetime", Kind::Float).atLeast(0).fallback("0");
});

// With two levels listed, 0 and 1 are found and 2 already gives the fallback.
template <class T>
T at(const std::vector<T>& list, unsigned level, T fallback) {
    return level < list.size() ? list[level] : fallback;
}

}  // namespace

void SkillParams::load(const std::string& path) {
    auto* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        distance_to_road = 0;
        params.clear();
        eng::log("skills file [%s] not found; abilities cannot be placed", path.c_str());
        return;
    }
    loadFromText(files->getStringFromFile(path), path);
}

void SkillParams::loadFromText(const std::string& text, const std::string& file) {
    distance_to_road = 0;
    params.clear();
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size()) || !document.document_element()) {
        eng::log("skills file [%s] cannot be parsed; abilities cannot be placed", file.c_str());
        return;
    }
    read(document.document_element(), file);
}

void SkillParams::read(const pugi::xml_node& root, const std::string& file) {
    // Cleared here as well because read() is public and can be called without loadFromText().
    params.clear();
    distance_to_road = sx::schema::Reader("skills", root, file).number("distance_to_road");
    for (const pugi::xml_node& ability : root.children()) {
        if (ability.type() != pugi::node_element) continue;
        // The entry is made at once, so an ability without levels is found by find(), yet its
        // lookups give the fallback. A second element with the same tag appends its levels after
        // those of the first.
        Params& entry = params[ability.name()];
        for (const pugi::xml_node& level : ability.children()) {
            if (level.type() != pugi::node_element) continue;
            const sx::schema::Reader read("skills/level", level, file);
            // Each level adds one value to all three lists, defaults included, which keeps their
            // indices in step. The cast relies on the declared minimum of 0: a negative count
            // would become a huge unsigned number.
            entry.count.push_back(static_cast<unsigned>(read.integer("count")));
            entry.cooldown.push_back(read.number("cooldown"));
            entry.lifetime.push_back(read.number("lifetime"));
        }
    }
}

// The pointer leads into the map, so it must not be kept across a later load.
const SkillParams::Params* SkillParams::find(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? nullptr : &it->second;
}

unsigned SkillParams::count(const std::string& name, unsigned level, unsigned fallback) const {
    const Params* p = find(name);
    return p ? at(p->count, level, fallback) : fallback;
}

float SkillParams::cooldown(const std::string& name, unsigned level, float fallback) const {
    const Params* p = find(name);
    return p ? at(p->cooldown, level, fallback) : fallback;
}

float SkillParams::lifetime(const std::string& name, unsigned level, float fallback) const {
    const Params* p = find(name);
    return p ? at(p->lifetime, level, fallback) : fallback;
}
