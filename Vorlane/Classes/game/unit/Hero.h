#pragma once

#include <vector>

#include "game/unit/HeroExp.h"
#include "game/unit/UnitActiveSkill.h"
#include "game/unit/UnitDesant.h"

// A hero: a soldier the player walks along the roads, which regenerates while it stands, dies
// for the length of its death state (its health bar fills up as the countdown) and comes back,
// and whose skills depend on the levels of its five skill slots (HeroExp).
class Hero : public UnitDesant {
public:
    using Pointer = sx::IntrusivePtr<Hero>;
    // Pushed when the hero comes back after its death.
    static constexpr int kEventLive = 100;
    using SkillObserver = sx::ObServer<Hero, std::function<void(bool executing)>>;

    static Pointer create(GameBoard* board, const std::string& directory, const std::string& file);
    bool init(GameBoard* board, const std::string& directory, const std::string& file);

    // level -1: the level of the stored experience; empty levels: the stored slot levels.
    void initSkills(const std::vector<unsigned>& levels, int level);
    // Walks along the roads to the target; false (the hero stays) when no road leads there.
    bool moveTo(const eng::Vec2& target);
    void skillExecution(bool executing);
    const std::vector<sx::IntrusivePtr<UnitActiveSkill>>& getActiveSkills() const { return _activeSkills; }
    void removeActiveSkill(UnitActiveSkill* skill);
    virtual const std::string& getSkill() const { return _skill; }
    SkillObserver& observerOnChangeExecution() { return _skillObserver; }

    void update(float dt) override;
    using UnitDesant::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

    bool isDead() const { return currentState() == kStateDeath; }
    // Ends the death state at the next step; false when the hero is not dead or its return was
    // already bought during this death.
    bool finishDeath();
    float getMaxHealth() const { return getDefaultHealth() * getRate(); }
    float getDeathTimer() const { return _deathTimer; }
    // What the death bar shows: the countdown's share of the maximum health (full when the death
    // state has no duration).
    float getDeathProgress() const;
    void addExtraRegeneration(float value, float time);

protected:
    void on_die() override;
    void on_die_finish() override;
    void stop_update(float dt) override;
    virtual void die_update(float dt) override;
    virtual bool loadXmlActiveSkills(const pugi::xml_node& node);
    virtual void applyExtraRegenaration(float dt);

private:
    float _deathTimer = 0;
    float _regeneration = 0;
    std::string _skill;
    float _extraRegenerationValue = 0;
    float _extraRegenerationTime = 0;
    std::vector<sx::IntrusivePtr<UnitActiveSkill>> _activeSkills;
    SkillObserver _skillObserver;
    bool _returnBought = false;
    bool _cameBack = false;
};
