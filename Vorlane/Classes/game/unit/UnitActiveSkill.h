#pragma once

#include <string>
#include <vector>

#include "game/unit/UnitSkill.h"

// A hero's skill the player triggers at a point: it makes the units of `name` there (or at the
// hero, `melee`), optionally standing the hero still for `stopduration`, at most `count` times a
// battle (-1: without limit). The numbers per skill level come from the board's SkillParams.
class UnitActiveSkill : public UnitSkill {
public:
    bool init(const pugi::xml_node& node, Unit* unit) override;
    void update(float dt, Unit* unit) override;
    bool execution() const override { return _armed; }
    // Arms the skill for the point; false (nothing armed) when no use is left, the ability has no
    // entry in the skills file, or the point is off every road of its layer (and not melee).
    bool startExecution(const eng::Vec2& point);
    const std::string& getName() const { return _skillName; }
    const std::string& getUnitName() const { return _name; }
    int getCountLeft() const { return _uses.count; }

private:
    void execute(Unit* unit);
    void stop(Unit* unit);

    std::string _skillName;
    std::string _name;
    bool _melee = false;
    SkillUses _uses;
    float _startTimer = 0;
    float _stopTimer = 0;
    bool _armed = false;
    eng::Vec2 _point;
};

// The "active_skills" element of a hero: one skill per "createunits" child, in order.
std::vector<sx::IntrusivePtr<UnitActiveSkill>> loadActiveSkills(const pugi::xml_node& node, Unit* unit);
