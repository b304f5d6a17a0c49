#pragma once

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

// The numbers of the abilities, from "ini/skills.xml": how far from a road an ability may be
// placed, and per ability and skill level (level 0 first) how many units one use makes, the
// button's cooldown and how long the units live. The board reads it once.
//
//   <skills distance_to_road="60">
//     <desant><level count="3" cooldown="20" lifetime="15"/></desant>
//   </skills>
class SkillParams {
public:
    struct Params {
        std::vector<unsigned> count;
        std::vector<float> cooldown;
        std::vector<float> lifetime;
    };

    // A missing or unreadable file leaves distance 0 and no entries, logged.
    void load(const std::string& path);
    void loadFromText(const std::string& text, const std::string& file);
    // The document element of the file, read by its declaration ("skills").
    void read(const pugi::xml_node& root, const std::string& file);

    float distance_to_road = 0;
    // Null when the ability has no entry.
    const Params* find(const std::string& name) const;
    // The entry's values at that level; the fallback when the ability or the level is missing.
    unsigned count(const std::string& name, unsigned level, unsigned fallback) const;
    float cooldown(const std::string& name, unsigned level, float fallback) const;
    float lifetime(const std::string& name, unsigned level, float fallback) const;

    std::map<std::string, Params> params;
};
