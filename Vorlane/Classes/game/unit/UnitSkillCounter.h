#pragma once

#include "game/unit/UnitSkill.h"

// Switches on after a number of hits or seconds and off again after another number (a shield or a
// rage): the unit hears skillActivated and skillDeactivated.
class UnitSkillCounter : public UnitSkill {
public:
    // Counts down from its default; reports true (and starts again) when it runs out.
    template <class T>
    struct Counter {
        bool enabled = false;
        T defaultValue = 0;
        T value = 0;
        void reset() { value = defaultValue; }
        bool action(T x);
    };

    bool init(const pugi::xml_node& node, Unit* unit) override;
    void update(float dt, Unit* unit) override;
    void onDamage(float damage) override;
    float getValue() const { return _value; }
    const std::string& getType() const { return _type; }
    bool isActive() const { return _active; }

private:
    void execute();
    void executeBack();

    std::string _type;
    float _value = 0;
    bool _active = false;
    Counter<int> _damage, _damageActive;
    Counter<float> _time, _timeActive;
};
