/*
 * Drives a hero through its life on the board. Loading collects its active skills, and initSkills
 * then fixes its level and leaves only the skill entries that match its slot levels. Each update
 * runs the active skills first, and the ordinary unit step follows only when none of them is
 * executing. Death is a timed state: on_die starts the countdown, die_update shows it on the
 * health bar, and on_die_finish restores the health and sets a flag that the next update turns
 * into the "live" event.
 */
#include "game/unit/Hero.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/gameboard.h"
#include "game/unit/HeroRoute.h"
#include "game/unit/UnitSkill.h"
#include "sx/common/Conversions.h"

Hero::Pointer Hero::create(GameBoard* board, const std::string& directory, const std::string& file) {
    return eng::createWithInit<Hero>(board, directory, file);
}

bool Hero::init(GameBoard* board, const std::string& directory, const std::string& file) {
    // Declared before the description's transitions are read.
    add_event(kEventLive).set_string_name("live");
    return Unit::init(board, directory, file);
}

bool Hero::setProperty(const std::string& name, const std::string& value) {
    if (name == "regeneration") {
        _regeneration = sx::strToFloat(value);
    } else if (name == "skill") {
        _skill = value;
    } else if (name == "extraRegenerationValue") {
        _extraRegenerationValue = sx::strToFloat(value);
    } else if (name == "extraRegenerationTime") {
        _extraRegenerationTime = sx::strToFloat(value);
    } else {
        return UnitDesant::setProperty(name, value);
    }
    return true;
}

bool Hero::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "active_skills") return loadXmlActiveSkills(element);
    return UnitDesant::loadXmlEntity(tag, element);
}

// Appends, so several active_skills elements in one description add up.
bool Hero::loadXmlActiveSkills(const pugi::xml_node& node) {
    for (auto& skill : loadActiveSkills(node, this)) _activeSkills.push_back(skill);
    return true;
}

// Filters the loaded skills by slot level, then applies the rates of those that stay. Armor and
// damage are multiplied in place, so a second call would multiply them again.
void Hero::initSkills(const std::vector<unsigned>& given, int level) {
    HeroExp& exp = HeroExp::shared();
    if (level < 0) level = static_cast<int>(exp.levelOf(exp.getEXP(getName())));
    setLevel(static_cast<unsigned>(level));
    const HeroExp::Slots stored = exp.skills(getName());
    HeroExp::Slots levels = stored;
    // Given levels replace the stored ones as a whole: {2, 1} becomes {2, 1, 0, 0, 0}, and entries
    // past the fifth are ignored.
    if (!given.empty())
        for (size_t i = 0; i < levels.size(); ++i) levels[i] = i < given.size() ? given[i] : 0;

    // Each entry tied to a slot belongs to one level of it: only the entry of the slot's level
    // stays. A slot outside 0..4 names no slot: the entry is dropped.
    const auto keep = [this](const UnitSkill& skill, const HeroExp::Slots& slots) {
        const std::string& slot = skill.getNeedUnitSkill();
        // An entry tied to no slot stays at every level.
        if (slot.empty()) return true;
        const int index = sx::strToInt(slot);
        if (slot.size() != 1 || index < 0 || index >= HeroExp::kSlots) {
            eng::log("hero [%s]: skill slot [%s] is not 0 to 4; the skill is dropped", getName().c_str(),
                     slot.c_str());
            return false;
        }
        return static_cast<int>(slots[static_cast<size_t>(index)]) == skill.getNeedUnitSkillLevel();
    };
    // Walks a copy, because removeSkill changes the list behind getSkills().
    for (const UnitSkill::Pointer& skill : std::vector<UnitSkill::Pointer>(getSkills()))
        if (!keep(*skill, levels)) removeSkill(skill.ptr());
    // Runs after the filter, so dropped entries add no rate. Several rates for one parameter
    // multiply: 1.5 and 2 give 3 times the armor.
    for (const UnitSkill::Pointer& skill : getSkills()) {
        auto* rate = dynamic_cast<UnitSkillRateParameter*>(skill.ptr());
        if (!rate) continue;
        if (rate->getParameter() == "health") {
            setProperty("health", sx::toStr(getMaxHealth() * rate->getRate()));
        } else if (rate->getParameter() == "armor") {
            getEffect().armor *= rate->getRate();
        } else if (rate->getParameter() == "damage") {
            getEffect().damage *= rate->getRate();
            for (auto& timed : getEffect().timed) timed.rate *= rate->getRate();
        }
    }
    // Active skills always follow the stored slot levels.
    for (const auto& skill : std::vector<sx::IntrusivePtr<UnitActiveSkill>>(_activeSkills))
        if (!keep(*skill, stored)) removeActiveSkill(skill.ptr());
}

void Hero::removeActiveSkill(UnitActiveSkill* skill) {
    _activeSkills.erase(std::remove_if(_activeSkills.begin(), _activeSkills.end(),
                                       [skill](const auto& s) { return s.ptr() == skill; }),
                        _activeSkills.end());
}

// The path is found before anything is changed, so a failed call leaves base position, route and
// state as they were.
bool Hero::moveTo(const eng::Vec2& target) {
    GameBoard* board = getGameBoard();
    if (!board) return false;
    const Route path = heroroute::findPath(board->getCreepsRoutes(), getPosition(), target);
    if (path.empty()) return false;
    setBasePosition(target);
    getMover().setRoute(path);
    move();
    return true;
}

void Hero::skillExecution(bool executing) {
    _skillObserver.pushevent(executing);
    onActiveSkill(executing);
}

void Hero::update(float dt) {
    // The flag is cleared before the push, so one return gives one event.
    if (_cameBack) {
        _cameBack = false;
        push_event(kEventLive);
    }
    bool executing = false;
    if (!isDead()) {
        // runSkills takes a list of UnitSkill pointers, so the active skills are copied into one.
        // The copy also keeps them alive if the list changes during the run.
        const std::vector<UnitSkill::Pointer> skills(_activeSkills.begin(), _activeSkills.end());
        executing = GameBoard::runSkills(this, skills, dt);
    }
    // The state is read again here because the skills have just run. Death ends any extra
    // regeneration, so none carries over to the return.
    if (isDead()) {
        _extraRegenerationValue = 0;
        _extraRegenerationTime = 0;
    } else {
        applyExtraRegenaration(dt);
    }
    // An executing skill holds back the whole unit step, while extra regeneration above still
    // runs. A dead hero runs no skills, so its countdown is never held.
    if (!executing) UnitDesant::update(dt);
}

// Replaces a running extra regeneration; values and times do not add up.
void Hero::addExtraRegeneration(float value, float time) {
    _extraRegenerationValue = value;
    _extraRegenerationTime = time;
}

// Heals by value per second up to the maximum: value 10 with 3 seconds left and dt 0.5 gives 5
// health and leaves 2.5 seconds.
void Hero::applyExtraRegenaration(float dt) {
    if (_extraRegenerationTime <= 0 || getCurrentHealth() <= 0) return;
    setCurrentHealth(std::min(getMaxHealth(), getCurrentHealth() + _extraRegenerationValue * dt));
    _extraRegenerationTime = std::max(0.f, _extraRegenerationTime - dt);
    if (_extraRegenerationTime == 0) _extraRegenerationValue = 0;
}

void Hero::stop_update(float dt) {
    // At 0 it is dying (the board has yet to see it): no healing back from there.
    if (_regeneration > 0 && getCurrentHealth() > 0 && getCurrentHealth() < getMaxHealth())
        setCurrentHealth(std::min(getMaxHealth(), getCurrentHealth() + _regeneration * dt));
    UnitDesant::stop_update(dt);
}

// Resets the countdown and allows one bought return for this new death.
void Hero::on_die() {
    UnitDesant::on_die();
    _deathTimer = 0;
    _returnBought = false;
}

float Hero::getDeathProgress() const {
    if (_deathDuration <= 0) return 1;
    return std::clamp(_deathTimer / _deathDuration, 0.f, 1.f);
}

// With a maximum health of 200, 2 seconds into an 8 second death the bar shows 50.
void Hero::die_update(float dt) {
    _deathTimer += dt;
    // The bar shows the countdown while the health itself stays 0.
    observerHealth().pushevent(getDeathProgress() * getMaxHealth(), getMaxHealth());
}

bool Hero::finishDeath() {
    if (!isDead() || _returnBought) return false;
    _returnBought = true;
    // Cuts the state's remaining time to nothing; the return itself still goes through
    // on_die_finish.
    setStateTimer(0);
    return true;
}

void Hero::on_die_finish() {
    runEvent("on_die_finish");
    setCurrentHealth(getMaxHealth());
    // The board brings it back (it stands or walks on); "live" follows on its next step.
    _cameBack = true;
}
