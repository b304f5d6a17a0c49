/*
 * Checks how one unit's hit on another becomes lost health, burning, slowing and entries in the
 * board's records. The tests place shooters and a target from one description, set numbers
 * directly on their effects, call applyDamage and then read the target and the board. applyDamage
 * settles the direct hit and loads the timed effects onto the target. Those run down only when
 * applyDamageExtended is called with a time step, so a test moves the clock by hand.
 */
#include "BattleTest.h"

namespace {

class DamageTest : public gametest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        writeUnit("dummy", R"(<dummy health="100"/>)");
        loadBattle();
    }
    Unit::Pointer make() { return place("dummy", {500, 400}); }
};

// Armor comes off the raw damage before the two rates multiply what is left. In the last case (10
// - 4) * 1.5 * 2 = 18; taking armor off after the shooter's rate would give (15 - 4) * 2 = 22.
TEST_F(DamageTest, DirectHitsTakeArmorThenTheShieldAndRageRates) {
    struct Case {
        float damage, dealtRate, armor, takenRate;
        float loss;
    };
    const Case cases[] = {
        {10, 1, 0, 1, 10},    {10, 1, 3, 1, 7},
        {10, 1, 12, 1, 0},     // armor above the damage: no direct damage
        {10, 2, 0, 0.5f, 10},  // rage 2 against a shield of 0.5
        {10, 1.5f, 4, 2, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.damage << " x" << c.dealtRate << " vs armor " << c.armor << " x" << c.takenRate);
        // A fresh pair for each case: the target starts at 100 health, and the shooter has no
        // earlier entry in the damage record.
        Unit::Pointer shooter = make(), target = make();
        shooter->getEffect().damage = c.damage;
        shooter->setDamageDealtRate(c.dealtRate);
        target->getEffect().armor = c.armor;
        target->setDamageTakenRate(c.takenRate);
        target->applyDamage(shooter.ptr(), 1);
        EXPECT_FLOAT_EQ(target->getCurrentHealth(), 100 - c.loss);
        // The shooter becomes the current damager even when armor stops the whole hit, as in the
        // case with armor 12.
        EXPECT_EQ(target->getCurrentDamager(), shooter.ptr());
        // Only a hit that did damage is counted as damage dealt.
        EXPECT_EQ(board->getDamageDealt().count(shooter->getId()), c.loss > 0 ? 1u : 0u);
    }
}

TEST_F(DamageTest, ArmorStopsTheHitButNotItsEffects) {
    Unit::Pointer shooter = make(), target = make();
    shooter->getEffect().damage = 10;
    // Rate first, then time: 5 per second for 2 s puts 10 on the target as accumulated damage,
    // with 2 s left to deal it.
    shooter->getEffect().timed[sxEffect::kFire] = {5, 2, 1, 0, 0, 0};
    shooter->getEffect().velocityRate = 0.5f;
    shooter->getEffect().velocityTime = 3;
    target->getEffect().armor = 12;
    target->applyDamage(shooter.ptr(), 1);
    EXPECT_FLOAT_EQ(target->getCurrentHealth(), 100);
    EXPECT_FLOAT_EQ(target->getEffect().timed[sxEffect::kFire].timeLeft, 2);
    EXPECT_FLOAT_EQ(target->getEffect().timed[sxEffect::kFire].accumulated, 10);
    EXPECT_FLOAT_EQ(target->getEffect().computeMoveVelocityRate(), 0.5f);
}

TEST_F(DamageTest, BurningDealsItsRateForItsTimeAndNoMore) {
    struct Case {
        float rate, time, resist, takenRate;
        float total;  // over 2 s
    };
    const Case cases[] = {
        {10, 1, 1, 1, 10},
        {10, 1, 2, 1, 5},     // fire resist 2 halves it
        {10, 1, 1, 0.5f, 5},  // a shield halves damage over time too
        {6, 0.5f, 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << "/s for " << c.time << " s, resist " << c.resist);
        Unit::Pointer shooter = make(), target = make();
        shooter->getEffect().timed[sxEffect::kFire] = {c.rate, c.time, 1, 0, 0, 0};
        target->getEffect().timed[sxEffect::kFire].resist = c.resist;
        target->setDamageTakenRate(c.takenRate);
        target->applyDamage(shooter.ptr(), 1);
        // These steps cover 2 s, longer than the longest burn in the table, so each burn has run
        // out by the end.
        for (int i = 0; i < 120; ++i) target->applyDamageExtended(GameBoard::kStep);
        const float dealt = 100 - target->getCurrentHealth();
        // The frame in which the time runs out deals nothing beyond it: at most the total.
        EXPECT_LE(dealt, c.total + 1e-3f);
        // The last frame may be cut short, so up to one step of burning can be missing: 10 * kStep
        // in the first case. The 1e-3 absorbs float rounding.
        EXPECT_GE(dealt, c.total - c.rate / c.resist * c.takenRate * GameBoard::kStep - 1e-3f);
        EXPECT_FLOAT_EQ(target->getEffect().timed[sxEffect::kFire].accumulated, 0);
    }
}

TEST_F(DamageTest, ASlowDownKeepsItsLowestRateWhileALaterHitRuns) {
    Unit::Pointer frost = make(), chill = make(), target = make();
    frost->getEffect().velocityRate = 0.5f;
    frost->getEffect().velocityTime = 2;
    chill->getEffect().velocityRate = 0.8f;
    chill->getEffect().velocityTime = 1;
    // With a default of 100 the velocity reads as a percentage of full speed.
    target->getMover().setDefaultVelocity(100);
    target->applyDamage(frost.ptr(), 1);
    target->applyDamageExtended(0.5f);
    EXPECT_FLOAT_EQ(target->getMover().getVelocity(), 50);
    target->applyDamageExtended(2.5f);  // 3 s after the first hit
    EXPECT_FLOAT_EQ(target->getMover().getVelocity(), 100);
    target->applyDamage(chill.ptr(), 1);
    target->applyDamageExtended(0.5f);
    // The later hit alone would give 80. The target still keeps the 0.5 of the earlier slow-down,
    // though its time is over, and the new hit's time brings that rate back.
    EXPECT_FLOAT_EQ(target->getMover().getVelocity(), 50);
    // Now 1.1 s after the second hit, past its 1 s, so full speed returns.
    target->applyDamageExtended(0.6f);
    EXPECT_FLOAT_EQ(target->getMover().getVelocity(), 100);
}

TEST_F(DamageTest, ADeadUnitTakesNoMoreHitsAndIsKilledOnce) {
    Unit::Pointer shooter = make(), other = make(), target = make();
    shooter->getEffect().damage = 1;
    other->getEffect().damage = 5;
    // One point of health, so the first hit lands on exactly 0 and the second finds a dead unit.
    target->setCurrentHealth(1);
    target->applyDamage(shooter.ptr(), 1);
    target->applyDamage(other.ptr(), 1);  // the second hit of the same frame
    EXPECT_FLOAT_EQ(target->getCurrentHealth(), 0);
    EXPECT_EQ(target->getCurrentDamager(), shooter.ptr());
    // Stops the test here if there is no kill, because the next line dereferences begin().
    ASSERT_EQ(board->getKills().size(), 1u);
    EXPECT_EQ(board->getKills().begin()->first, shooter->getId());
    EXPECT_EQ(board->getDamageDealt().count(other->getId()), 0u);
}

}  // namespace
