#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "sx/Singlton.h"

// The heroes' experience, levels and skill points: the level table of "ini/herolevels.xml" and
// each hero's experience, slot levels and availability in the player data.
//
//   <herolevels resurrectioncost="40">
//     <exp><l exp="0"/><l exp="100"/></exp>             level thresholds, ascending
//     <levels><l exp="20"/></levels>                    experience for finishing level N
//     <upgradecost><l exp="1"/></upgradecost>           level-up cost by hero level
//     <heroesparams><hero name="hero2" exp="0" availabledafterlevel="3"/></heroesparams>
//     <testdrive><hero name="hero2"/></testdrive>       heroes offered for a trial battle
//   </herolevels>
//
// Levels never pass getMaxLevel() (the number of thresholds); with no thresholds every hero is at
// level 0.
class HeroExp : public sx::Singlton<HeroExp> {
public:
    static constexpr int kSlots = 5;
    using Slots = std::array<unsigned, kSlots>;
    static constexpr float kMaxExp = 1e11f;

    void onCreate() override;
    // A missing or unreadable file leaves an empty table, logged.
    void load(const std::string& path);
    void loadFromText(const std::string& text, const std::string& file);
    void read(const pugi::xml_node& root, const std::string& file);
    // Joins the table with the player data: starting experience, the trial queue, slot levels,
    // unlocked heroes.
    void startUp();

    float getEXP(const std::string& name) const;
    // Experience outside 0..kMaxExp is clamped, logged.
    void setEXP(const std::string& name, float exp, bool withAchievements);
    float getLevel(float exp) const;
    // The integer level, capped at getMaxLevel().
    unsigned levelOf(float exp) const;
    unsigned getMaxLevel() const { return static_cast<unsigned>(_thresholds.size()); }
    float getHeroLevelExtValue(unsigned n) const;
    float getExpOnLevelFinished(unsigned levelIndex) const;
    float getCostLevelup(unsigned level) const;
    int getCostResurrection() const { return _resurrectionCost; }

    void skills(const std::string& name, std::vector<unsigned>& out) const;
    Slots skills(const std::string& name) const;
    void setSkills(const std::string& name, const Slots& levels);
    // Never negative: a balance below 0 (damaged data) is logged and read as 0.
    int skillPoints(const std::string& name) const;

    bool isHeroAvailabled(const std::string& name) const;
    void heroBought(const std::string& name);
    unsigned getLevelForUnlockHero(const std::string& name) const;
    void checkUnlockedHeroes();

    std::string getHeroOnTestDrive() const;
    void popHeroOnTestDrive();
    // A trial battle's experience: held in memory, never written to the player data, so a quit
    // during the trial leaves the stored hero as it was.
    void setTrialEXP(const std::string& name, float exp);
    void clearTrialEXP(const std::string& name);

    // Where achievements go (the achievement table by default).
    std::function<void(const std::string&, int)> achievements;

private:
    friend class sx::Singlton<HeroExp>;
    HeroExp();

    std::vector<float> _thresholds;
    std::vector<float> _levelExp;
    std::vector<unsigned> _upgradeCost;
    int _resurrectionCost = 0;
    std::map<std::string, unsigned> _unlockLevels;
    std::map<std::string, float> _startExp;
    std::vector<std::string> _testDrive;
    std::vector<std::string> _trialQueue;
    std::map<std::string, Slots> _skills;
    std::map<std::string, float> _trialExp;
};
