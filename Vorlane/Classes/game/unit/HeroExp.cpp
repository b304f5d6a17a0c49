/*
 * Keeps the level table read from XML and joins it with the player data. read fills the table, and
 * startUp must follow it, since it uses the table to raise experience, queue trial heroes and
 * unlock heroes. Levels are not stored: they are worked out from experience and the thresholds
 * whenever they are asked for. A trial entry for a hero hides its stored experience from both
 * getEXP and setEXP until it is cleared.
 */
#include "game/unit/HeroExp.h"

#include <algorithm>
#include <cmath>

#include "Config.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/Achievements.h"
#include "support/UserData.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

const sx::schema::Declaration kHeroLevels("herolevels", "", [](Type& type) {
    type.attribute("resurrectioncost", Kind::Int).atLeast(0).fallback("0");
    type.child("exp", "herolevels/list");
    type.child("levels", "herolevels/list");
    type.child("upgradecost", "herolevels/list");
    type.child("heroesparams", "herolevels/heroes");
    type.child("testdrive", "herolevels/testdrive");
});
const sx::schema::Declaration kList("herolevels/list", "",
                                    [](Type& type) { type.child("*", "herolevels/value"); });
const sx::schema::Declaration kValue("herolevels/value", "", [](Type& type) {
    type.attribute("exp", Kind::Float).atLeast(0).fallback("0");
});
const sx::schema::Declaration kHeroes("herolevels/heroes", "",
                                      [](Type& type) { type.child("*", "herolevels/hero"); });
const sx::schema::Declaration kHero("herolevels/hero", "", [](Type& type) {
    type.attribute("name", Kind::Text).required();
    type.attribute("exp", Kind::Float).atLeast(0).fallback("0");
    // Has no fallback, unlike exp: read() tests whether the attribute is there, because a missing
    // one and 0 mean different things.
    type.attribute("availabledafterlevel", Kind::Int).atLeast(0);
    type.attribute("productid", Kind::Text);
});
const sx::schema::Declaration kTestDrive("herolevels/testdrive", "",
                                         [](Type& type) { type.child("*", "herolevels/trial"); });
const sx::schema::Declaration kTrial("herolevels/trial", "",
                                     [](Type& type) { type.attribute("name", Kind::Text).required(); });

// The element names don't matter, only their order, which becomes the index. A missing list is a
// null node without children and gives an empty vector.
std::vector<float> readValues(const pugi::xml_node& list, const std::string& file) {
    std::vector<float> values;
    for (const pugi::xml_node& entry : list.children())
        if (entry.type() == pugi::node_element)
            values.push_back(sx::schema::Reader("herolevels/value", entry, file).number("exp"));
    return values;
}

// The slot follows the name directly: slot 2 of "hero1" is "hero_pointshero12". startUp and
// setSkills must build the same key, or saved levels are lost.
std::string pointsKey(const std::string& name, int slot) {
    return "hero_points" + name + std::to_string(slot);
}

}  // namespace

// The lambda puts off Achievements::shared() until something is granted, so creating this object
// doesn't touch it.
HeroExp::HeroExp()
    : achievements([](const std::string& key, int amount) { Achievements::shared().process(key, amount); }) {}

void HeroExp::onCreate() {
    load("ini/herolevels.xml");
    startUp();
}

void HeroExp::load(const std::string& path) {
    auto* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        // Empty text still goes through read(), which clears whatever table was loaded before.
        loadFromText("", path);
        eng::log("hero levels file [%s] not found; heroes stay at level 0", path.c_str());
        return;
    }
    loadFromText(files->getStringFromFile(path), path);
}

void HeroExp::loadFromText(const std::string& text, const std::string& file) {
    pugi::xml_document document;
    // Empty text is not reported here, so a missing file gives only the message from load().
    if (!text.empty() && (!document.load_buffer(text.data(), text.size()) || !document.document_element()))
        eng::log("hero levels file [%s] cannot be parsed; heroes stay at level 0", file.c_str());
    read(document.document_element(), file);
}

void HeroExp::read(const pugi::xml_node& root, const std::string& file) {
    _thresholds.clear();
    _levelExp.clear();
    _upgradeCost.clear();
    _unlockLevels.clear();
    _startExp.clear();
    _testDrive.clear();
    _resurrectionCost = 0;
    // The table is already cleared here, so a null root leaves every hero at level 0.
    if (!root) return;
    _resurrectionCost = sx::schema::Reader("herolevels", root, file).integer("resurrectioncost");
    _thresholds = readValues(root.child("exp"), file);
    // getLevel stops at the first threshold above the experience, which is right only in ascending
    // order.
    if (!std::is_sorted(_thresholds.begin(), _thresholds.end())) {
        eng::log("hero levels file [%s]: thresholds not ascending; sorted", file.c_str());
        std::sort(_thresholds.begin(), _thresholds.end());
    }
    _levelExp = readValues(root.child("levels"), file);
    // Costs are cut to whole numbers: 2.9 becomes 2.
    for (float cost : readValues(root.child("upgradecost"), file))
        _upgradeCost.push_back(static_cast<unsigned>(cost));
    for (const pugi::xml_node& hero : root.child("heroesparams").children()) {
        if (hero.type() != pugi::node_element) continue;
        const sx::schema::Reader read("herolevels/hero", hero, file);
        const std::string name = read.text("name");
        if (name.empty()) continue;
        // When a name is listed twice, the later experience replaces the earlier one.
        _startExp[name] = read.number("exp");
        // A hero without the attribute stays out of the map, so checkUnlockedHeroes never opens
        // it. With 0 it would be opened at once.
        if (hero.attribute("availabledafterlevel"))
            _unlockLevels[name] = static_cast<unsigned>(read.integer("availabledafterlevel"));
    }
    for (const pugi::xml_node& hero : root.child("testdrive").children())
        if (hero.type() == pugi::node_element)
            _testDrive.push_back(sx::schema::Reader("herolevels/trial", hero, file).text("name"));
}

void HeroExp::startUp() {
    UserData& data = UserData::shared();
    // Only raises experience: a player already past the starting value keeps their own. No level
    // achievements are given for it.
    for (const auto& [name, exp] : _startExp)
        if (getEXP(name) < exp) setEXP(name, exp, false);
    _trialQueue.clear();
    for (const std::string& name : _testDrive)
        if (!data.get<bool>("HeroTestDriveCountLaunched" + name, false)) _trialQueue.push_back(name);
    _skills.clear();
    const int count = Config::shared().get<int>("heroesCount");
    for (int i = 1; i <= count; ++i) {
        const std::string name = "hero" + std::to_string(i);
        Slots& slots = _skills[name];
        // A negative stored value would turn into a huge unsigned level, so it is read as 0.
        for (int slot = 0; slot < kSlots; ++slot)
            slots[slot] = static_cast<unsigned>(std::max(0, data.get<int>(pointsKey(name, slot), 0)));
    }
    checkUnlockedHeroes();
}

float HeroExp::getEXP(const std::string& name) const {
    auto trial = _trialExp.find(name);
    if (trial != _trialExp.end()) return trial->second;
    return UserData::shared().get<float>("hero_exp" + name, 0.f);
}

void HeroExp::setEXP(const std::string& name, float exp, bool withAchievements) {
    // Written as a negation so that NaN, which fails every comparison, is caught too. It needs its
    // own case below, because clamp would pass it through.
    if (!(exp >= 0 && exp <= kMaxExp)) {
        const float clamped = std::isnan(exp) ? 0.f : std::clamp(exp, 0.f, kMaxExp);
        eng::log("hero [%s]: experience %g outside 0..%g; %g kept", name.c_str(), exp, kMaxExp, clamped);
        exp = clamped;
    }
    auto trial = _trialExp.find(name);
    // A trial hero's gain stops here: no achievements and nothing written to the player data.
    if (trial != _trialExp.end()) {
        trial->second = exp;
        return;
    }
    // The old level must be taken before the write below. Going from level 1 to 3 visits levels 2
    // and 3; a drop visits none.
    const unsigned oldLevel = levelOf(getEXP(name));
    const unsigned newLevel = levelOf(exp);
    if (withAchievements) {
        for (unsigned level = oldLevel + 1; level <= newLevel; ++level)
            if (!UserData::shared().get<bool>("herolevel_" + std::to_string(level) + name, false))
                achievements("herolevel_" + std::to_string(level), 1);
    }
    UserData::shared().write<float>("hero_exp" + name, exp);
}

// The whole part counts the thresholds reached and the fraction is the way to the next. With
// thresholds 0 and 100, experience 50 gives 1.5 and 100 gives 2. The divisor can't be 0 for
// experience of 0 or more, as the threshold is above it and `reached` is not.
float HeroExp::getLevel(float exp) const {
    float reached = 0;
    unsigned level = 0;
    for (float threshold : _thresholds) {
        if (threshold > exp) return level + (exp - reached) / (threshold - reached);
        reached = threshold;
        ++level;
    }
    return static_cast<float>(level);
}

// Negative experience can give a negative level, so it is raised to 0 before the cast to unsigned.
unsigned HeroExp::levelOf(float exp) const {
    return std::min(static_cast<unsigned>(std::max(0.f, getLevel(exp))), getMaxLevel());
}

// Here and in the two lookups below, an index past the table gives 0.
float HeroExp::getHeroLevelExtValue(unsigned n) const {
    return n < _thresholds.size() ? _thresholds[n] : 0.f;
}

float HeroExp::getExpOnLevelFinished(unsigned levelIndex) const {
    return levelIndex < _levelExp.size() ? _levelExp[levelIndex] : 0.f;
}

float HeroExp::getCostLevelup(unsigned level) const {
    return level < _upgradeCost.size() ? static_cast<float>(_upgradeCost[level]) : 0.f;
}

// A hero without an entry gets five zeros, and none is added to the map.
HeroExp::Slots HeroExp::skills(const std::string& name) const {
    auto it = _skills.find(name);
    return it == _skills.end() ? Slots{} : it->second;
}

void HeroExp::skills(const std::string& name, std::vector<unsigned>& out) const {
    const Slots slots = skills(name);
    out.assign(slots.begin(), slots.end());
}

// Updates memory and player data together, since skills() reads only the memory copy.
void HeroExp::setSkills(const std::string& name, const Slots& levels) {
    _skills[name] = levels;
    for (int slot = 0; slot < kSlots; ++slot)
        UserData::shared().write<int>(pointsKey(name, slot), static_cast<int>(levels[slot]));
}

// One point per level, less the sum of the slot levels: level 5 with slots {2, 1, 0, 0, 0} leaves
// 2. The sum is signed and wide, so overspending shows as a negative number instead of wrapping.
int HeroExp::skillPoints(const std::string& name) const {
    long long spent = 0;
    for (unsigned level : skills(name)) spent += level;
    const long long points = static_cast<long long>(levelOf(getEXP(name))) - spent;
    if (points < 0) {
        eng::log("hero [%s]: %lld skill points spent beyond its level; 0 left", name.c_str(), -points);
        return 0;
    }
    return static_cast<int>(points);
}

bool HeroExp::isHeroAvailabled(const std::string& name) const {
    return UserData::shared().get<bool>("hero_bought" + name, false);
}

void HeroExp::heroBought(const std::string& name) {
    // Keeps the "heroes_open" achievement to one count per hero.
    if (isHeroAvailabled(name)) return;
    UserData::shared().write<bool>("hero_bought" + name, true);
    achievements("heroes_open", 1);
}

unsigned HeroExp::getLevelForUnlockHero(const std::string& name) const {
    auto it = _unlockLevels.find(name);
    return it == _unlockLevels.end() ? 0 : it->second;
}

void HeroExp::checkUnlockedHeroes() {
    const int passed = UserData::shared().level_getCountPassed();
    for (const auto& [name, level] : _unlockLevels)
        if (!isHeroAvailabled(name) && passed >= static_cast<int>(level)) heroBought(name);
}

std::string HeroExp::getHeroOnTestDrive() const {
    return _trialQueue.empty() ? "" : _trialQueue.front();
}

// Changes only the queue in memory. startUp queues the hero again until its launched flag is set
// in the player data.
void HeroExp::popHeroOnTestDrive() {
    if (!_trialQueue.empty()) _trialQueue.erase(_trialQueue.begin());
}

// From here on getEXP, and the level and skill points based on it, follow the trial value for this
// hero.
void HeroExp::setTrialEXP(const std::string& name, float exp) {
    _trialExp[name] = std::clamp(std::isnan(exp) ? 0.f : exp, 0.f, kMaxExp);
}

void HeroExp::clearTrialEXP(const std::string& name) {
    _trialExp.erase(name);
}
