/*
 * Combines a scene node, the state machine, a mover and an effect into one unit on the board. Its
 * description is read through loadXmlEntity, which hands each tag to the part concerned. On each
 * update the board may take over the step; otherwise the unit turns to its target, runs the state
 * machine, whose handlers shoot or move it, and then takes timed damage. Position changes come
 * back from the mover through on_mover, while hits go through applyDamage, which reports damage
 * and kills to the board. After clear() the unit has no board, and the code here checks for that
 * before calling it.
 */
#include "game/unit/Unit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "game/BoardRandom.h"
#include "game/gameboard.h"
#include "game/unit/Bullet.h"
#include "game/unit/UnitSkill.h"
#include "game/unit/UnitSkillCounter.h"
#include "support/UserData.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/ImageManager.h"
#include "sx/common/Conversions.h"
#include "sx/common/Log.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"

namespace {

int& liveUnits() {
    static int count = 0;
    return count;
}

// Ids of units made without a board (tools, previews); a board numbers its own from 1.
int nextLooseId() {
    static int id = 0;
    return ++id;
}

}  // namespace

Unit::Unit() : _effect(this) {
    ++liveUnits();
}

Unit::~Unit() {
    // Only this object holds the sound's id, so nothing else could stop it later.
    stopMoveSound();
    --liveUnits();
}

int Unit::liveCount() {
    return liveUnits();
}

Unit::Pointer Unit::create(GameBoard* board, const std::string& directory, const std::string& file) {
    return eng::createWithInit<Unit>(board, directory, file);
}

Unit::Pointer Unit::create(GameBoard* board, const std::string& directory, const std::string& file,
                           const Unit* from) {
    return eng::createWithInit<Unit>(board, directory, file, from);
}

bool Unit::init(GameBoard* board, const std::string& directory, const std::string& file) {
    return initCommon(board, directory, file);
}

bool Unit::init(GameBoard* board, const std::string& directory, const std::string& file, const Unit* from) {
    if (!initCommon(board, directory, file)) return false;
    // Copied after initCommon, because loading resets both the timer and the charges. The new unit
    // does not take over the state of the old one, only these two values.
    if (from) {
        _timer = from->getStateTimer();
        _chargesLeft = from->getChargesLeft();
    }
    return true;
}

bool Unit::initCommon(GameBoard* board, const std::string& directory, const std::string& file) {
    _board = board;
    _id = board ? board->nextUnitId() : nextLooseId();
    // The machine's states must exist before the description is loaded, since load ends in
    // restart().
    if (!eng::Node::init() || !sx::NodeExt::init() || !MachineUnit::init()) return false;
    _healthIndicator = HealthIndicator::create();
    _healthIndicator->setVisible(false);
    addChild(_healthIndicator.ptr());
    sx::NodeExt::load(directory, file);
    const int laboratory = UserData::shared().tower_upgradeLevel(getName());
    // Clamped first, as a negative level would turn into a huge unsigned value.
    _maxLevelForLevel = static_cast<unsigned>(std::max(0, laboratory));
    // Attached after loading, so the mover cannot call into the unit while its description is
    // still being read.
    _mover.setOnChangePosition(
        [this](const eng::Vec2& position, const eng::Vec2& direction) { on_mover(position, direction); });
    _mover.setOnFinish([this] { on_movefinish(); });
    return true;
}

void Unit::load(const pugi::xml_node& element) {
    sx::NodeExt::load(element);
    // The machine entered sleep before the description was read; restarting runs the entry handler
    // again with the loaded values.
    restart();
}

// Tags not handled here go to the base class, whose result is returned.
bool Unit::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "machine_unit") {
        MachineUnit::load(element);
    } else if (tag == "effects") {
        _effect.load(element, sx::xmlLoader::currentFile());
    } else if (tag == "mover") {
        _mover.load(element);
    } else if (tag == "extraproperties") {
        const sx::schema::Reader read("unit/extraproperties", element, sx::xmlLoader::currentFile());
        _extra.electroPosition = sx::strToPoint(read.text("electro_pos"));
        _extra.electroSize = read.text("electro_size");
        _extra.electroScale = read.number("electro_scale");
        _extra.firePosition = sx::strToPoint(read.text("fire_pos"));
        _extra.fireScale = read.number("fire_scale");
        _extra.freezingPosition = sx::strToPoint(read.text("freezing_pos"));
        _extra.freezingScale = read.number("freezing_scale");
    } else if (tag == "skills") {
        return loadXmlSkills(element);
    } else if (tag == "resources") {
        // Atlases the pictures of the description come from, loaded once under their names.
        for (const pugi::xml_node& atlas : element.children("atlas")) {
            const std::string name = atlas.attribute("name").as_string();
            if (!sx::ImageManager::shared().isLoaded(name))
                sx::ImageManager::shared().load_plist(atlas.attribute("path").as_string(), name);
        }
    } else {
        return sx::NodeExt::loadXmlEntity(tag, element);
    }
    return true;
}

bool Unit::loadXmlSkills(const pugi::xml_node& element) {
    for (const pugi::xml_node& child : element.children())
        if (child.type() == pugi::node_element) loadXmlSkill(child);
    return true;
}

bool Unit::loadXmlSkill(const pugi::xml_node& element) {
    UnitSkill::Pointer skill = createUnitSkill(element, this);
    if (!skill) {
        sx::log_once("unit skill [%s] is not known; ignored", element.name());
        return false;
    }
    _skills.push_back(std::move(skill));
    return true;
}

// The pointer is only compared, so an unknown or null one changes nothing. A skill may remove
// itself during applyDamage, whose copy of the list keeps it alive until the loop ends.
void Unit::removeSkill(UnitSkill* skill) {
    auto it = std::find_if(_skills.begin(), _skills.end(),
                           [skill](const UnitSkill::Pointer& s) { return s.ptr() == skill; });
    if (it != _skills.end()) _skills.erase(it);
}

void Unit::skillActivated(UnitSkillCounter* skill) {
    if (skill->getType() == "shield") {
        // The rate is assigned, not multiplied: a shield of 0.5 turns damage of 10 into 5, and a
        // later activation replaces the value.
        _damageTakenRate = skill->getValue();
        runEvent("skill_activated_shield");
    } else if (skill->getType() == "rage") {
        _damageDealtRate = skill->getValue();
        runEvent("skill_activated_rage");
    }
}

void Unit::skillDeactivated(UnitSkillCounter* skill) {
    if (skill->getType() == "shield") {
        _damageTakenRate = 1;
        runEvent("skill_deactivated_shield");
    } else if (skill->getType() == "rage") {
        _damageDealtRate = 1;
        runEvent("skill_deactivated_rage");
    }
}

// Resolves the event name once, at load time; an unknown name is logged and gives an empty
// callback. The callback only queues the event, which waits for the next process(). It captures
// the unit by raw pointer, so it must not outlive it.
sx::NodeExt::Callback Unit::get_callback_by_description(const std::string& text) {
    static const std::string kPushEvent = "push_event:";
    if (text.compare(0, kPushEvent.size(), kPushEvent) != 0)
        return sx::NodeExt::get_callback_by_description(text);
    const std::string name = text.substr(kPushEvent.size());
    if (!is_exist_event(name)) {
        eng::log("unit [%s]: callback [%s] names no event", getName().c_str(), text.c_str());
        return {};
    }
    const int tag = event(name).get_name();
    return [this, tag](eng::Ref*) { push_event(tag); };
}

void Unit::update(float dt) {
    // When the board returns true the whole step is skipped: no turning, no state timers and no
    // timed damage.
    if (_board && _board->updateUnitSkills(this, dt)) return;
    const int state = currentState();
    // A moving unit takes its angle from its route, and a dying or entering one must not turn.
    if (_turnOnAttack && state != kStateMove && state != kStateDeath && state != kStateEnter) turn();
    MachineUnit::update(dt);
    if (_computeDamage) applyDamageExtended(dt);
}

void Unit::turn() {
    if (_targets.empty()) return;
    // Only the first target is aimed at, however many are held.
    const eng::Vec2 to = _targets.front()->getPosition() - getPosition();
    if (to.x == 0 && to.y == 0) return;
    _mover.setDirection(to.normalized());
    // Called with the unit's own position, so it runs the rotation event without moving the unit.
    on_mover(getPosition(), to.normalized());
}

void Unit::capture_targets(const Targets& targets) {
    // Callers must pass no more than _maxTargets; a negative limit counts as zero.
    ENG_ASSERT(static_cast<int>(targets.size()) <= std::max(_maxTargets, 0), "targets <= max targets");
    // Stored before the machine is told, because capture_target may process events at once and the
    // handlers read this list.
    _targets = targets;
    capture_target(_targets.empty() ? nullptr : _targets.front().ptr());
}

void Unit::clear() {
    // Targets are held by counted pointers, so two units targeting each other would keep each
    // other alive if the lists were not dropped.
    _targets.clear();
    forgetTarget();
    _currentDamager = nullptr;
    _skills.clear();
    if (_healthIndicator) {
        removeChild(_healthIndicator.ptr());
        _healthIndicator = nullptr;
    }
    // Emptied before the start, otherwise an old event could move the unit out of sleep again.
    clear_pending();
    start(kStateSleep);
    stopMoveSound();
    _board = nullptr;
}

// Joins a route from the unit's present place instead of jumping to its start. With points at x 0,
// 10, 20, 30 and the unit at 12, the nearest is 10, so the route becomes 12, 20, 30. If the
// nearest is the last point, only the present place remains and the walk ends on the next moving
// step.
void Unit::moveByRoute(const std::vector<eng::Vec2>& points) {
    if (points.empty()) return;
    const eng::Vec2 here = getPosition();
    size_t nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        const float d = here.distance(points[i]);
        // The strict comparison keeps the earliest of equally near points.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    std::vector<eng::Vec2> route;
    route.reserve(points.size() - nearest);
    route.push_back(here);
    route.insert(route.end(), points.begin() + static_cast<long>(nearest) + 1, points.end());
    _mover.setRoute(route);
}

// Stores the value without clamping, so it can be below zero, and starts no death by itself. The
// bar shows only for a unit that is hurt but alive, and observers are told on each call.
void Unit::setCurrentHealth(float value) {
    _currentHealth = value;
    const float maximum = _defaultHealth * _rate;
    if (_healthIndicator && _showHealthIndicator) {
        _healthIndicator->setProgress(_currentHealth / (_health != 0 ? _health : 1));
        _healthIndicator->setVisible(_currentHealth < maximum && _currentHealth > 0);
    }
    _healthObserver.pushevent(_currentHealth, maximum);
}

// Changing the rate also heals fully: default health 100 with rate 1.5 gives 150, whatever was
// left before.
void Unit::setRate(float rate) {
    _rate = rate;
    _health = _defaultHealth * rate;
    if (_healthIndicator) _healthIndicator->setMaximum(_health);
    setCurrentHealth(_health);
}

void Unit::applyDamage(Unit* damager, float multiplier) {
    // A unit at or below 0 is dead already: it takes no more hits and is not killed twice.
    if (!damager || _currentHealth <= 0) return;
    _currentDamager = damager;
    // The damager's effects are applied even if armor then absorbs the whole hit.
    _effect.applyEffects(damager->getEffect());
    // The floor at zero keeps strong armor from turning a hit into healing.
    const float direct = std::max(0.f, damager->getEffect().damage - _effect.armor);
    // For example, damage 30 against armor 10 leaves 20; with multiplier 1, taken rate 0.5 and
    // dealt rate 2 the hit costs 20 health.
    const float damage = direct * multiplier * _damageTakenRate * damager->getDamageDealtRate();
    setCurrentHealth(_currentHealth - damage);
    if (damage != 0) {
        on_damage(damage);
        if (_board) _board->onDamage(damager, this, damage);
    }
    // A copy: a skill may change the list.
    const auto skills = _skills;
    for (const UnitSkill::Pointer& skill : skills) skill->onDamage(damage);
    // Checked after the skills have reacted, so health restored by one of them averts the kill.
    if (_currentHealth <= 0 && _board) _board->onKill(damager, this);
}

void Unit::applyDamageExtended(float dt) {
    _effect.update(dt);
    applyVelocityRate();
    applyTimedDamage(dt);
}

// Scaled here only by the taken rate, and reported to on_damage but not to the board.
void Unit::applyTimedDamage(float dt) {
    const float damage = _effect.computeExtendedDamage(dt) * _damageTakenRate;
    if (damage == 0) return;
    setCurrentHealth(_currentHealth - damage);
    on_damage(damage);
}

void Unit::applyVelocityRate() {
    // Computed from the default speed each time, so slowdowns do not compound; a speed set
    // directly on the mover lasts only until the next call.
    _mover.setVelocity(_mover.getDefaultVelocity() * _effect.computeMoveVelocityRate());
}

void Unit::applyDamageToTarget(Unit* target) {
    // In sector mode the target is ignored and the board is given only the shooter.
    if (_damageBySector) {
        if (_board) _board->applyDamageBySector(this);
        return;
    }
    if (!target) return;
    target->applyDamage(this, 1);
    if (_board) _board->showShotEffect(this, target);
}

// Runs four events from general to specific, then deals damage directly or launches one bullet per
// target. Index 0 at direction 90 gives on_shoot, on_shoot0, on_shoot0_byangle90 and
// on_shoot_byangle90. The events run even when there is no target.
void Unit::on_shoot(unsigned index) {
    const std::string shot = std::to_string(index);
    const std::string angle = std::to_string(_direction);
    runEvent("on_shoot");
    runEvent("on_shoot" + shot);
    runEvent("on_shoot" + shot + "_byangle" + angle);
    runEvent("on_shoot_byangle" + angle);
    if (_targets.empty()) return;
    // A copy: a hit may make the board drop this unit's targets.
    const Targets targets = _targets;
    if (_bullet.empty()) {
        // Sector damage hits everything in the sector once, whatever the number of targets.
        if (_damageBySector) {
            applyDamageToTarget(targets.front().ptr());
            return;
        }
        for (const Pointer& target : targets) applyDamageToTarget(target.ptr());
        return;
    }
    BulletParams params;
    // An angle without an entry leaves the default parameters, and a bullet that cannot be created
    // is skipped.
    if (auto it = _bulletParams.find(static_cast<float>(_mover.getCurrentAngle())); it != _bulletParams.end())
        params = it->second;
    for (const Pointer& target : targets) {
        Bullet::Pointer bullet =
            Bullet::create(_board, _bullet, this, target.ptr(), params.value, getPosition() + params.offset);
        if (!bullet) continue;
        bullet->setType(kUnitTower);
        if (_board) _board->addUnit(bullet);
    }
}

// Fires one shot with a borrowed target and effect, then puts the unit's own back. Charges and the
// state timer are not touched. With a null target only the shot events run.
void Unit::forceShoot(Unit* target, const sxEffect& effect) {
    const Targets targets = _targets;
    const sxEffect own = _effect;
    _targets.clear();
    if (target) _targets.push_back(target);
    _effect = effect;
    // The assigned effect may carry another owner, so it is tied to this unit before firing.
    _effect.setOwner(this);
    on_shoot(0);
    _targets = targets;
    // Restoring the copy drops whatever happened to _effect during the shot.
    _effect = own;
}

void Unit::on_sleep(float) {
    runEvent("on_sleep");
}
void Unit::on_cocking(float) {
    runEvent("on_cocking");
}
void Unit::on_relaxation(float) {
    runEvent("on_relaxation");
}
void Unit::on_readyfire(float) {
    runEvent("on_readyfire");
}
void Unit::on_charging(float) {
    runEvent("on_charging");
}
void Unit::on_enter() {
    runEvent("on_enter");
}

void Unit::on_waittarget(float) {
    // Shared by all units without a board; units on a board draw from its stream instead.
    static BoardRandom loose;
    const unsigned angle = _mover.getRandomAngle(_board ? _board->random() : loose);
    runEvent("on_waittarget");
    runEvent("on_waittarget_" + sx::floatToStr(static_cast<float>(angle)));
    move();
}

void Unit::on_move() {
    // Without a route there is nothing to walk, so the stop event is posted straight away.
    if (_mover.getRoute().empty()) {
        stop();
        return;
    }
    // No real angle equals -1, so the next on_mover sees a change and runs the rotation event,
    // unless a creep is standing still.
    _direction = -1;
    if (_currentHealth > 0) {
        runEvent("on_move");
        _moveFinished = false;
        startMoveSound();
    }
}

void Unit::on_stop() {
    // A dead unit skips the event, but its sound is still stopped.
    if (_currentHealth > 0) runEvent("on_stop");
    stopMoveSound();
    _direction = -1;
}

void Unit::on_die() {
    push_event(kEventNoTarget);
    runEvent("on_die");
    // Also hides the health bar and tells the observers, for a unit killed while it had health
    // left.
    setCurrentHealth(0);
    stopMoveSound();
}

void Unit::on_die_finish() {
    runEvent("on_die_finish");
    // Comes last, so nothing here touches the unit after it is handed to the board.
    if (_board) _board->death(this);
}

void Unit::move_update(float dt) {
    _mover.update(dt);
}

void Unit::on_mover(const eng::Vec2& position, const eng::Vec2&) {
    const int angle = static_cast<int>(_mover.getCurrentAngle());
    setPosition(position);
    // A creep with zero speed keeps its picture, while other types turn even when standing.
    if (angle != _direction && (_type != kUnitCreep || _mover.getVelocity() > 0)) {
        _direction = angle;
        runEvent("on_rotate" + std::to_string(angle));
    }
    // Ground units lower on the screen are drawn in front: y 50 gives -50, above the -200 of y
    // 200. Sky units start from 9000 instead.
    const float z =
        (_unitLayer == kUnitLayerSky ? 9000.f : -position.y) + static_cast<float>(_additionalZOrder);
    // Converting a NaN or infinite float to int is undefined, so the old order is kept then.
    if (std::isfinite(z)) setLocalZOrder(static_cast<int>(z));
}

void Unit::on_movefinish() {
    stop();
    // Set after stop(), which processes events at once; on_move clears the flag when a new walk
    // begins.
    _moveFinished = true;
}

void Unit::startMoveSound() {
    // -1 means no sound is playing. Starting a second one would overwrite the id needed to stop
    // the first.
    if (_moveSoundName.empty() || _moveSound != -1) return;
    _moveSound = sx::AudioEngine::shared().playEffect(_moveSoundName, true);
}

void Unit::stopMoveSound() {
    if (_moveSound == -1) return;
    sx::AudioEngine::shared().stopEffect(_moveSound);
    // Resetting the id makes repeated calls harmless; stopping, dying, clearing and destruction
    // may all follow one another.
    _moveSound = -1;
}
