#pragma once

#include <string>
#include <vector>

#include "game/unit/UnitSkill.h"

// Runs its events every `frequence` seconds, optionally standing the unit still for `stopduration`.
class UnitSkillRunTasksByTime : public UnitSkill {
public:
    bool init(const pugi::xml_node& node, Unit* unit) override;
    void update(float dt, Unit* unit) override;
    bool execution() const override;
    int getCountLeft() const { return _uses.count; }

private:
    void execute(Unit* unit);
    void stop(Unit* unit);

    float _frequence = 0;
    SkillUses _uses;
    float _periodTimer = 0;
    float _stopTimer = 0;
    bool _stoppedUnit = false;
};
