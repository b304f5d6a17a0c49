/*
 * A unit described by a small state machine is stepped by hand, and the tests check when it
 * shoots, reloads, loses its target or changes state. The fixture writes the description to a
 * file, creates the shooter and its target from it, and advances the unit together with a clock of
 * its own. The shooter notes that clock and the charge index at every shot, so timing is compared
 * as plain lists of numbers.
 */
#include <cmath>

#include "BattleTest.h"

namespace {

// A unit that notes when it shoots, on the battle's clock.
class Shooter : public Unit {
public:
    std::vector<float> shots;
    std::vector<unsigned> indexes;
    float clock = 0;

protected:
    // The clock moves only after the update that led here has returned, so a shot is stamped with
    // the start of its step and the first one reads 0.
    void on_shoot(unsigned index) override {
        shots.push_back(clock);
        indexes.push_back(index);
    }
};

class MachineUnitTest : public gametest::BattleTest {
protected:
    // A tower in "readyfire" with a target, charging between charges.
    sx::IntrusivePtr<Shooter> shooter(int volume, float delay, float charging) {
        // With a target the unit goes from sleep to readyfire; spent charges lead to charging and
        // back, and a lost target leads to sleep.
        writeUnit("gun",
                  "<gun><machine_unit><transitions><sleep seetarget=\"readyfire\"/>"
                  "<readyfire charge=\"charging\"/><readyfire notarget=\"sleep\"/>"
                  "<charging ready=\"readyfire\"/></transitions><params><state_readyfire charge_volume=\"" +
                      std::to_string(volume) + "\" delay=\"" + std::to_string(delay) +
                      "\"/><state_charging duration=\"" + std::to_string(charging) +
                      "\"/></params></machine_unit></gun>");
        auto unit = eng::createWithInit<Shooter>(nullptr, std::string("ini/units"), std::string("gun.xml"));
        // The fixture holds the target, so it is not released when this helper returns.
        target = Unit::create(nullptr, "ini/units", "gun.xml");
        unit->capture_targets({target});
        return unit;
    }
    void run(Shooter& s, float seconds, float dt) {
        // The step count is rounded, not cut: a quotient such as 4 / 0.01f may land just below 400
        // and would lose a step. The qualified call advances the state machine alone, bypassing
        // overrides of update.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) {
            s.MachineUnit::update(dt);
            s.clock += dt;
        }
    }
    Unit::Pointer target;
};

TEST_F(MachineUnitTest, ChargesShootAtTheirDelayAndReloadAfterTheLast) {
    struct Case {
        int volume;
        float delay, charging;
        std::vector<float> shots;  // within 4 s
        std::vector<unsigned> indexes;
    };
    // Each change of state waits for the next step: a reload cycle is a few steps longer.
    const Case cases[] = {
        {3, 0.5f, 2, {0, 0.5f, 1.0f, 3.5f}, {0, 1, 2, 0}},  // charge asked at 1.5, refilled 2 s later
        {2, 0.25f, 1, {0, 0.25f, 1.5f, 1.75f, 3.0f, 3.25f}, {0, 1, 0, 1, 0, 1}},
        {0, 0.5f, 1, {}, {}},  // a charge of 0 never shoots
    };
    const float dt = 1.f / 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.volume << " shots, delay " << c.delay << ", charging " << c.charging);
        auto s = shooter(c.volume, c.delay, c.charging);
        run(*s, 4, dt);
        // The sizes must agree before the loop below indexes both lists.
        ASSERT_EQ(s->shots.size(), c.shots.size());
        for (size_t i = 0; i < c.shots.size(); ++i)
            EXPECT_NEAR(s->shots[i], c.shots[i], 6 * dt) << "shot " << i;
        EXPECT_EQ(s->indexes, c.indexes);
    }
}

// The second shot would be due at 0.5 s. The target goes at 0.1 s, and a further second brings no
// shot, only the move to sleep.
TEST_F(MachineUnitTest, ATargetLostInReadyFireAsksForNoTargetBeforeShooting) {
    auto s = shooter(3, 0.5f, 2);
    run(*s, 0.1f, 0.01f);
    EXPECT_EQ(s->currentState(), MachineUnit::kStateReadyFire);
    ASSERT_EQ(s->shots.size(), 1u);
    s->capture_targets({});
    run(*s, 1, 0.01f);
    EXPECT_EQ(s->currentState(), MachineUnit::kStateSleep);
    EXPECT_EQ(s->shots.size(), 1u);
}

// Shots at 0 and 0.5 s leave 1 of 3 charges after 0.7 s. The replacement, given the old unit as
// its last argument, takes over that 1 and the running timer instead of starting full.
TEST_F(MachineUnitTest, AnUpgradeKeepsTheTimerAndChargesOfTheUnitItReplaces) {
    auto s = shooter(3, 0.5f, 2);
    run(*s, 0.7f, 0.01f);
    auto upgraded = Unit::create(nullptr, "ini/units", "gun.xml", s.ptr());
    EXPECT_FLOAT_EQ(upgraded->getStateTimer(), s->getStateTimer());
    EXPECT_EQ(upgraded->getChargesLeft(), 1);
}

TEST_F(MachineUnitTest, StateNamesAndDurationsComeFromTheDescription) {
    writeUnit("slow", R"(<slow><machine_unit start_state="enter"><params><state_enter duration="0.25"/>
        <state_cocking duration="0.4"/><state_death duration="1.5"/><state_waittarget duration="3"/>
        <state_relaxation duration="2"/></params><transitions><enter stop="sleep"/></transitions></machine_unit></slow>)");
    Unit::Pointer u = Unit::create(nullptr, "ini/units", "slow.xml");
    EXPECT_EQ(u->currentState(), MachineUnit::kStateEnter);
    EXPECT_FLOAT_EQ(u->getStateTimer(), 0.25f);
    // 15 steps of 1/60 s make exactly the 0.25 s of the enter state.
    for (int i = 0; i < 15; ++i) u->MachineUnit::update(1.f / 60);
    EXPECT_EQ(u->currentState(), MachineUnit::kStateEnter);  // 0.25 s: the stop waits for the next step
    for (int i = 0; i < 2; ++i) u->MachineUnit::update(1.f / 60);
    EXPECT_EQ(u->currentState(), MachineUnit::kStateSleep);
}

}  // namespace
