/*
 * Runs the tower economy end to end on the fixture's small level: prices, building, upgrading,
 * selling, digging out places, the choice of playable kinds, unlocking and the scaled statistics.
 * A test sets the gears or the laboratory level, calls the board, then reads the result back from
 * the score counter, the field's places, the report lines and the played sounds. The table, the
 * user data and the score are shared singletons, so a test sets the values it depends on before it
 * acts. The last test uses a plain battle fixture instead and lets towers from the loaded table
 * fight a creep.
 */
#include "TowerTest.h"

#include <cmath>
#include <set>

#include "sx/Audio/SoundNames.h"

namespace {

using gametest::TowerTest;

TEST_F(TowerTest, TheTableAnswersPricesPerLevelAndZeroForAnUnknownKind) {
    struct Case {
        const char* kind;
        unsigned level;
        unsigned cost, lab, sell;
    };
    // Selling pays the rate 0.6 times the price of the level asked for: 0.6 x 150 = 90 at level 2,
    // 0.6 x 200 = 120 at level 3. A known kind answers 999 for a price its list does not hold, and
    // level 0 counts as such because levels start at 1. An unknown kind answers 0 for all three.
    const Case cases[] = {
        {"gun", 1, 100, 10, 60},    // building
        {"gun", 2, 150, 20, 90},    // the current level's price counts, not the sum paid
        {"gun", 3, 200, 999, 120},  // past the laboratory's list
        {"gun", 4, 999, 999, 0},    // past the list
        {"gun", 0, 999, 999, 0},   {"cannon", 1, 0, 0, 0},  // unknown kind
        {"", 1, 0, 0, 0},
    };
    const sxTowersInfo& table = sxTowersInfo::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " level " + std::to_string(c.level));
        EXPECT_EQ(table.getCost(c.kind, c.level), c.cost);
        EXPECT_EQ(table.getCostLab(c.kind, c.level), c.lab);
        EXPECT_EQ(table.getSellCost(c.kind, c.level), c.sell);
    }
    // The 40 is the digcost attribute of the fixture's table; it belongs to the table and not to a
    // kind.
    EXPECT_EQ(table.getCostFotDig(), 40u);
    EXPECT_TRUE(table.isExist("gun"));
    EXPECT_FALSE(table.isExist("cannon"));
    EXPECT_EQ(table.get_desc("cannon", 1), "");
}

TEST_F(TowerTest, BuildingUpgradingAndSellingMoveTheMoney) {
    struct Step {
        const char* what;
        int startMoney;
        int money;       // after the step
        unsigned level;  // of the tower on the place afterwards, 0: none
    };
    // Each row starts from a fresh battle with that money and builds, then upgrades, then sells.
    const Step rows[] = {
        {"build", 300, 200, 1},
        {"build with the exact price", 100, 0, 1},
        {"broke: nothing built", 99, 99, 0},
    };
    for (const Step& row : rows) {
        SCOPED_TRACE(row.what);
        // Empties the place the row before built on. The first row finds no tower there, so the
        // call also has to cope with an empty pointer.
        board->removeTower(board->getTowerInLocation({200, 300}), false);
        // The money is set after the removal, so nothing the removal does to the sum can reach
        // this row's result.
        ScoreCounter::shared().setMoney(ScoreCounter::Gears, row.startMoney, false);
        const Unit::Pointer tower = board->createTower("gun", spot(0) ? spot(0) : nullptr, true);
        EXPECT_EQ(money(), row.money);
        EXPECT_EQ(tower ? tower->getLevel() : 0u, row.level);
    }
    // Build (100), upgrade to level 2 (150) and sell there (0.6 x 150).
    ScoreCounter::shared().setMoney(ScoreCounter::Gears, 400, false);
    Unit::Pointer tower = board->createTower("gun", spot(0), true);
    ASSERT_TRUE(tower);
    // Taken after the build, so the difference checked below holds just the upgrade and the sale.
    const int spentBefore = board->getFinishParams().towersSpent;
    // An upgrade hands back the tower that now stands on the place, so the variable is replaced
    // and the old pointer is not used again.
    tower = board->upgradeTower(tower, false, true);
    ASSERT_TRUE(tower);
    EXPECT_EQ(tower->getLevel(), 2u);
    // 400 - 100 for the build - 150 for the upgrade leaves 150.
    EXPECT_EQ(money(), 150);
    EXPECT_TRUE(board->removeTower(tower, true));
    // The sale adds 90, the share of the level 2 price alone; the 100 paid for level 1 does not
    // count towards it.
    EXPECT_EQ(money(), 240);
    // The counter is a net sum: a sale takes back what it paid out, so it ends 60 higher here.
    EXPECT_EQ(board->getFinishParams().towersSpent, spentBefore + 150 - 90);
    EXPECT_FALSE(board->getTowerInLocation({200, 300}));
    // Broke for the upgrade: nothing happens.
    tower = board->createTower("gun", {200, 300}, true);
    // One gear short of the 150 that level 2 costs.
    ScoreCounter::shared().setMoney(ScoreCounter::Gears, 149, false);
    EXPECT_FALSE(board->upgradeTower(tower, false, true));
    EXPECT_EQ(money(), 149);
    // The same object must still stand there, not a rebuilt one of level 1.
    EXPECT_EQ(board->getTowerInLocation({200, 300}), tower);
}

TEST_F(TowerTest, BuildingReportsAndSoundsOnlyWhatWasDone) {
    // Starts from an empty journal, so the emptiness check below sees just what the refused build
    // wrote.
    reports.lines.clear();
    ScoreCounter::shared().setMoney(ScoreCounter::Gears, 50, false);
    EXPECT_FALSE(board->createTower("gun", spot(0), true));
    EXPECT_TRUE(played(sx::kSoundGameTowerBuyCancel));
    EXPECT_TRUE(reports.lines.empty());

    ScoreCounter::shared().setMoney(ScoreCounter::Gears, 300, false);
    const Unit::Pointer tower = board->createTower("gun", spot(0), true);
    ASSERT_TRUE(tower);
    EXPECT_TRUE(played(sx::kSoundGameTowerBuy));
    EXPECT_EQ(reports.count("spend_gold 100"), 1u);
    EXPECT_EQ(reports.count("build_tower 1"), 1u);
    EXPECT_TRUE(reports.has("analytics TurretAtPlace level=1 mode=1 tower=gun"));
    // The description from writeGun gives no health, so 100 is what a tower has without one.
    EXPECT_EQ(tower->getCurrentHealth(), 100);
    EXPECT_EQ(tower->getPosition(), eng::Vec2(200, 300));
    EXPECT_EQ(tower->getType(), kUnitTower);
    EXPECT_FALSE(spot(0));  // the place left the field

    reports.lines.clear();
    // Enough for both upgrades, 150 + 200, so the refusal at the end cannot come from the money.
    ScoreCounter::shared().setMoney(ScoreCounter::Gears, 1000, false);
    const Unit::Pointer next = board->upgradeTower(tower, false, true);
    ASSERT_TRUE(next);
    // Both reports name the level the tower leaves, not the one it reaches: going from 1 to 2 is
    // reported as gun1 and level=1.
    EXPECT_EQ(reports.count("tower_upgrade_gun1 1"), 1u);
    EXPECT_FALSE(reports.has("upgrade_towermax"));
    EXPECT_TRUE(reports.has("analytics TurretUpgrade level=1"));
    const Unit::Pointer last = board->upgradeTower(next, false, true);
    ASSERT_TRUE(last);
    // The extra line comes with the step that reaches level 3, the last one; the step to level 2
    // must not write it.
    EXPECT_EQ(reports.count("upgrade_towermax 1"), 1u);
    EXPECT_FALSE(board->upgradeTower(last, false, true));  // past the last level

    reports.lines.clear();
    board->removeTower(last, true);
    // 0.6 x 200, the price of level 3.
    EXPECT_EQ(reports.count("collect_gold 120"), 1u);
    EXPECT_EQ(reports.count("sell_tower 1"), 1u);
    EXPECT_TRUE(reports.has("analytics TurretSell"));
}

// A price is taken only for a tower that was made; an upgrade that fails keeps the old tower.
TEST_F(TowerTest, AFailedBuildOrUpgradeCostsNothingAndKeepsTheTower) {
    // The ghost has a price the player can pay but no unit file, so the build can fail on the
    // description alone.
    writeTable(R"(<towers><tower name="gun"><cost value="100,150,200"/></tower>
                          <tower name="ghost"><cost value="50"/></tower></towers>)");
    EXPECT_FALSE(board->createTower("ghost", spot(0), true));  // no description
    EXPECT_EQ(money(), 300);
    // The place is still on the field, so the player can build on it after the failure.
    EXPECT_TRUE(spot(0));

    // Level 2 keeps its price of 150 in the table and 200 gears remain after the build, so the
    // missing file is the one thing that stops the upgrade. The purge keeps a cached copy of the
    // file from being used in its place.
    std::filesystem::remove(levelsDir + "/ini/units/gun2.xml");
    eng::FileUtils::getInstance()->purgeCachedEntries();
    const Unit::Pointer tower = board->createTower("gun", spot(0), true);
    ASSERT_TRUE(tower);
    EXPECT_FALSE(board->upgradeTower(tower, false, true));
    // 300 - 100 for the build; the failed upgrade took nothing.
    EXPECT_EQ(money(), 200);
    const auto& units = board->getUnits();
    // The tower must stay in the board's unit list as well as on its place, because the two are
    // looked up separately.
    EXPECT_NE(std::find(units.begin(), units.end(), tower), units.end());
    EXPECT_EQ(board->getTowerInLocation({200, 300}), tower);
}

TEST_F(TowerTest, UpgradesFollowTheLaboratoryAndMoveTheTowerToTheEndKeepingItsId) {
    // Lowers the laboratory level below the three levels of the description, so that the two
    // limits can be told apart.
    UserData::shared().tower_upgradeLevel("gun", 2);
    const Unit::Pointer first = board->createTower("gun", spot(0), false);
    const Unit::Pointer other = board->createTower("gun", spot(1), false);
    ASSERT_TRUE(first && other);
    // This limit follows the laboratory and gives 2, while getMaxLevel below gives the 3 of the
    // description.
    EXPECT_EQ(first->getMaxLevelForLevel(), 2u);
    const Unit::Pointer second = board->upgradeTower(first, false, false);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getId(), first->getId());
    // The upgraded tower is appended and the old one taken out, so the order goes from first,
    // other to other, second. Code that keeps positions in this list must not expect them to
    // survive an upgrade.
    EXPECT_EQ(board->getUnits().back(), second);
    EXPECT_EQ(board->getUnits().front(), other);
    EXPECT_FALSE(board->upgradeTower(second, false, false));               // level 2 of 3, laboratory 2
    const Unit::Pointer third = board->upgradeTower(second, true, false);  // the online board may
    ASSERT_TRUE(third);
    EXPECT_EQ(third->getLevel(), 3u);
    EXPECT_EQ(third->getMaxLevel(), 3u);
    // The place index is handed on through both upgrades, although the unit object changed twice.
    EXPECT_EQ(board->getTowerPlaceIndex(third.ptr()), 0);
}

// The tutorial and the online bot name places by index: a sold tower's place keeps its index and
// no index is used twice.
TEST_F(TowerTest, PlaceIndexesNeverRepeatAndASoldTowersPlaceKeepsItsIndex) {
    const Unit::Pointer a = board->createTower("gun", spot(1), false);
    ASSERT_TRUE(a);
    board->removeTower(a, true);
    ASSERT_TRUE(spot(1));
    // The name is built from the index, so the place that comes back after the sale must be number
    // 1 again and active, ready for a new tower.
    EXPECT_EQ(spot(1)->getName(), "towerplace1");
    EXPECT_TRUE(spot(1)->getActive());
    const Unit::Pointer b = board->createTower("gun", spot(0), false);
    board->removeTower(b, false);
    // Inserting a name a second time fails, which shows a repeated index at once. The final size
    // of 3 shows that both places came back, one after a sale and one after a plain removal.
    std::set<std::string> names;
    for (const auto& p : field->getTowerPlaces())
        EXPECT_TRUE(names.insert(p->getName()).second) << p->getName();
    EXPECT_EQ(names.size(), 3u);
}

TEST_F(TowerTest, DiggingIsCheckedAgainstTheMoney) {
    // The third place of the level has no active attribute and so starts inactive.
    TowerPlace* inactive = spot(2);
    ASSERT_TRUE(inactive);
    EXPECT_FALSE(inactive->getActive());
    EXPECT_FALSE(board->createTower("gun", inactive, true));  // dug out first
    // One gear below the dig cost of 40; the refusal must leave both the place and the money as
    // they were.
    ScoreCounter::shared().setMoney(ScoreCounter::Gears, 39, false);
    EXPECT_FALSE(board->activateTowerPlace(inactive));
    EXPECT_FALSE(inactive->getActive());
    EXPECT_EQ(money(), 39);
    EXPECT_TRUE(played(sx::kSoundGameTowerBuyCancel));
    ScoreCounter::shared().setMoney(ScoreCounter::Gears, 40, false);
    EXPECT_TRUE(board->activateTowerPlace(inactive));
    EXPECT_TRUE(inactive->getActive());
    EXPECT_EQ(money(), 0);
    EXPECT_TRUE(played(sx::kSoundGameTowerPlaceActivate));
    EXPECT_FALSE(board->activateTowerPlace(inactive));  // active already
    // Exactly the price of level 1, to show that a dug-out place takes a tower like any other.
    ScoreCounter::shared().setMoney(ScoreCounter::Gears, 100, false);
    EXPECT_TRUE(board->createTower("gun", inactive, true));
}

TEST_F(TowerTest, APlaceStoresTheActiveFlagItIsGivenAndAnswersClicksInItsEllipse) {
    TowerPlace* p = spot(0);
    p->setActive(false);
    EXPECT_FALSE(p->getActive());
    p->setActive(true);
    EXPECT_TRUE(p->getActive());
    // The place stands at 200, 300. A click 40 to the side hits, one 51 away vertically misses.
    EXPECT_TRUE(p->checkClick({240, 300}));
    EXPECT_FALSE(p->checkClick({200, 351}));
    EXPECT_TRUE(board->isTowerPlace({210, 310}));
    EXPECT_FALSE(board->isTowerPlace({300, 600}));
    // There is no place at that point, so no tower may be made.
    EXPECT_FALSE(board->createTower("gun", eng::Vec2(300, 600), false));
    // The call without a place or point builds on the selected place, here the second one at 400,
    // 300.
    field->selectTowerPlace(spot(1));
    EXPECT_EQ(board->createTower("gun", false)->getPosition(), eng::Vec2(400, 300));
}

TEST_F(TowerTest, PlayableKindsAreTheDefaultSetUnlessThePlayerChoseAndLockedKindsStayOut) {
    for (const char* kind : {"gun", "ray", "mortar"})
        for (int level = 1; level <= 1; ++level) writeGun(kind, level, 1);
    // default_playable empty: every kind is default playable, and that many may play.
    writeTable(R"(<towers><tower name="gun"/><tower name="ray"/><tower name="mortar"/><tower/></towers>)");
    // The table is reloaded in place by writeTable, so this reference stays good across the second
    // table below.
    sxTowersInfo& table = sxTowersInfo::shared();
    // The fourth tower element has no name and is not counted.
    EXPECT_EQ(table.get_playable_count_max(), 3u);
    EXPECT_EQ(table.get_playable_count(), 3u);
    // The kinds come back sorted by name, not in the order of the file.
    EXPECT_EQ(table.kinds(), (std::vector<std::string>{"gun", "mortar", "ray"}));

    writeTable(
        R"(<towers default_playable="gun,ray"><tower name="gun"/><tower name="ray"/><tower name="mortar"/></towers>)");
    // The number of names in default_playable is also the limit on how many kinds may play.
    EXPECT_EQ(table.get_playable_count_max(), 2u);
    EXPECT_TRUE(table.get_playable("gun", false));
    EXPECT_FALSE(table.get_playable("mortar", false));
    EXPECT_FALSE(table.get_playable("cannon", false));
    // Laboratory level 0 means locked. The call with a number stores the level, the call without
    // one reads it.
    UserData::shared().tower_upgradeLevel("mortar", 0);
    EXPECT_FALSE(table.set_playable("mortar", true));  // locked
    UserData::shared().tower_upgradeLevel("mortar", 1);
    EXPECT_FALSE(table.set_playable("mortar", true));  // two play already
    // Taking ray out frees one of the two places, which mortar then gets.
    EXPECT_TRUE(table.set_playable("ray", false));
    EXPECT_TRUE(table.set_playable("mortar", true));
    // Positions count from 0 over the playing kinds: gun, then mortar.
    EXPECT_EQ(table.get_playable_tower_name(1), "mortar");
    EXPECT_FALSE(table.get_playable("ray", true));  // the stored choice
    // The choice must outlive a reload, which would otherwise bring back gun and ray from the
    // file.
    table.load();
    EXPECT_TRUE(table.get_playable("mortar", false));
}

TEST_F(TowerTest, AKindUnlocksAtItsMinimumLevelAndKeepsAHigherLaboratoryLevel) {
    writeGun("ray", 1, 1);
    writeTable(
        R"(<towers><tower name="gun"><minlevel value="3"/></tower><tower name="ray"><minlevel value="3"/></tower></towers>)");
    UserData::shared().tower_upgradeLevel("gun", 0);
    UserData::shared().tower_upgradeLevel("ray", 4);
    // One level short of the minimum of 3, so gun stays locked.
    UserData::shared().level_setCountPassed(2);
    sxTowersInfo::shared().checkAvailabledTowers();
    EXPECT_EQ(UserData::shared().tower_upgradeLevel("gun"), 0);
    // Reaching the minimum exactly is enough. The unlock raises gun from 0 to 1 but must not pull
    // ray down from 4.
    UserData::shared().level_setCountPassed(3);
    sxTowersInfo::shared().checkAvailabledTowers();
    EXPECT_EQ(UserData::shared().tower_upgradeLevel("gun"), 1);
    EXPECT_EQ(UserData::shared().tower_upgradeLevel("ray"), 4);
}

// Statistics scale from 1 to the maximum; a level whose numbers make no statistic shows the
// minimum instead of dividing by zero.
TEST_F(TowerTest, StatisticsScaleToTheStrongestAndALevelThatCannotBeComputedShowsTheMinimum) {
    // The rate of fire is the charge volume divided by the charging time. Level 1 of dud has
    // volume 0 and no charging time, while level 2 takes the default machine: 1 / 0.5 = 2 shots a
    // second.
    writeGun("dud", 1, 2, "<state_readyfire charge_volume=\"0\"/>");
    writeGun("dud", 2, 2);
    writeTable(
        R"(<towers><tower name="gun"><cost value="1,2,3"/></tower><tower name="dud"><cost value="1,2"/></tower></towers>)");
    const sxTowersInfo& table = sxTowersInfo::shared();
    // Damage is 10 times the level, so gun at level 3 has the highest in this table, 30, and takes
    // the top of the scale, 10.
    EXPECT_EQ(table.get_dmg("gun", 3), 10);  // the strongest shows the maximum
    // Level 0 is no level and answers 0, which lies below the scale's minimum of 1.
    EXPECT_EQ(table.get_dmg("gun", 0), 0);
    EXPECT_EQ(table.get_spd("dud", 1), 1);   // speed 1 / 0: skipped
    EXPECT_EQ(table.get_spd("dud", 2), 10);  // 2 shots a second, as fast as any
    // The radius comes back in the description's own units: 100 + 10 x 3 = 130.
    EXPECT_NEAR(table.radiusInPixels("gun", 3), 130, 0.01);
    EXPECT_EQ(table.get_levels("dud"), 2u);

    // A maximum of 1 would leave a scale from 1 to 1 with no width to divide by. The table answers
    // 10 instead, and the radius stays a finite number.
    Config::shared().loadFromText("<config><towerparameter_maxvalue>1</towerparameter_maxvalue></config>");
    sxTowersInfo::shared().load();
    EXPECT_EQ(table.getMaxValue(), 10);
    EXPECT_TRUE(std::isfinite(table.radiusInPixels("gun", 2)));
}

}  // namespace

namespace {

// The shipped table and descriptions: every kind, at every level, builds from its description,
// names its kind and hurts a creep of a layer it may hit within its reach.
class ShippedTowersTest : public gametest::BattleTest {};

TEST_F(ShippedTowersTest, EveryKindAtEveryLevelBuildsAndHurtsACreepInReach) {
    sxTowersInfo::shared().load();
    const std::vector<std::string> kinds = sxTowersInfo::shared().kinds();
    // Without this an empty table would run no round of the loop and the test would pass.
    ASSERT_GE(kinds.size(), 4u);
    loadBattle();
    for (const std::string& kind : kinds) {
        for (unsigned level = 1; level <= sxTowersInfo::shared().get_levels(kind); ++level) {
            SCOPED_TRACE(kind + std::to_string(level));
            // Starts over for each tower, so units of the round before can neither shoot nor be
            // hit.
            board->clear();
            loadBattle();
            // The tower is built without a place and is not on the board until addUnit below,
            // which leaves time to position it.
            const Unit::Pointer tower = board->buildTower(kind, level, nullptr);
            ASSERT_TRUE(tower);
            EXPECT_EQ(tower->getName(), kind);
            EXPECT_EQ(tower->getMaxLevel(), sxTowersInfo::shared().get_levels(kind));
            // A tower that cannot hit the earth layer gets a flyer; one that can hit both layers
            // is tried on the tank.
            const bool sky = (tower->getAllowTargets() & kUnitLayerEarth) == 0;
            const Unit::Pointer creep =
                board->createCreep(sky ? "creep_flyer" : "creep_tank", kRouteMain, sky ? 1 : 0);
            ASSERT_TRUE(creep);
            // In both cases the creep stands 100 from the tower, which is placed below.
            creep->getMover().setLocation({500, sky ? 600.f : 400.f});
            // The default speed is zeroed too, so the creep stays put even if something restores
            // its speed from the default.
            creep->getMover().setVelocity(0);
            creep->getMover().setDefaultVelocity(0);
            tower->getMover().setLocation({500, sky ? 500.f : 300.f});
            board->addUnit(tower);
            // Three seconds at sixty steps a second, time for a slow tower to charge and for its
            // shot to land.
            steps(180);
            // Losing some health is enough; the creep need not die.
            EXPECT_LT(creep->getCurrentHealth(), creep->getHealth());
        }
    }
}

}  // namespace
