#pragma once

#include <string>
#include <vector>

#include "game/unit/UnitSkill.h"

// Every `frequence` seconds heals the damaged creeps around its unit and stands for `duration`.
class UnitSkillMedic : public UnitSkill {
public:
    bool init(const pugi::xml_node& node, Unit* unit) override;
    void update(float dt, Unit* unit) override;
    bool execution() const override { return _executing; }

private:
    void execute(Unit* unit);
    void stop(Unit* unit);

    float _radius = 0;
    float _frequence = 0;
    float _health = 0;
    float _duration = 0;
    std::string _effect;
    int _maxTargets = 0;
    std::vector<std::string> _units;
    float _periodTimer = 0;
    float _durationTimer = 0;
    bool _executing = false;
};
