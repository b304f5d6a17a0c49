// Unit skills, the board's ability placement, soldiers, air strikes and the mine, on the test level
// map90 (earth road at y 400 from x 10 to 1010, sky route at y 600, sea route at y 100).
#include <cmath>

#include "BattleTest.h"
#include "game/SkillParams.h"
#include "game/unit/Airbomb.h"
#include "game/unit/UnitActiveSkill.h"
#include "game/unit/UnitDesant.h"
#include "game/unit/UnitSkillCounter.h"
#include "game/unit/UnitSniper.h"

namespace {

using gametest::BattleTest;

// A board that counts what it reports to the other player.
class AbilityBoard : public gametest::RecordingBoard {
public:
    static sx::IntrusivePtr<AbilityBoard> create() { return eng::createWithInit<AbilityBoard>(); }
    // Names in the order they were reported. The board does not empty the list itself, so a test
    // that runs several cases clears it between them.
    std::vector<std::string> used;

protected:
    void online_onSkillWasUsed(Unit* unit, const eng::Vec2&) override { used.push_back(unit->getName()); }
};

// Levels are counted from 0 in the order written, so strike has count 1 at level 0 and count 2 at
// level 1. The tests lean on these numbers: points more than 40 from a road are refused, and the
// soldiers live 2 s.
const char* const kSkills = R"(<skills distance_to_road="40">
  <desant><level count="3" cooldown="20" lifetime="2"/></desant>
  <soldier_one><level count="1" lifetime="2"/></soldier_one>
  <airplane_earth><level/></airplane_earth>
  <strike><level count="1"/><level count="2" lifetime="5"/></strike>
</skills>)";

// A creep that walks the road and stands still when stopped.
const char* const kWalker =
    R"(<walker template="ini/units/creep_base.xml" health="100" velocity="60" radius="20"/>)";

// A soldier: its machine stands, walks and fires at what it holds.
const char* const kSoldier = R"(<soldier unittype="desant" unitlayer="earth" allowtargets="earth" health="50"
    velocity="100" radius="120" maxtargets="2" handradius="30">
  <effects><positive damage="1"/></effects>
  <machine_unit>
    <transitions>
      <sleep move="move"/><sleep seetarget="cocking"/><sleep die="death"/>
      <move stop="stop"/><move die="death"/>
      <stop move="move"/><stop seetarget="cocking"/><stop die="death"/>
      <cocking ready="readyfire"/><cocking notarget="stop"/><cocking move="move"/><cocking die="death"/>
      <readyfire charge="charging"/><readyfire notarget="stop"/><readyfire move="move"/><readyfire die="death"/>
      <charging ready="readyfire"/><charging notarget="stop"/><charging move="move"/><charging die="death"/>
    </transitions>
    <params><state_charging duration="0.5"/><state_death duration="0.1"/></params>
  </machine_unit>
</soldier>)";

// Holds the same board under two pointers: board is the one the inherited helpers work on, and
// abilities gives access to the recorded reports.
class SkillTest : public BattleTest {
protected:
    // The order matters. The board is replaced after the base set-up, so its field and reports
    // have to be attached here, and loadBattle comes last, when the skills and unit files are
    // already on disk.
    void SetUp() override {
        BattleTest::SetUp();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the purge that follows.
        std::ofstream(levelsDir + "/ini/skills.xml") << kSkills;
        eng::FileUtils::getInstance()->purgeCachedEntries();
        abilities = AbilityBoard::create();
        board = abilities;
        board->setField(field.ptr());
        board->setReports(&reports);
        writeUnit("walker", kWalker);
        writeUnit("soldier", kSoldier);
        // Two copies of the soldier under the names that have an entry in skills.xml. Their root
        // element still says soldier, yet the tests find the units as desant and soldier_one, so
        // the name does not come from the root element. Plain soldier has no entry, which the
        // refusal cases use.
        std::ofstream(levelsDir + "/ini/units/desant.xml") << kSoldier;
        std::ofstream(levelsDir + "/ini/units/soldier_one.xml") << kSoldier;
        eng::FileUtils::getInstance()->purgeCachedEntries();
        loadBattle();
    }
    int creepsOnBoard() const {
        int n = 0;
        for (const auto& unit : board->getUnits()) n += unit->getType() == kUnitCreep;
        return n;
    }
    // Looks through the pending units as well as those on the board, so a unit is counted
    // whichever of the two lists holds it at that moment.
    int unitsNamed(const std::string& name) const {
        int n = 0;
        for (const auto& unit : board->getUnits()) n += unit->getName() == name;
        for (const auto& unit : board->getPendingUnits()) n += unit->getName() == name;
        return n;
    }
    // A unit with that skills element, on the board at the point.
    Unit::Pointer withSkills(const std::string& name, const std::string& skills, const eng::Vec2& at,
                             const std::string& base = "ini/units/creep_base.xml") {
        // Velocity 0 keeps the unit at its point, so the distances a test sets up hold while the
        // steps run. Health 100 is the figure that the damage checks start from.
        writeUnit(name, "<" + name + " template=\"" + base + "\" health=\"100\" velocity=\"0\"><skills>" +
                            skills + "</skills></" + name + ">");
        return place(name, at);
    }

    sx::IntrusivePtr<AbilityBoard> abilities;
};

// Needs no fixture, because the parameters are read from text and no board takes part.
TEST(SkillParamsTest, LevelsInOrderWithFallbacksForWhatIsMissing) {
    SkillParams params;
    params.loadFromText(kSkills, "skills.xml");
    EXPECT_FLOAT_EQ(params.distance_to_road, 40);
    struct Case {
        const char* name;
        unsigned level;
        unsigned count;
        float lifetime;
    };
    const Case cases[] = {
        {"desant", 0, 3, 2},         {"strike", 0, 1, 0},
        {"strike", 1, 2, 5},         {"strike", 2, 9, -1},  // past the last level: the caller's own numbers
        {"nobody", 0, 9, -1},                               // no entry
        {"airplane_earth", 0, 1, 0},                        // a level without attributes: count 1, lifetime 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(c.level));
        // The fallbacks 9 and -1 occur nowhere in kSkills, so getting them back proves that no
        // level was found. A level that exists but lacks the attribute gives count 1 or lifetime 0
        // instead, as strike does at level 0 for its lifetime.
        EXPECT_EQ(params.count(c.name, c.level, 9), c.count);
        EXPECT_FLOAT_EQ(params.lifetime(c.name, c.level, -1), c.lifetime);
    }
    EXPECT_FLOAT_EQ(params.cooldown("desant", 0, 0), 20);

    // Text that does not parse must also wipe what the earlier load left: the distance goes from
    // 40 to 0 and the desant entry is gone.
    params.loadFromText("<skills", "broken.xml");
    EXPECT_EQ(params.distance_to_road, 0);
    EXPECT_EQ(params.find("desant"), nullptr);
}

TEST_F(SkillTest, ACounterSwitchesTheShieldAfterItsHitsAndBackAfterItsTime) {
    Unit::Pointer unit = withSkills(
        "shielded", R"(<skillcounter damage="3" timeactive="5" skilltype="shield" skillvalue="0.5"/>)",
        {300, 400});
    Unit::Pointer timeOnly =
        withSkills("timed", R"(<skillcounter time="100" skilltype="rage" skillvalue="2"/>)", {300, 400});
    Unit::Pointer hitter = place("walker", {100, 400});
    // The rate is checked before each hit, so it is still 1 after two hits and changes with the
    // third. Hits are counted, not health lost: damage="3" means three calls, even with 0 as the
    // second argument.
    for (int hit = 1; hit <= 3; ++hit) {
        EXPECT_FLOAT_EQ(unit->getDamageTakenRate(), 1) << "hit " << hit;
        unit->applyDamage(hitter.ptr(), 0);
        timeOnly->applyDamage(hitter.ptr(), 0);
    }
    EXPECT_FLOAT_EQ(unit->getDamageTakenRate(), 0.5f);
    EXPECT_FLOAT_EQ(timeOnly->getDamageDealtRate(), 1);  // hits mean nothing to a time counter
    // Sixty steps make a second, so this is the 5 s of timeactive and two steps to spare.
    steps(5 * 60 + 2);
    EXPECT_FLOAT_EQ(unit->getDamageTakenRate(), 1);
    // The hit counter starts again from 3.
    unit->applyDamage(hitter.ptr(), 0);
    unit->applyDamage(hitter.ptr(), 0);
    EXPECT_FLOAT_EQ(unit->getDamageTakenRate(), 1);
    // The third hit of the new round. Had the earlier hits still counted, the shield would have
    // come back sooner.
    unit->applyDamage(hitter.ptr(), 0);
    EXPECT_FLOAT_EQ(unit->getDamageTakenRate(), 0.5f);
}

TEST_F(SkillTest, AMedicHealsDamagedCreepsUpToItsBudget) {
    struct Case {
        int maxTargets;
        std::string units;
        int healed;
    };
    // Three damaged walkers and one at full health stand around the medic.
    const Case cases[] = {{0, "", 3}, {2, "", 2}, {0, "walker_other", 0}, {1, "walker", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("maxtargets " + std::to_string(c.maxTargets) + " units [" + c.units + "]");
        board->clear();
        loadBattle();
        Unit::Pointer medic =
            withSkills("medic",
                       "<medic radius=\"200\" frequence=\"0.1\" health=\"30\" duration=\"1\" maxtargets=\"" +
                           std::to_string(c.maxTargets) + "\" units=\"" + c.units + "\"/>",
                       {300, 400});
        std::vector<Unit::Pointer> hurt;
        for (int i = 0; i < 3; ++i) {
            // Places the hurt creeps at x 280, 300 and 320, well within the medic's radius of 200.
            hurt.push_back(place("walker", {280.f + 20 * static_cast<float>(i), 400}));
            hurt.back()->setCurrentHealth(50);
        }
        Unit::Pointer whole = place("walker", {300, 410});
        // Ten steps are about 0.17 s, enough for one period of 0.1 s but not for two.
        steps(10);
        int healed = 0;
        // Exactly one heal of 30 on top of 50. The full amount is there long before the duration
        // of 1 s has passed.
        for (const auto& creep : hurt) healed += creep->getCurrentHealth() == 80;
        EXPECT_EQ(healed, c.healed);
        EXPECT_FLOAT_EQ(whole->getCurrentHealth(), 100);
    }
}

TEST_F(SkillTest, SkillUpdatesSkipTheDeadAndAnExecutingSkillHoldsTheUnit) {
    // The counter would switch at its first update; the timed events stand the unit for 1 s.
    Unit::Pointer unit = withSkills("busy", R"(
        <runeventsbytime frequence="0.05" stopunit="yes" stopduration="1"/>
        <skillcounter time="0.5" skilltype="rage" skillvalue="3"/>)",
                                    {300, 400});
    unit->setCurrentHealth(0);
    unit->start(MachineUnit::kStateDeath);
    // A whole second is offered to a dead unit, twice what the counter needs. The rate stays at 1,
    // so the skills were not updated.
    EXPECT_FALSE(board->updateUnitSkills(unit.ptr(), 1));
    EXPECT_FLOAT_EQ(unit->getDamageDealtRate(), 1);

    unit->setCurrentHealth(100);
    unit->start(MachineUnit::kStateStop);
    EXPECT_FALSE(board->updateUnitSkills(unit.ptr(), 0.1f));  // the events begin now
    // The counter has seen 0.1 s so far, and this 0.6 s would take it past 0.5. The return value
    // tells that a skill is holding the unit. The second offered while it was dead has not been
    // counted either, or the rate would have changed already.
    EXPECT_TRUE(board->updateUnitSkills(unit.ptr(), 0.6f));   // they hold the unit...
    EXPECT_FLOAT_EQ(unit->getDamageDealtRate(), 1);           // ...so the counter waits
}

TEST_F(SkillTest, SoldiersArePlacedOnTheRoadOrNotAtAll) {
    struct Case {
        std::string name;
        eng::Vec2 at;
        int made;
    };
    // The road lies at y 400 and the limit is 40, so a point at y 410 passes and one at y 500 does
    // not. A NaN coordinate needs its own case, because comparisons such as greater-than are false
    // for it and a plain distance limit would not catch it.
    const Case cases[] = {
        {"desant", {500, 410}, 3},            // three on a circle of radius/4 around the point
        {"soldier_one", {500, 410}, 1},       // one, on the point itself
        {"desant", {500, 500}, 0},            // 100 from the road
        {"desant", {std::nanf(""), 400}, 0},  // not a number (the other player's point)
        {"../desant", {500, 410}, 0},         // not a unit name
        {"soldier", {500, 410}, 0},           // no entry in the skills file: no lifetime
        {"", {500, 410}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " at " + std::to_string(c.at.x) + "x" + std::to_string(c.at.y));
        board->clear();
        loadBattle();
        abilities->used.clear();
        const Unit::Pointer last = board->createActiveSkillUnit(c.name, c.at, 0, 1);
        // Several soldiers may be made, but one pointer comes back; it is null when nothing was
        // placed.
        EXPECT_EQ(last != nullptr, c.made > 0);
        EXPECT_EQ(unitsNamed(c.name), c.made);
        // One report for each use of the ability, not for each soldier: desant makes three and
        // reports once. A refused use reports nothing.
        EXPECT_EQ(abilities->used.size(), c.made > 0 ? 1u : 0u);
        for (const auto& unit : board->getUnits()) {
            const float away = unit->getPosition().distance(c.at);
            // The 120 is the radius in kSoldier, so the three soldiers stand 30 from the point,
            // while a single one stands on it.
            EXPECT_NEAR(away, c.made == 1 ? 0.f : 120.f / 4, 0.01f);
            // The cast relies on unittype="desant" in the soldier's file. The base position must
            // be the soldier's own place on the circle, not the point that was asked for.
            EXPECT_EQ(static_cast<UnitDesant*>(unit.ptr())->getBasePosition(), unit->getPosition());
        }
    }
}

TEST_F(SkillTest, ASoldierHoldsCreepsAndLetsThemGoWhenItExpires) {
    Unit::Pointer creep = board->createCreep("walker", kRouteMain, 0);
    steps(60);  // about 60 along the road
    Unit::Pointer soldier =
        board->createActiveSkillUnit("soldier_one", {creep->getPosition().x + 40, 400}, 0, 1);
    ASSERT_TRUE(soldier);
    steps(30);
    auto* holder = static_cast<UnitDesant*>(soldier.ptr());
    ASSERT_TRUE(holder->holds(creep.ptr()));
    const float x = creep->getPosition().x;
    steps(30);
    EXPECT_FLOAT_EQ(creep->getPosition().x, x) << "a held creep stands";
    // With the 60 steps before, this makes 150. The lifetime takes 120 and the death state about 6
    // more, so the soldier has left the board by now.
    steps(90);  // the soldier's 2 s are over
    EXPECT_EQ(unitsNamed("soldier_one"), 0);
    const float freed = creep->getPosition().x;
    steps(30);
    EXPECT_GT(creep->getPosition().x, freed) << "the creep walks on";
    // Tells the board that no more creeps are coming, so that the battle can end.
    board->setAllWavesGenerated(true);
    // The road is 1000 long and the creep walks 60 a second, under 17 s in all, so 20 s are
    // enough. A creep that was still held would keep the game from finishing.
    steps(60 * 20);
    EXPECT_TRUE(board->isGameFinished());
}

TEST_F(SkillTest, AirStrikesLandOnTheBoardsClockAndEndWithIt) {
    writeUnit("airplane_earth",
              R"(<airplane_earth unittype="airbomb" unitlayer="earth" allowtargets="earth" radius="80">
  <effects><positive damage="40"/></effects>
  <actions>
    <action name="1_bomb_move" value="DelayTime[0.5]"/>
    <action name="2_bomb_move" value="DelayTime[0.5]"/>
    <action name="3_place" value="DelayTime[1]"/>
  </actions>
</airplane_earth>)");
    writeUnit("airplane_water", R"(<airplane_water unittype="airbomb" unitlayer="sea"/>)");
    // The point is 150 from both the earth and the sea road, beyond the limit of 40, so no strike
    // is made.
    EXPECT_FALSE(board->createAirStrike({500, 250}));  // between the roads
    EXPECT_TRUE(board->getAirbombs().empty());

    Unit::Pointer creep = place("walker", {500, 400});
    creep->start(MachineUnit::kStateStop);
    Unit::Pointer bomb = board->createAirStrike({500, 410});
    ASSERT_TRUE(bomb);
    EXPECT_EQ(bomb->getName(), "airplane_earth");
    EXPECT_EQ(board->findUnit(bomb->getId()), nullptr);  // not one of the board's units
    // The third bomb has no "_bomb_move": it explodes at the first step.
    steps(1);
    // One explosion of 40 takes the creep from 100 to 60. It stands 10 from the point, inside the
    // bomb's radius of 80.
    EXPECT_FLOAT_EQ(creep->getCurrentHealth(), 60);
    steps(30);
    // After 31 steps the two delays of 0.5 s are over, and two more hits of 40 bring the health
    // below zero.
    EXPECT_LE(creep->getCurrentHealth(), 0);
    steps(40);
    // By step 71 the longest action, 1 s, is over too, and the strike has removed itself. The
    // field shook once for each of the three explosions.
    EXPECT_TRUE(board->getAirbombs().empty());
    EXPECT_EQ(field->getShakes().size(), 3u);

    // Left before it lands: the strike ends with the battle and hurts nothing later.
    Unit::Pointer water = board->createAirStrike({500, 110});
    ASSERT_TRUE(water);
    // The road nearest the point chooses the aircraft: y 110 is by the sea route, y 410 was by the
    // earth road.
    EXPECT_EQ(water->getName(), "airplane_water");
    board->clear();
    EXPECT_TRUE(board->getAirbombs().empty());
    // The test's own pointer keeps the unit alive after the clear, so what is checked is that it
    // has let go of the board. The steps that follow run without it.
    EXPECT_EQ(water->getGameBoard(), nullptr);
    steps(120);
}

TEST_F(SkillTest, TheSniperShootsOnlyWhatIsStillThereWhenItFires) {
    struct Case {
        const char* what;
        std::function<void(Unit&)> meanwhile;  // done to the aimed creep while the sniper aims
        float health;                          // the creep's health after the shot's time
    };
    const Case cases[] = {
        {"stays", [](Unit&) {}, 75},
        {"dies", [](Unit& c) { c.setCurrentHealth(0); }, 0},
        {"walks off",
         [](Unit& c) {
             c.getMover().setLocation({1000, 400});
         },
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->clear();
        loadBattle();
        Unit::Pointer sniper =
            withSkills("sniper", R"(<sniper delay="0.1" prepare="0.5" colling="1" radius="150">
            <effects><positive damage="25"/></effects></sniper>)",
                       {300, 400}, "ini/units/tower_base.xml");
        // Nearer to the sniper and placed first, so only its entering state can explain why the
        // other creep is chosen.
        Unit::Pointer entering = place("walker", {310, 400});
        entering->start(MachineUnit::kStateEnter);
        Unit::Pointer creep = place("walker", {320, 400});
        creep->start(MachineUnit::kStateStop);
        // At 0.2 s the delay of 0.1 s is over and the 0.5 s of aiming are still running, so the
        // target is set but nothing has been fired.
        steps(12);
        auto* skill = static_cast<UnitSniper*>(sniper->getSkills().front().ptr());
        ASSERT_EQ(skill->getTarget(), creep.ptr()) << "the entering creep is not aimed at";
        c.meanwhile(*creep);
        // Brings the time to about 0.87 s: past the shot at about 0.6 s, and before the pause of 1
        // s allows another. A creep that stays therefore loses 25 exactly once.
        steps(40);
        EXPECT_FLOAT_EQ(creep->getCurrentHealth(), c.health);
        EXPECT_FLOAT_EQ(entering->getCurrentHealth(), 100);
    }
}

TEST_F(SkillTest, AnActiveSkillIsUsedAsOftenAsItsCountAllows) {
    struct Case {
        int count;
        std::vector<bool> uses;
    };
    // A count of -1 sets no limit, and 0 refuses the very first use.
    const Case cases[] = {{2, {true, true, false}}, {-1, {true, true, true, true}}, {0, {false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        board->clear();
        loadBattle();
        Unit::Pointer hero = place("soldier", {100, 400});
        pugi::xml_document doc;
        doc.load_string(
            ("<active_skills><createunits skillname=\"strike\" name=\"soldier_one\" stopunit=\"no\" "
             "count=\"" +
             std::to_string(c.count) + "\"/><other/></active_skills>")
                .c_str());
        auto skills = loadActiveSkills(doc.first_child(), hero.ptr());
        // The other element is not a skill that is known, and it is left out of the list.
        ASSERT_EQ(skills.size(), 1u);
        int made = 0;
        for (size_t i = 0; i < c.uses.size(); ++i) {
            EXPECT_EQ(skills[0]->startExecution({500.f + 10 * static_cast<float>(i), 410}), c.uses[i])
                << "use " << i;
            skills[0]->update(GameBoard::kStep, hero.ptr());
            // Each accepted use adds one soldier, the count of strike at level 0. After a refused
            // use the total must stay as it was. No board steps run in between, so earlier
            // soldiers are still counted.
            made += c.uses[i];
            EXPECT_EQ(unitsNamed("soldier_one"), made) << "use " << i;
        }
    }
    // Off every road, and a skill without an entry in the skills file: refused.
    Unit::Pointer hero = place("soldier", {100, 400});
    pugi::xml_document doc;
    doc.load_string(R"(<active_skills><createunits skillname="strike" name="soldier_one"/>
        <createunits skillname="nothing" name="soldier_one" melee="yes"/></active_skills>)");
    auto skills = loadActiveSkills(doc.first_child(), hero.ptr());
    ASSERT_EQ(skills.size(), 2u);
    // Even the nearest route, the sky one at y 600, is 100 away. The second skill is given a good
    // point, so its refusal comes from the missing entry.
    EXPECT_FALSE(skills[0]->startExecution({500, 700}));
    EXPECT_FALSE(skills[1]->startExecution({500, 410}));
}

TEST_F(SkillTest, TheMineExplodesUnderTheFirstCreep) {
    writeUnit("mine", R"(<mine unittype="other" radius="40"><effects><positive damage="70"/></effects>
        <machine_unit><transitions><sleep die="death"/><death stop="stop"/></transitions>
        <params><state_death duration="0.1"/></params></machine_unit></mine>)");
    // Lies 5 beside the road, so a creep passing x 300 comes well within the radius of 40.
    Unit::Pointer mine = board->createBonusItem({300, 405}, "mine");
    ASSERT_TRUE(mine);
    Unit::Pointer first = board->createCreep("walker", kRouteMain, 0);
    // Six seconds at 60 a second take the creep from x 10 to about x 370, past the mine, which
    // takes 70 of its 100 health.
    steps(60 * 6);
    EXPECT_FLOAT_EQ(first->getCurrentHealth(), 30);
    EXPECT_EQ(board->findUnit(mine->getId()), nullptr);
    // The second creep walks the same stretch unharmed, because the mine is used up by its first
    // explosion.
    Unit::Pointer second = board->createCreep("walker", kRouteMain, 0);
    steps(60 * 6);
    EXPECT_FLOAT_EQ(second->getCurrentHealth(), 100);
}

}  // namespace

namespace {

TEST_F(SkillTest, ACreepPulsesTheColourOfTheElementThatActsOnIt) {
    writeUnit(
        "burner",
        R"(<burner unittype="tower"><effects><positive fireRate="1" fireTime="10"/></effects></burner>)");
    writeUnit(
        "proof",
        R"(<proof template="ini/units/walker.xml"><effects><positive fireResist="2"/></effects></proof>)");
    Unit::Pointer burner = place("burner", {100, 100});
    // Built and added by hand; the test then updates the creeps itself instead of stepping the
    // board, which lets it use finer steps of 1/240 s.
    Unit::Pointer creep = board->buildCreep("walker");
    Unit::Pointer proof = board->buildCreep("proof");
    board->addUnit(creep);
    board->addUnit(proof);
    creep->update(GameBoard::kStep);
    EXPECT_EQ(creep->getColor(), eng::Color3B::white());
    creep->applyDamage(burner.ptr(), 1);
    proof->applyDamage(burner.ptr(), 1);
    struct Case {
        float at;        // seconds since the hit
        std::uint8_t g;  // the green of the tint towards "FF0000"
    };
    // The green falls from 255 to 0 in half a second and climbs back in the next, so 0.25, 0.75
    // and 1.25 s all fall halfway, at 127.5. The fireTime of 10 keeps the effect running
    // throughout.
    const Case cases[] = {{0.25f, 128}, {0.5f, 0}, {0.75f, 128}, {1.25f, 128}};
    float elapsed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("after " + std::to_string(c.at) + " s");
        // The small margin absorbs the rounding of the summed steps. One step too many would move
        // the green by about 2.1, more than the tolerance of 2 below.
        while (elapsed + 1e-4f < c.at) {
            creep->update(1.f / 240);
            proof->update(1.f / 240);
            elapsed += 1.f / 240;
        }
        EXPECT_EQ(creep->getColor().r, 255);
        EXPECT_NEAR(creep->getColor().g, c.g, 2);
        EXPECT_EQ(proof->getColor(), eng::Color3B::white()) << "a creep that resists shows nothing";
    }
}

TEST_F(SkillTest, TheSameAbilitiesAndSeedGiveTheSameBattle) {
    std::vector<std::uint64_t> hashes;
    for (int run = 0; run < 2; ++run) {
        board->clear();
        // Set before the battle is loaded, so that anything drawn from then on, such as the random
        // routes, follows the same sequence in both runs.
        board->setSeed(11);
        loadBattle();
        for (int i = 0; i < 3; ++i) board->createCreep("walker", kRouteRandom, 0);
        steps(60);
        board->createActiveSkillUnit("desant", {300, 405}, 0, 1);
        steps(200);
        hashes.push_back(board->stateHash());
    }
    // Both runs use one board object, so equal hashes also show that clear leaves nothing behind
    // that changes the next battle.
    EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
