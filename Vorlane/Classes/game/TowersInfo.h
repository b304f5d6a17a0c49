#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sx/Singlton.h"

// The tower table ("ini/towers.xml"): per kind its prices per level, its laboratory prices, its
// sell rate, when it unlocks, its description, and the damage, range and speed of each level read
// from the level descriptions ("ini/units/" + kind + level + ".xml"), scaled for display from 1
// to "towerparameter_maxvalue" so that the strongest tower of all shows the maximum. It also keeps
// the player's choice of the kinds taken into battle and unlocks kinds as levels are passed.
//
// Every query takes a kind name; an unknown kind gives 0 or empty.
class sxTowersInfo : public sx::Singlton<sxTowersInfo> {
public:
    static constexpr const char* kFile = "ini/towers.xml";
    // The price of a level past the kind's list.
    static constexpr unsigned kPriceUnknown = 999;

    struct towerInfo {
        std::string name;
        bool playable = false;
        float sellRate = 0;
        int minLevel = 0;
        std::vector<unsigned> costs;               // entry i: the price of level i + 1
        std::vector<unsigned> costsLab;            // entry i: the price of laboratory level i + 1
        std::vector<float> damage, radius, speed;  // per level, scaled for display
        std::string desc;
        float labDamage = 0, labRadius = 0, labSpeed = 0;
    };

    void onCreate() override;
    // Reads the file again (and unlocks, as at construction).
    void load();

    unsigned getCost(const std::string& kind, unsigned level) const;
    unsigned getCostLab(const std::string& kind, unsigned level) const;
    unsigned getSellCost(const std::string& kind, unsigned level) const;
    unsigned getCostFotDig() const { return _digCost; }
    int get_dmg(const std::string& kind, unsigned level) const;
    int get_rng(const std::string& kind, unsigned level) const;
    int get_spd(const std::string& kind, unsigned level) const;
    int get_dmg_forlab(const std::string& kind) const;
    int get_rng_forlab(const std::string& kind) const;
    int get_spd_forlab(const std::string& kind) const;
    // The scaled radius of that level turned back into field units.
    float radiusInPixels(const std::string& kind, unsigned level) const;
    std::string get_desc(const std::string& kind, unsigned level) const;
    int get_minlevel(const std::string& kind) const;
    float get_sellRate(const std::string& kind) const;
    // Number of levels the kind has (the "maxlevel" of its first level's description).
    unsigned get_levels(const std::string& kind) const;

    bool isExist(const std::string& kind) const;
    // Every kind name, in the table's order (by name).
    void fetch(std::list<std::string>& list) const;
    std::vector<std::string> kinds() const;

    // The player's choice of kinds for battle: stored in the player data ("tower_playable_" +
    // kind), by default the "default_playable" set.
    bool get_playable(const std::string& kind, bool stored) const;
    // Refused (false) for a locked kind (laboratory level 0), or when as many kinds as the default
    // set holds are playable already.
    bool set_playable(const std::string& kind, bool value);
    unsigned get_playable_count() const;
    unsigned get_playable_count_max() const { return static_cast<unsigned>(_defaultPlayable.size()); }
    std::string get_playable_tower_name(unsigned index) const;
    void fetch_playable_tower_names(std::list<std::string>& list) const;

    // Kinds whose unlock level the passed levels reach get laboratory level max(1, stored).
    void checkAvailabledTowers();

    const std::vector<float>& getLaboratoryUpgrades() const { return _labUpgrades; }
    float getMaxValue() const { return _maxValue; }

private:
    friend class sx::Singlton<sxTowersInfo>;
    sxTowersInfo() = default;
    void readLevels(towerInfo& info);
    const towerInfo* find(const std::string& kind) const;
    float scaled(float value, float largest) const;

    std::map<std::string, towerInfo> _towers;
    unsigned _digCost = 0;
    std::vector<float> _labUpgrades;
    std::set<std::string> _defaultPlayable;
    float _maxDamage = 0, _maxRadius = 0, _maxSpeed = 0;
    float _maxValue = 10;
};
