/*
 * Checks which units an attacker may hit, which it chooses and which a sector attack harms. Units
 * are made from one bare unit file and given their type, layer, radius and limits by the tests,
 * then the board is asked directly or told to refresh its targets. Distances are measured with the
 * vertical part doubled, as isometricValue is 2 here, so a radius covers a flat ellipse. The last
 * test fills random boards and compares the refreshed targets with those of a plain scan.
 */
#include <random>

#include "BattleTest.h"

namespace {

class TargetingTest : public gametest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Config::shared().loadFromText("<config><isometricValue>2</isometricValue></config>");
        writeUnit("thing", R"(<thing health="10"/>)");
        loadBattle();  // a 1024x768 field
    }
    // The type and layer are set after the unit has been placed, replacing whatever the bare unit
    // file gave it.
    Unit::Pointer make(UnitType type, const eng::Vec2& at, int layer = kUnitLayerEarth) {
        Unit::Pointer u = place("thing", at);
        u->setType(type);
        u->setUnitLayer(layer);
        return u;
    }
};

TEST_F(TargetingTest, AvailabilityTakesHealthStateLayerAreaTypeAndTheRadiusEllipse) {
    struct Case {
        const char* what;
        UnitType attackerType;
        // A mask of layers, 1 for earth and 2 for sky. A target in the sky (2) is refused by mask
        // 1 and accepted by mask 3, since 2 & 3 is not zero.
        int allow;
        UnitType targetType;
        eng::Vec2 at;
        int layer;
        bool enter;
        float health;
        bool available;
    };
    // The attacker stands at (500, 400) with radius 100; isometricValue 2.
    const Case cases[] = {
        {"a creep beside", kUnitTower, 7, kUnitCreep, {590, 400}, 1, false, 10, true},
        {"60 above: dy counts 120", kUnitTower, 7, kUnitCreep, {500, 460}, 1, false, 10, false},
        {"40 above: dy counts 80", kUnitTower, 7, kUnitCreep, {500, 440}, 1, false, 10, true},
        {"on the ellipse's edge", kUnitTower, 7, kUnitCreep, {500, 450}, 1, false, 10, true},
        {"x 29, near the edge", kUnitTower, 7, kUnitCreep, {29, 400}, 1, false, 10, false},
        {"y beyond height - 30", kUnitTower, 7, kUnitCreep, {500, 739}, 1, false, 10, false},
        {"dead", kUnitTower, 7, kUnitCreep, {550, 400}, 1, false, 0, false},
        {"still entering", kUnitTower, 7, kUnitCreep, {550, 400}, 1, true, 10, false},
        {"sky, earth-only attacker", kUnitTower, 1, kUnitCreep, {550, 400}, 2, false, 10, false},
        {"sky, earth and sky attacker", kUnitTower, 3, kUnitCreep, {550, 400}, 2, false, 10, true},
        {"a tower for a tower", kUnitTower, 7, kUnitTower, {550, 400}, 1, false, 10, false},
        {"a hero for a tower", kUnitTower, 7, kUnitHero, {550, 400}, 1, false, 10, false},
        {"a landing troop for a creep", kUnitCreep, 7, kUnitDesant, {550, 400}, 1, false, 10, true},
        {"a hero for a creep", kUnitCreep, 7, kUnitHero, {550, 400}, 1, false, 10, true},
        {"a creep for a creep", kUnitCreep, 7, kUnitCreep, {550, 400}, 1, false, 10, false},
        {"an unstoppable for a creep", kUnitCreep, 7, kUnitUnstoppable, {550, 400}, 1, false, 10, false},
        {"a creep for a hero", kUnitHero, 7, kUnitCreep, {550, 400}, 1, false, 10, true},
        {"other for other", kUnitOther, 7, kUnitOther, {550, 400}, 1, false, 10, true},
        {"a creep for other", kUnitOther, 7, kUnitCreep, {550, 400}, 1, false, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit::Pointer attacker = make(c.attackerType, {500, 400});
        attacker->setRadius(100);
        attacker->setAllowTargets(c.allow);
        Unit::Pointer target = make(c.targetType, c.at, c.layer);
        target->setCurrentHealth(c.health);
        if (c.enter) target->start(MachineUnit::kStateEnter);
        EXPECT_EQ(board->checkAvailableTarget(target.ptr(), attacker.ptr()), c.available);
        // The row of other for other shows why this is asked separately: there the types match, so
        // only a check for the unit itself can refuse it.
        EXPECT_FALSE(board->checkAvailableTarget(attacker.ptr(), attacker.ptr()));
        // Attacker and target of this case would otherwise stay on the board for the next one.
        board->clear();
        loadBattle();
    }
}

TEST_F(TargetingTest, UnitsByRadiusUseTheEllipseWhateverTheirKind) {
    Unit::Pointer side = make(kUnitTower, {590, 400});
    Unit::Pointer above = make(kUnitCreep, {500, 460});  // dy counts 120
    Unit::Pointer near = make(kUnitHero, {500, 440});
    GameBoard::Units found;
    board->getTargetsByRadius(found, {500, 400}, 100);
    // No attacker is involved, so a tower and a hero are found alike. The vectors are compared
    // whole, which also fixes the order: the order in which the units joined.
    EXPECT_EQ(found, (GameBoard::Units{side, near}));
}

TEST_F(TargetingTest, ATargetOnceTakenStaysFirstAndTheEarliestJoinedFillsUp) {
    Unit::Pointer tower = make(kUnitTower, {500, 400});
    tower->setRadius(300);
    tower->setMaxTargets(2);
    Unit::Pointer a = make(kUnitCreep, {700, 400});
    Unit::Pointer b = make(kUnitCreep, {520, 400});  // nearer, joined later
    Unit::Pointer x = make(kUnitCreep, {650, 400});
    // Gives the tower a target before the board chooses, in place of one it has held since an
    // earlier refresh.
    tower->capture_targets({x});
    board->refreshTargetsForTowers();
    ASSERT_EQ(tower->targets().size(), 2u);
    EXPECT_EQ(tower->targets()[0], x);
    // There is one free slot. It goes to the unit 200 away that joined first, not to the one 20
    // away that joined after it.
    EXPECT_EQ(tower->targets()[1], a);
    // The move puts it 450 away in x alone, beyond the radius of 300. Its slot is freed, a moves
    // up to first place and b fills the second.
    x->getMover().setLocation({50, 100});  // out of range
    board->refreshTargetsForTowers();
    ASSERT_EQ(tower->targets().size(), 2u);
    EXPECT_EQ(tower->targets()[0], a);
    EXPECT_EQ(tower->targets()[1], b);
}

TEST_F(TargetingTest, SectorsCompareFacingAndDirectionWithoutWrappingAround) {
    struct Case {
        int facing;    // the attacker's announced direction
        eng::Vec2 to;  // from the attacker
        float sector;
        bool hit;
    };
    // The angle is the largest difference allowed to either side, not the full width: 26.6 degrees
    // passes with 30, and a difference of exactly 10 passes with 10. Differences are not taken
    // around the circle, so 350 and 9.6 are 340 apart and miss.
    const Case cases[] = {
        {0, {100, 0}, 30, true},      {0, {100, -50}, 30, true},  // 26.6 degrees clockwise
        {0, {100, -100}, 30, false},                              // 45
        {90, {0, -100}, 10, true},                                // clockwise: y down is 90
        {350, {100, -17}, 30, false},                             // 350 against 9.6: 340 apart
        {10, {100, 0}, 10, true},     {-1, {100, 0}, 30, false},  // no direction counts as 359
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << ", to " << c.to.x << "," << c.to.y);
        Unit::Pointer attacker = make(kUnitTower, {500, 400});
        attacker->setDamageBySector(true);
        attacker->setDamageBySectorAngle(c.sector);
        // The allowed and current angles must be set before setLocation, which announces the
        // direction. A facing of -1 skips that call, so no direction is announced; the 0 passed in
        // its place avoids turning -1 into a huge unsigned number.
        attacker->getMover().setAllowAngles({static_cast<unsigned>(c.facing < 0 ? 0 : c.facing)});
        attacker->getMover().setCurrentAngle(static_cast<unsigned>(c.facing < 0 ? 0 : c.facing));
        if (c.facing >= 0) attacker->getMover().setLocation({500, 400});  // announces the angle
        Unit::Pointer target = make(kUnitCreep, eng::Vec2(500, 400) + c.to);
        EXPECT_EQ(attacker->getDirection(), c.facing);
        EXPECT_EQ(board->checkTargetBySector(target.ptr(), attacker.ptr()), c.hit);
        board->clear();
        loadBattle();
    }
}

TEST_F(TargetingTest, SectorDamageHitsEveryLivingUnitInTheSectorOnce) {
    Unit::Pointer tower = make(kUnitTower, {500, 400});
    tower->setRadius(200);
    tower->setDamageBySector(true);
    tower->setDamageBySectorAngle(45);
    tower->getEffect().damage = 4;
    tower->getMover().setAllowAngles({0});
    tower->getMover().setLocation({500, 400});
    Unit::Pointer inside = make(kUnitCreep, {600, 400});
    Unit::Pointer behind = make(kUnitCreep, {400, 400});
    Unit::Pointer sky = make(kUnitCreep, {600, 410}, kUnitLayerSky);
    Unit::Pointer dead = make(kUnitCreep, {620, 400});
    dead->setCurrentHealth(0);
    tower->setAllowTargets(kUnitLayerEarth);
    // The target handed over stands behind the tower, 180 degrees from its facing, and keeps its
    // 10 health. The creep in front loses 4 although it was not named.
    tower->applyDamageToTarget(behind.ptr());  // by sector: the target itself is not hit alone
    EXPECT_FLOAT_EQ(inside->getCurrentHealth(), 6);
    EXPECT_FLOAT_EQ(behind->getCurrentHealth(), 10);
    EXPECT_FLOAT_EQ(sky->getCurrentHealth(), 10);
    // Stays at 0 and does not drop to -4, so the dead are passed over.
    EXPECT_FLOAT_EQ(dead->getCurrentHealth(), 0);
    EXPECT_EQ(field->countJournal("effect"), 1u);
}

// The grid-backed choice gives what the plain walk of the units vector gives, on random boards.
TEST_F(TargetingTest, ChoiceAgreesWithTheWalkOfEveryUnitOnRandomBoards) {
    // The fixed seed repeats the same boards on every run of one build. Another compiler or
    // standard library may draw others, since the distributions and the order in which arguments
    // are evaluated are not fixed by the language.
    std::mt19937 random(20261224);
    const UnitType types[] = {kUnitCreep,  kUnitCreep, kUnitCreep, kUnitTower,
                              kUnitDesant, kUnitHero,  kUnitOther};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // The ranges reach past the 1024x768 field on each side, so some units stand outside it.
        // The boards grow from 20 units in the first round to 215 in the last.
        std::uniform_real_distribution<float> x(-50, 1100), y(-50, 820), radius(0, 260), unit(0, 1);
        const int count = 20 + round * 5;
        std::vector<Unit::Pointer> units;
        for (int i = 0; i < count; ++i) {
            Unit::Pointer u = make(types[random() % 7], {x(random), y(random)}, 1 << (random() % 3));
            u->setRadius(radius(random));
            u->setAllowTargets(1 + static_cast<int>(random() % 7));
            u->setMaxTargets(static_cast<int>(random() % 4));
            if (unit(random) < 0.1f) u->setCurrentHealth(0);
            if (unit(random) < 0.05f) u->start(MachineUnit::kStateEnter);
            units.push_back(u);
        }
        // A second pass, because held targets are drawn from the complete list. They may be dead,
        // out of range or repeated, which the choice has to cope with.
        for (const Unit::Pointer& u : units) {  // some hold targets already, available or not
            Unit::Targets held;
            for (int k = 0; k < u->getMaxTargets() && unit(random) < 0.5f; ++k)
                held.push_back(units[random() % units.size()]);
            // A draw that contains the unit itself is dropped, so no unit starts out holding
            // itself.
            if (std::find(held.begin(), held.end(), u) == held.end()) u->capture_targets(held);
        }
        std::vector<GameBoard::Units> expected;
        // The scan has to finish for all units before the refresh, because the choice depends on
        // the targets held now and the refresh replaces them.
        for (const Unit::Pointer& u : units) expected.push_back(board->chooseTargetsByScan(u.ptr()));
        board->refreshTargetsForTowers();
        for (size_t i = 0; i < units.size(); ++i)
            ASSERT_EQ(units[i]->targets(), expected[i]) << "unit " << units[i]->getId();
        board->clear();
        loadBattle();
    }
}

}  // namespace
