#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/RouteSubType.h"
#include "game/UnitLayer.h"
#include "game/effects.h"
#include "game/unit/HealthIndicator.h"
#include "game/unit/MachineUnit.h"
#include "game/unit/Mover.h"
#include "game/unit/UnitType.h"
#include "sx/IntrusivePtr.h"
#include "sx/NodeExt.h"
#include "sx/Observer.h"

class GameBoard;
class UnitSkill;
class UnitSkillCounter;

// Everything that acts on the battle field: towers, creeps, landing troops, heroes, bullets. A
// node described by an XML file ("ini/units/" + name + ".xml"), with its numbers, its state
// machine, a mover, an effect record and its skills. The board owns it; it leaves the board
// through clear().
class Unit : public eng::Node, public sx::NodeExt, public MachineUnit {
public:
    using Pointer = sx::IntrusivePtr<Unit>;
    using Targets = std::vector<Pointer>;
    using HealthObserver = sx::ObServer<Unit, std::function<void(float current, float maximum)>>;

    struct BulletParams {
        float key = 0;     // direction angle
        float value = 0;   // handed to the bullet
        eng::Vec2 offset;  // from the unit's position to the bullet's start
    };
    // Anchor points of the status visuals.
    struct Extra {
        eng::Vec2 electroPosition;
        std::string electroSize;
        float electroScale = 1;
        eng::Vec2 firePosition;
        float fireScale = 1;
        eng::Vec2 freezingPosition;
        float freezingScale = 0.5f;
    };

    // Null when the node, its extension or its machine cannot be made. The board (may be null)
    // gives the unit its id.
    static Pointer create(GameBoard* board, const std::string& directory, const std::string& file);
    // Also takes the state timer and the charges left of `from` (an upgraded tower keeps its rhythm).
    static Pointer create(GameBoard* board, const std::string& directory, const std::string& file,
                          const Unit* from);
    ~Unit() override;

    bool init(GameBoard* board, const std::string& directory, const std::string& file);
    bool init(GameBoard* board, const std::string& directory, const std::string& file, const Unit* from);
    // The bases' own init() stays visible beside these (clang warns of hiding it otherwise).
    using eng::Node::init;
    using sx::NodeExt::init;
    eng::Node* as_node_pointer() override { return this; }

    // Units alive in the process (a battle leaves none behind).
    static int liveCount();

    void update(float dt) override;

    virtual bool checkTargetByRadius(const Unit* target) const { return target != nullptr; }
    // At most max-targets units; the machine is told of the first or of none.
    virtual void capture_targets(const Targets& targets);
    virtual Targets get_targets() const { return _targets; }
    const Targets& targets() const { return _targets; }
    // Drops targets, damager, skills and the health bar, restarts in "sleep" and leaves the board.
    virtual void clear();
    // Joins the route from where the unit stands (nothing for an empty route).
    virtual void moveByRoute(const std::vector<eng::Vec2>& points);

    using sx::NodeExt::load;
    void load(const pugi::xml_node& element) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    using sx::NodeExt::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    sx::NodeExt::Callback get_callback_by_description(const std::string& text) override;

    virtual GameBoard* getGameBoard() const { return _board; }
    virtual void setGameBoard(GameBoard* board) { _board = board; }
    virtual Unit* getCurrentDamager() const { return _currentDamager.ptr(); }
    virtual void setCurrentDamager(Unit* damager) { _currentDamager = damager; }
    virtual float getRate() const { return _rate; }
    virtual void setRate(float rate);
    virtual const std::string& getEffectOnShoot() const { return _effectOnShoot; }
    virtual unsigned getLevel() const { return _level; }
    virtual void setLevel(unsigned level) { _level = level; }
    virtual unsigned getMaxLevel() const { return _maxLevel; }
    virtual void setMaxLevel(unsigned level) { _maxLevel = level; }
    virtual unsigned getMaxLevelForLevel() const { return _maxLevelForLevel; }
    virtual void setMaxLevelForLevel(unsigned level) { _maxLevelForLevel = level; }
    virtual unsigned getCost() const { return _cost; }
    virtual void setCost(unsigned cost) { _cost = cost; }
    virtual float getRadius() const { return _radius; }
    virtual void setRadius(float radius) { _radius = radius; }
    virtual BodyType getBodyType() const { return _bodyType; }
    virtual void setBodyType(BodyType type) { _bodyType = type; }
    virtual float getDefaultHealth() const { return _defaultHealth; }
    virtual float getHealth() const { return _health; }
    virtual void setHealth(float health) { _health = health; }
    virtual bool getIsShowHealthIndicator() const { return _showHealthIndicator; }
    virtual void setIsShowHealthIndicator(bool show) { _showHealthIndicator = show; }
    virtual bool getMoveFinished() const { return _moveFinished; }
    virtual bool getDamageBySector() const { return _damageBySector; }
    virtual void setDamageBySector(bool sector) { _damageBySector = sector; }
    virtual float getDamageBySectorAngle() const { return _sectorAngle; }
    virtual void setDamageBySectorAngle(float angle) { _sectorAngle = angle; }
    virtual int getUnitLayer() const { return _unitLayer; }
    virtual void setUnitLayer(int layer) { _unitLayer = layer; }
    virtual int getAllowTargets() const { return _allowTargets; }
    virtual void setAllowTargets(int layers) { _allowTargets = layers; }
    virtual int getMaxTargets() const { return _maxTargets; }
    void setMaxTargets(int count) { _maxTargets = count; }
    virtual UnitType getType() const { return _type; }
    virtual void setType(UnitType type) { _type = type; }
    virtual const std::string& getSoundMove() const { return _moveSoundName; }
    virtual int getLifeCost() const { return _lifeCost; }
    virtual void setLifeCost(int cost) { _lifeCost = cost; }
    virtual float getExp() const { return _exp; }
    virtual int getId() const { return _id; }
    virtual void setId(int id) { _id = id; }
    virtual int getRouteSubType() const { return _routeSubType; }
    virtual void setRouteSubType(int subType) { _routeSubType = subType; }
    virtual int getRouteIndex() const { return _routeIndex; }
    virtual void setRouteIndex(int index) { _routeIndex = index; }
    virtual bool getIsComputeDamage() const { return _computeDamage; }
    virtual void setIsComputeDamage(bool compute) { _computeDamage = compute; }

    Mover& getMover() { return _mover; }
    const Mover& getMover() const { return _mover; }
    int getDirection() const { return _direction; }
    float getCurrentHealth() const { return _currentHealth; }
    void setCurrentHealth(float value);
    sxEffect& getEffect() { return _effect; }
    const sxEffect& getEffect() const { return _effect; }
    Extra& extra() { return _extra; }
    const Extra& extra() const { return _extra; }
    const std::string& getBullet() const { return _bullet; }
    const std::map<float, BulletParams>& getBulletParams() const { return _bulletParams; }
    bool getTurnOnAttack() const { return _turnOnAttack; }
    int getAdditionalZOrder() const { return _additionalZOrder; }
    float getDamageTakenRate() const { return _damageTakenRate; }
    void setDamageTakenRate(float rate) { _damageTakenRate = rate; }
    float getDamageDealtRate() const { return _damageDealtRate; }
    void setDamageDealtRate(float rate) { _damageDealtRate = rate; }
    HealthIndicator* getHealthIndicator() const { return _healthIndicator.ptr(); }
    HealthObserver& observerHealth() { return _healthObserver; }

    // A hit by damager (see the damage model in Unit.cpp).
    void applyDamage(Unit* damager, float multiplier);
    // The effect tick and the damage over time of dt, for callers outside the frame update.
    void applyDamageExtended(float dt);
    // This unit hits the target (or, damaging by sector, everything in its sector).
    void applyDamageToTarget(Unit* target);
    void applyTimedDamage(float dt);
    void applyVelocityRate();
    // Faces the first target.
    void turn();
    // One shot at the target with that effect record (skills): the unit's targets and record are
    // put back afterwards; a bullet takes the given record with it.
    void forceShoot(Unit* target, const sxEffect& effect);
    void stopAllLoopedSounds() {}

    // The description's "skills": each known kind becomes a skill, in document order.
    virtual bool loadXmlSkills(const pugi::xml_node& element);
    virtual bool loadXmlSkill(const pugi::xml_node& element);
    const std::vector<sx::IntrusivePtr<UnitSkill>>& getSkills() const { return _skills; }
    void removeSkill(UnitSkill* skill);
    // A counter skill switched: "shield" sets the damage taken rate, "rage" the damage dealt rate.
    virtual void skillActivated(UnitSkillCounter* skill);
    virtual void skillDeactivated(UnitSkillCounter* skill);

    Unit();

    // The unit a hit is credited to: itself; a bullet answers with its shooter.
    virtual Unit* creditedUnit() { return this; }

protected:
    bool hasTarget() const override { return !_targets.empty(); }
    void on_shoot(unsigned index) override;
    void on_sleep(float duration) override;
    void on_cocking(float duration) override;
    void on_relaxation(float duration) override;
    void on_readyfire(float delay) override;
    void on_charging(float duration) override;
    void on_waittarget(float duration) override;
    void on_move() override;
    void on_stop() override;
    void on_die() override;
    void on_die_finish() override;
    void on_enter() override;
    void move_update(float dt) override;
    void stop_update(float /*dt*/) override {}
    virtual void on_mover(const eng::Vec2& position, const eng::Vec2& direction);
    virtual void on_movefinish();
    virtual void on_damage(float /*damage*/) {}

private:
    bool initCommon(GameBoard* board, const std::string& directory, const std::string& file);
    void startMoveSound();
    void stopMoveSound();
    friend struct UnitPropertyTable;

    GameBoard* _board = nullptr;
    sxEffect _effect;
    Extra _extra;
    Mover _mover;
    int _direction = -1;
    bool _turnOnAttack = true;
    Targets _targets;
    Pointer _currentDamager;
    sx::IntrusivePtr<HealthIndicator> _healthIndicator;
    HealthObserver _healthObserver;
    float _currentHealth = 1;
    int _moveSound = -1;
    std::string _bullet;
    std::map<float, BulletParams> _bulletParams;
    float _rate = 1;
    std::string _effectOnShoot;
    unsigned _level = 1;
    unsigned _maxLevel = 1;
    unsigned _maxLevelForLevel = ~0u;
    unsigned _cost = 0;
    float _radius = 0;
    BodyType _bodyType = kBodyEquipment;
    float _defaultHealth = 1;
    float _health = 1;
    bool _showHealthIndicator = true;
    bool _moveFinished = false;
    bool _damageBySector = false;
    float _sectorAngle = 0;
    int _unitLayer = kUnitLayerEarth;
    int _allowTargets = kUnitLayerAny;
    int _maxTargets = 1;
    UnitType _type = kUnitCreep;
    std::string _moveSoundName;
    int _lifeCost = 0;
    float _exp = 0;
    int _additionalZOrder = 0;
    float _damageTakenRate = 1;
    float _damageDealtRate = 1;
    std::vector<sx::IntrusivePtr<UnitSkill>> _skills;
    int _id = 0;
    int _routeSubType = kRouteRandom;
    int _routeIndex = -1;
    bool _computeDamage = true;
};
