#pragma once

#include "engine/base/Ref.h"
#include "support/UserData.h"
#include "sx/IntrusivePtr.h"

#include <functional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

// A one-off reward that a screen describes in its XML and hands out: the factory makes it from the
// element's "type" attribute, load() reads the rest, get() grants it to the player data (the
// caller saves).
class Award : public eng::Ref {
public:
    // Null for a type the factory does not know (logged there) or that is no award.
    static sx::IntrusivePtr<Award> create(const pugi::xml_node& element);

    virtual int type() const = 0;
    virtual void get() = 0;
    virtual void load(const pugi::xml_node& element) = 0;
};

// "awardscore": `count` gold or tickets ("score" is "gold" or "ticket").
class AwardScore : public Award {
public:
    static sx::IntrusivePtr<AwardScore> create();
    int type() const override { return 0; }
    void get() override;
    void load(const pugi::xml_node& element) override;
    const std::string& getScoreName() const { return _scoreName; }
    int getCount() const { return _count; }

private:
    std::string _scoreName;
    int _kind = -1;
    int _count = 0;
};

// "awardtowerupgrade": one laboratory level more for `tower` (at most kMaxLevel); "random" picks one
// of the bought towers below the top once, when it is loaded.
class AwardTowerUpgrade : public Award {
public:
    static constexpr int kMaxLevel = UserData::kMaxTowerUpgradeLevel;
    // The names "random" picks from: the tower table sets it once it exists; none before.
    using TowerNames = std::function<std::vector<std::string>()>;
    static void setTowerNames(TowerNames names);
    // The gold price of a tower's laboratory level; the tower table sets it. A named tower that is
    // not bought or already at the top is paid this price of its next (or top) level in gold.
    using UpgradePrice = std::function<int(const std::string& tower, int level)>;
    static void setUpgradePrice(UpgradePrice price);

    static sx::IntrusivePtr<AwardTowerUpgrade> create();
    int type() const override { return 1; }
    void get() override;
    void load(const pugi::xml_node& element) override;
    // Empty when "random" found no tower: the award then grants nothing.
    const std::string& getTowerName() const { return _towerName; }

private:
    std::string _towerName;
};

// "awardheropoint": `points` free hero level-ups ("heropoints_gift").
class AwardHeroPoint : public Award {
public:
    static sx::IntrusivePtr<AwardHeroPoint> create();
    int type() const override { return 2; }
    void get() override;
    void load(const pugi::xml_node& element) override;
    int getPoints() const { return _points; }

private:
    int _points = 0;
};

// "awardbonus": `count` bonus items of number `index`.
class AwardBonus : public Award {
public:
    static sx::IntrusivePtr<AwardBonus> create();
    int type() const override { return 3; }
    void get() override;
    void load(const pugi::xml_node& element) override;
    int getBonusIndex() const { return _index; }
    int getCount() const { return _count; }

private:
    int _index = 0;
    int _count = 0;
};

// Books the four award types in the object factory (at start-up; again is harmless).
void registerAwardTypes();
