// Heroes on the test level map90 (earth road at y 400 from x 10 to 1010): making them, their
// walks along the roads, slot skills, death and the paid return, and battle experience.
#include "BattleTest.h"
#include "game/HeroTestDriver.h"
#include "game/unit/Hero.h"
#include "game/unit/HeroExp.h"
#include "game/unit/HeroRoute.h"
#include "support/UserData.h"

namespace {

using gametest::BattleTest;

// Base values are small so that the multiplied ones are easy to tell apart: health 100 * 2 = 200,
// damage 10 * 5 = 50, armor 2 * 3 = 6. DEATH is a placeholder that writeHero replaces with a
// number of seconds. The death state leads only to stop, so a returning hero comes back standing.
const char* const kHero = R"(<hero1 unittype="hero" unitlayer="earth" allowtargets="earth" health="100"
    velocity="100" radius="80" maxtargets="2" regeneration="10">
  <effects><positive damage="10" armor="2"/></effects>
  <skills>
    <rateparameter parameter="health" rate="2" unitskill="2" unitskilllevel="3"/>
    <rateparameter parameter="damage" rate="5" unitskill="2" unitskilllevel="1"/>
    <rateparameter parameter="armor" rate="3"/>
    <rateparameter parameter="damage" rate="7" unitskill="9" unitskilllevel="0"/>
  </skills>
  <active_skills>
    <createunits skillname="a" name="desant" unitskill="4" unitskilllevel="0"/>
    <createunits skillname="b" name="desant" unitskill="4" unitskilllevel="1"/>
  </active_skills>
  <machine_unit><transitions>
    <sleep move="move"/><sleep die="death"/><move stop="stop"/><move die="death"/>
    <stop move="move"/><stop die="death"/><death stop="stop"/>
  </transitions><params><state_death duration="DEATH"/></params></machine_unit>
</hero1>)";

class HeroTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // With two heroes known, the valid indexes are 0 and 1.
        Config::shared().loadFromText("<config><heroesCount>2</heroesCount></config>");
        UserData::shared().clear();
        HeroExp::shared().loadFromText(
            R"(<herolevels resurrectioncost="30"><exp><l exp="0"/><l exp="100"/><l exp="300"/></exp>
               <levels><l exp="7"/></levels></herolevels>)",
            "herolevels.xml");
        std::filesystem::create_directories(levelsDir + "/ini/units/hero");
        writeHero("3");
        loadBattle();
    }
    // The heroes chosen for a level, the experience table and the player data are static or
    // shared, so they are emptied here before the base class cleans up.
    void TearDown() override {
        GameBoard::heroesOnLevel.clear();
        HeroExp::shared().loadFromText("", "none");
        UserData::shared().clear();
        BattleTest::TearDown();
    }
    void writeHero(const std::string& deathDuration) {
        std::string text = kHero;
        // The search is case-sensitive, so it passes over the lower-case "death" states before the
        // placeholder. The 5 is the placeholder's length.
        text.replace(text.find("DEATH"), 5, deathDuration);
        writeUnit("hero/hero1", text);
    }
    Hero::Pointer hero(const eng::Vec2& at = {500, 400}, std::vector<unsigned> slots = {}) {
        return board->createHero(0, at, -1, slots);
    }
    // Two steps are needed: in the first the hero joins the dying units, and after the second
    // isDead() is true.
    void kill(Hero& h) {
        h.setCurrentHealth(0);
        steps(2);
    }
};

TEST_F(HeroTest, CreateHeroRefusesUnknownNumbersAndDescriptions) {
    // Index 1 is within the count and has a description, but one for a creep, so no hero is made
    // from it.
    writeUnit("hero/hero2", R"(<hero2 unittype="creep" health="10"/>)");
    const struct {
        int index;
        eng::Vec2 at;
        bool made;
    } cases[] = {
        {0, {500, 400}, true},  {-1, {500, 400}, false},      {2, {500, 400}, false},  // 2 heroes known
        {1, {500, 400}, false},                                                        // no hero2.xml
        {0, {NAN, 400}, false}, {1 << 30, {500, 400}, false},
    };
    for (const auto& c : cases) {
        // Comparing the count before and after shows that a refused hero is not left behind in the
        // board's list.
        const size_t before = board->getHeroes().size();
        const bool made = board->createHero(c.index, c.at, -1, {}) != nullptr;
        EXPECT_EQ(made, c.made) << "index " << c.index;
        EXPECT_EQ(board->getHeroes().size(), before + (c.made ? 1 : 0)) << "index " << c.index;
    }
    EXPECT_EQ(board->getHeroes().front()->getName(), "hero1");
}

TEST_F(HeroTest, WalksAlongTheRoadOnlyToPointsOnIt) {
    Hero::Pointer h = hero({200, 400});
    // The road runs at y 400. Goals 20 away from it are accepted, while those 70 or more away are
    // refused, as is a coordinate that is not a number.
    const struct {
        eng::Vec2 to;
        bool moves;
    } cases[] = {
        {{800, 420}, true}, {{100, 380}, true}, {{800, 470}, false}, {{500, 600}, false}, {{NAN, 400}, false},
    };
    for (const auto& c : cases) {
        // Taken again for each case, since an accepted walk may move the base position and only a
        // refused one must leave it alone.
        const eng::Vec2 base = h->getBasePosition();
        EXPECT_EQ(board->moveHero(h.ptr(), c.to), c.moves) << c.to.x << "x" << c.to.y;
        if (!c.moves) {
            EXPECT_EQ(h->getBasePosition().x, base.x) << c.to.x << "x" << c.to.y;
        }
    }
    ASSERT_TRUE(board->moveHero(h.ptr(), {800, 400}));
    // No step ran during the loop, so the hero still stands at x 200. The 600 to the goal take 6 s
    // at velocity 100, and 8 s leave some room.
    steps(60 * 8);
    EXPECT_NEAR(h->getPosition().x, 800, 1);
    EXPECT_NEAR(h->getPosition().y, 400, 1);
}

// Works on bare routes without a board. The two roads share the point (200, 0), the only place to
// change from one to the other.
TEST(HeroRoute, OneRoadThenTheShortestOverTwo) {
    TripleRoute across, down;
    across.type = down.type = 1;
    across.main = {{0, 0}, {100, 0}, {200, 0}, {300, 0}};
    down.main = {{200, 0}, {200, 100}, {200, 200}, {200, 300}};
    const std::vector<TripleRoute> routes = {across, down};
    // Along one road: from the point nearest the walker to the goal, the goal's nearest left out.
    Route one;
    // The road point nearest (10, 5) is (0, 0), and the one nearest the goal is (300, 0), which is
    // left out. The walk back uses the same rule with the order reversed.
    ASSERT_TRUE(heroroute::findOneRoute(across, {10, 5}, {290, 0}, one));
    EXPECT_EQ(one, (Route{{0, 0}, {100, 0}, {200, 0}}));
    ASSERT_TRUE(heroroute::findOneRoute(across, {290, 0}, {10, 0}, one));
    EXPECT_EQ(one, (Route{{300, 0}, {200, 0}, {100, 0}}));
    // The goal is 300 away from the nearest point of this road, too far to count as lying on it.
    EXPECT_FALSE(heroroute::findOneRoute(across, {10, 0}, {200, 300}, one));
    // Onto the crossing road: over the crossing point, not back along the first road.
    const Route two = heroroute::findPath(routes, {20, 0}, {200, 290});
    // The checks below call front() and back(), which are undefined on an empty route.
    ASSERT_FALSE(two.empty());
    // Unlike findOneRoute, findPath puts the exact start and goal at the ends of the route.
    EXPECT_EQ(two.front(), (eng::Vec2{20, 0}));
    EXPECT_EQ(two.back(), (eng::Vec2{200, 290}));
    // The first road has y 0 and the second x 200, so a point with neither would cut the corner.
    for (const eng::Vec2& point : two)
        EXPECT_TRUE(point.y == 0 || point.x == 200) << point.x << "x" << point.y;
    // No step back: the first point behind the walker is dropped.
    const Route ahead = heroroute::findPath(routes, {150, 0}, {290, 0});
    EXPECT_EQ(ahead, (Route{{150, 0}, {200, 0}, {290, 0}}));
    EXPECT_TRUE(heroroute::findPath(routes, {20, 0}, {600, 600}).empty());
}

TEST_F(HeroTest, OnlyTheSkillsOfEachSlotsLevelStay) {
    const struct {
        unsigned slot2;
        float health;
        float damage;
    } cases[] = {
        {0, 100, 10},
        {1, 100, 50},
        {3, 200, 10},
    };
    for (const auto& c : cases) {
        Hero::Pointer h = hero({500, 400}, {0, 0, c.slot2, 0, 0});
        EXPECT_EQ(h->getHealth(), c.health) << "slot 2 at " << c.slot2;
        EXPECT_EQ(h->getEffect().damage, c.damage) << "slot 2 at " << c.slot2;
        EXPECT_EQ(h->getEffect().armor, 6) << "an entry tied to no slot always stays";
        EXPECT_EQ(h->getSkills().size(), c.slot2 == 0 ? 1u : 2u) << "slot 9 is no slot: dropped";
    }
    // Active skills follow the stored slot levels, whatever was given.
    HeroExp::shared().setSkills("hero1", {0, 0, 0, 0, 1});
    Hero::Pointer h = hero({500, 400}, {0, 0, 0, 0, 0});
    ASSERT_EQ(h->getActiveSkills().size(), 1u);
    EXPECT_EQ(h->getActiveSkills()[0]->getName(), "b");
}

TEST_F(HeroTest, DiesCountsDownAndComesBack) {
    Hero::Pointer h = hero();
    std::vector<float> bar;
    // Records the values sent to the health bar. During death these show the progress of the
    // return, while the health itself stays 0.
    h->observerHealth().add(1, [&bar](float current, float) { bar.push_back(current); });
    steps(5);  // standing
    h->setCurrentHealth(0.f);
    steps(1);  // a hero at 0 health dies: standing does not heal it first
    ASSERT_TRUE(board->getDyingUnits().size() == 1u);
    steps(1);
    ASSERT_TRUE(h->isDead());
    steps(60);  // 1 s of 3
    // A third of the countdown fills a third of the bar, about 33. The tolerance of 2 covers the
    // few frames spent entering the death state.
    EXPECT_NEAR(bar.back(), 100.f / 3, 2);
    EXPECT_EQ(h->getCurrentHealth(), 0);
    // Longer than the 2 s still to go, so the hero is standing again by the end.
    steps(60 * 3);
    EXPECT_FALSE(h->isDead());
    EXPECT_EQ(h->getCurrentHealth(), 100);
    // The return reuses the same hero: it is listed once among the heroes and is back among the
    // board's units.
    EXPECT_EQ(board->getHeroes().size(), 1u);
    EXPECT_TRUE(std::find(board->getUnits().begin(), board->getUnits().end(), h) != board->getUnits().end());
    // Standing, it regenerates.
    h->setCurrentHealth(50);
    // One second at a regeneration of 10 lifts 50 to 60.
    steps(60);
    EXPECT_NEAR(h->getCurrentHealth(), 60, 1);
}

// A share of a zero duration has no value, and of a negative one it would be below 0, so both
// count as a finished countdown.
TEST_F(HeroTest, ADeathStateWithoutDurationShowsAFullBar) {
    for (const char* duration : {"0", "-2"}) {
        writeHero(duration);
        Hero::Pointer h = hero();
        kill(*h);
        EXPECT_EQ(h->getDeathProgress(), 1.f) << duration;
    }
}

TEST_F(HeroTest, ThePaidReturnChargesOncePerDeathAndOnlyWhenDead) {
    // At a price of 30, one return leaves 70. A second charge for the same death would leave 40.
    ScoreCounter::shared().setMoney(ScoreCounter::Gold, 100, false);
    Hero::Pointer h = hero();
    EXPECT_FALSE(board->resurrectHero(h.ptr()));  // alive: nothing taken
    kill(*h);
    EXPECT_TRUE(board->resurrectHero(h.ptr()));
    EXPECT_FALSE(board->resurrectHero(h.ptr()));  // a second tap during the same death
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Gold), 70);
    // Two steps are far less than the 3 s countdown, so it is the payment that brings the hero
    // back.
    steps(2);
    EXPECT_FALSE(h->isDead());
    EXPECT_EQ(h->getCurrentHealth(), 100);
    kill(*h);
    // One short of the price: the call is refused, the gold stays as it was and the hero remains
    // dead.
    ScoreCounter::shared().setMoney(ScoreCounter::Gold, 29, false);
    EXPECT_FALSE(board->resurrectHero(h.ptr()));  // short of gold
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Gold), 29);
    EXPECT_TRUE(h->isDead());
}

TEST_F(HeroTest, ExperienceOnlyOnThePlayersOwnBoard) {
    for (bool opponent : {false, true}) {
        // Experience is kept in the player data, so it is cleared for the second round to start
        // from nothing as well.
        UserData::shared().clear();
        board->opponent = opponent;
        loadBattle();
        hero();
        board->finishGame();
        EXPECT_EQ(HeroExp::shared().getEXP("hero1"),
                  opponent ? 0.f : 0.f + HeroExp::shared().getExpOnLevelFinished(90))
            << "opponent " << opponent;
    }
}

TEST_F(HeroTest, TheTrialLeavesTheStoredHeroAlone) {
    // Stored experience differs from the trial's, so a mix-up of the two would show in the checks
    // below.
    HeroExp::shared().setEXP("hero1", 120, false);
    HeroTestDriver trial;
    EXPECT_FALSE(trial.setHero("heroX"));
    ASSERT_TRUE(trial.setHero("hero1"));
    // The list holds hero indexes counted from 0, so "hero1" appears as 0.
    EXPECT_EQ(GameBoard::heroesOnLevel, (std::vector<int>{0}));
    EXPECT_EQ(HeroExp::shared().getEXP("hero1"), 300.f);  // the table's top: it has under 15 levels
    HeroExp::shared().setEXP("hero1", 900, true);         // experience won during the trial
    // Experience set during the trial does not reach the player data, so restoring has only to
    // drop the trial value and empty the list of heroes.
    EXPECT_EQ(UserData::shared().get<float>("hero_exphero1", 0), 120.f);
    trial.restoreHero();
    EXPECT_EQ(HeroExp::shared().getEXP("hero1"), 120.f);
    EXPECT_TRUE(GameBoard::heroesOnLevel.empty());
}

}  // namespace
