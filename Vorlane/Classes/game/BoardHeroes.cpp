// Heroes on the board: where they start, how they are made and moved, the paid return, and the
// experience a battle gives them.
#include <cmath>
#include <limits>

#include "Config.h"
#include "engine/base/Log.h"
#include "game/gameboard.h"
#include "game/unit/HeroExp.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

// Places the heroes for a battle, carries out orders to move or revive them, and pays their
// experience at the end. createHeroes picks a base point and passes each hero number to
// createHero, which adds the hero to both the board's units and _heroes. awardHeroExperience later
// walks _heroes and reads the kills that onKill stored by unit id. A non-empty heroesOnLevel
// replaces the player's own selection.
std::vector<int> GameBoard::heroesOnLevel;

namespace {

bool finitePoint(const eng::Vec2& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

}  // namespace

void GameBoard::createHeroes() {
    if (!_field) return;
    const eng::Vec2* base = nullptr;
    float best = std::numeric_limits<float>::infinity();
    // base points into this local vector, so the vector must stay unchanged until the last hero is
    // made.
    const std::vector<eng::Vec2> points = _field->getBasePoints();
    for (const eng::Vec2& point : points)
        for (const TripleRoute& route : getCreepsRoutes()) {
            float distance = 0;
            if (route.type != kUnitLayerEarth) continue;
            // The infinite limit rules no point out for being far away; the call is made for the
            // distance it writes. On equal distances the first point found stays.
            checkPointOnRoute(point, route, std::numeric_limits<float>::infinity(), &distance);
            if (distance < best) {
                best = distance;
                base = &point;
            }
        }
    if (!base) return;
    const std::vector<int> numbers =
        heroesOnLevel.empty() ? UserData::shared().hero_getSelected() : heroesOnLevel;
    // Several heroes stand evenly on a circle of radius 20, so they do not overlap at the start.
    // Two get the angles 0 and pi, 20 to the right and 20 to the left of the base; a single hero
    // stands on the base itself.
    const float radius = numbers.size() > 1 ? 20.f : 0.f;
    const float n = static_cast<float>(numbers.size());
    for (size_t k = 0; k < numbers.size(); ++k) {
        const float angle = 2.f * 3.14159265f * static_cast<float>(k) / n;
        createHero(numbers[k], *base + eng::Vec2(std::cos(angle), std::sin(angle)) * radius, -1, {});
    }
    runEvent("oncreateheroes");
}

Hero::Pointer GameBoard::createHero(int index, const eng::Vec2& point, int level,
                                    const std::vector<unsigned>& skillLevels) {
    const int count = Config::shared().get<int>("heroesCount");
    if (index < 0 || index >= count) {
        eng::log("hero number [%d] is not one of the %d heroes; no hero made", index, count);
        return nullptr;
    }
    if (!finitePoint(point)) {
        eng::log("hero number [%d] placed at a point that is not a number; no hero made", index);
        return nullptr;
    }
    // Numbers start at 0 and file names at 1, so number 0 loads hero1.xml.
    const std::string name = "hero" + std::to_string(index + 1);
    Hero::Pointer hero = Hero::create(this, "ini/units/hero", name + ".xml");
    if (!hero || hero->getType() != kUnitHero) {
        eng::log("hero [ini/units/hero/%s.xml] did not load as a hero; no hero made", name.c_str());
        return nullptr;
    }
    // The name is also the key under which awardHeroExperience stores experience, so it must not
    // stay empty.
    if (hero->getName().empty()) hero->setName(name);
    hero->initSkills(skillLevels, level);
    hero->setPosition(point);
    hero->getMover().setLocation(point);
    hero->setBasePosition(point);
    hero->moveTo(point);
    addUnit(hero);
    // A hero that dies is taken out of _units but not out of this list, so it still gets its
    // experience at the end.
    _heroes.push_back(hero);
    if (_field) _field->onCreateHero(hero.ptr());
    return hero;
}

bool GameBoard::moveHero(Hero* hero, const eng::Vec2& point) {
    if (!hero || !finitePoint(point) || hero->getGameBoard() != this) return false;
    return hero->moveTo(point);
}

bool GameBoard::resurrectHero(Hero* hero) {
    if (!hero || !hero->isDead()) return false;
    const int cost = HeroExp::shared().getCostResurrection();
    ScoreCounter& money = ScoreCounter::shared();
    if (money.getMoney(ScoreCounter::Gold) < cost) return false;
    // Gold is taken only after finishDeath succeeds, so a refused return costs nothing.
    if (!hero->finishDeath()) return false;
    money.subMoney(ScoreCounter::Gold, cost, true, "Hero_resurrect");
    return true;
}

void GameBoard::awardHeroExperience() {
    HeroExp& exp = HeroExp::shared();
    // A negative index would turn into a huge unsigned number, so it is raised to 0 first.
    const unsigned level = static_cast<unsigned>(std::max(0, _levelIndex));
    for (const Hero::Pointer& hero : _heroes) {
        float gained = 0;
        auto kills = _kills.find(hero->getId());
        if (kills != _kills.end())
            for (const Kill& kill : kills->second) gained += kill.exp;
        const std::string& name = hero->getName();
        if (gained > 0) exp.setEXP(name, exp.getEXP(name) + gained, true);
        // This reads back the sum just stored: 100 with 30 from kills becomes 130, and a level
        // reward of 50 makes it 180. A hero without kills still gets the level part.
        exp.setEXP(name, exp.getEXP(name) + exp.getExpOnLevelFinished(level), true);
    }
}
