#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "sx/Events.h"
#include "sx/IntrusivePtr.h"

class Unit;

// A small behaviour carried by a unit beside its state machine (a medic's heal, a hit counter, a
// sniper's shot, timed events). The board updates the skills of each unit first in its frame
// (GameBoard::updateUnitSkills); a skill that reports execution() takes the unit over for the
// frame. Skills are made from the unit description's "skills" element (createUnitSkill).
class UnitSkill : public eng::Ref {
public:
    using Pointer = sx::IntrusivePtr<UnitSkill>;

    ~UnitSkill() override = default;
    virtual void update(float dt, Unit* unit) = 0;
    // After each hit the unit took (also a hit of 0), before its death is checked.
    virtual void onDamage(float /*damage*/) {}
    virtual bool execution() const { return false; }
    const std::string& getOnlyState() const { return _onlyState; }
    const std::string& getNeedUnitSkill() const { return _unitSkill; }
    int getNeedUnitSkillLevel() const { return _unitSkillLevel; }
    Unit* getUnit() const { return _unit; }

    // Reads the attributes every kind has; false without an owner.
    virtual bool init(const pugi::xml_node& node, Unit* unit);

protected:
    // The owner; it outlives its skills (they die with its skill list).
    Unit* _unit = nullptr;

private:
    std::string _onlyState;
    std::string _unitSkill;
    int _unitSkillLevel = 0;
};

// The skill of that element's tag ("medic", "runeventsbytime", "skillcounter", "rateparameter",
// "sniper"); null for another tag or a failed init.
UnitSkill::Pointer createUnitSkill(const pugi::xml_node& node, Unit* unit);

// The events of each element child, in order.
sx::EventsList loadSkillEvents(const pugi::xml_node& node);
// The name of the unit's current state ("move", "death"...).
std::string skillStateName(const Unit* unit);

// What timed-event skills and hero active skills share: whether and how long they stand the unit
// still, how often they may run (-1: without limit), the states they run in (none: all), and the
// events run at each use and when it ends.
struct SkillUses {
    bool stopUnit = false;
    float stopDuration = 0;
    bool waitExecution = true;
    int count = -1;
    std::vector<std::string> onlyStates;
    sx::EventsList events;
    sx::EventsList eventsOnStop;

    // By the declaration `type`, which derives from "unit/skill/uses".
    void read(const std::string& type, const pugi::xml_node& node);
    bool allows(const Unit* unit) const;
    // Takes one use; false when none is left.
    bool take();
};

// A factor applied once to a hero's numbers when its skills are set up.
class UnitSkillRateParameter : public UnitSkill {
public:
    bool init(const pugi::xml_node& node, Unit* unit) override;
    void update(float, Unit*) override {}
    float getRate() const { return _rate; }
    const std::string& getParameter() const { return _parameter; }

private:
    float _rate = 1;
    std::string _parameter;
};
