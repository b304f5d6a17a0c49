/*
 * Checks how text descriptions turn into units and unit summaries, and how those units then behave
 * on the board. A test writes a small XML file, creates a unit from it or fetches its summary, and
 * compares the fields or drives the unit by hand. Units made directly with Unit::create are
 * cleared at the end of their test. The later tests cover drawing order, turning, the fixed time
 * step and the starting bonus items.
 */
#include "BattleTest.h"
#include "game/unit/UnitType.h"
#include "support/UserData.h"

namespace {

using gametest::BattleTest;

TEST(UnitTypeTest, TextFormsBothWays) {
    struct Case {
        const char* text;
        int type;
        const char* back;
    };
    // The two directions are not mirror images: airbomb is read as 4, but 4 has no text. Unknown,
    // empty and wrongly capitalised words are all read as 6, other.
    const Case cases[] = {
        {"creep", 0, "creep"}, {"tower", 1, "tower"}, {"desant", 2, "desant"},
        {"hero", 3, "hero"},   {"airbomb", 4, ""},    {"unstoppable", 5, "unstoppable"},
        {"other", 6, "other"}, {"", 6, "other"},      {"Creep", 6, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strToUnitType(c.text), c.type);
        EXPECT_EQ(unitTypeToStr(c.type), c.back);
    }
    EXPECT_EQ(strToBodyType("meat"), kBodyMeat);
    EXPECT_EQ(strToBodyType("equipment"), kBodyEquipment);
    // A word that is neither of the two falls back to equipment.
    EXPECT_EQ(strToBodyType("wood"), kBodyEquipment);
}

TEST_F(BattleTest, DescriptionPropertiesSetTheUnit) {
    // Each bullet_params entry is an angle, a value and an offset, with entries separated by a
    // bar. Two numbers joined by an x are a point, so -10x20 is (-10, 20).
    writeUnit("probe", R"(<probe name="probe" radius="120" health="80" velocity="40" unittype="tower"
        effect_on_shoot="spark" maxlevel="3" damagebysector="yes" sectorangle="30" maxtargets="2"
        unitlayer="" lifecost="3" allowtargets="earth,sky" additionalzorder="5" exp="7" bullet="shell"
        bullet_params="0,300,10x20|180,300,-10x20" velocityRate="0.5" velocityTime="2" damage="12"
        allowmenu="no" turnonattack="no" cost="9">
        <extraproperties fire_pos="3x4" fire_scale="2"/>
    </probe>)");
    Unit::Pointer u = Unit::create(board.ptr(), "ini/units", "probe.xml");
    ASSERT_TRUE(u);
    EXPECT_FLOAT_EQ(u->getRadius(), 120);
    EXPECT_FLOAT_EQ(u->getDefaultHealth(), 80);
    // The one health attribute fills the default, the full and the current health; velocity
    // likewise fills the current and the default speed.
    EXPECT_FLOAT_EQ(u->getHealth(), 80);
    EXPECT_FLOAT_EQ(u->getCurrentHealth(), 80);
    EXPECT_FLOAT_EQ(u->getMover().getVelocity(), 40);
    EXPECT_FLOAT_EQ(u->getMover().getDefaultVelocity(), 40);
    EXPECT_EQ(u->getType(), kUnitTower);
    EXPECT_EQ(u->getEffectOnShoot(), "spark");
    EXPECT_EQ(u->getMaxLevel(), 3u);
    EXPECT_TRUE(u->getDamageBySector());
    EXPECT_FLOAT_EQ(u->getDamageBySectorAngle(), 30);
    EXPECT_EQ(u->getMaxTargets(), 2);
    EXPECT_EQ(u->getUnitLayer(), kUnitLayerAny);  // an empty value is any layer
    EXPECT_EQ(u->getLifeCost(), 3);
    // Layers are bits, and earth and sky together make 3.
    EXPECT_EQ(u->getAllowTargets(), 3);
    EXPECT_EQ(u->getAdditionalZOrder(), 5);
    EXPECT_FLOAT_EQ(u->getExp(), 7);
    EXPECT_EQ(u->getBullet(), "shell");
    ASSERT_EQ(u->getBulletParams().size(), 2u);
    // The parameters are looked up by angle, so 0 and 180 are keys and not positions.
    EXPECT_FLOAT_EQ(u->getBulletParams().at(0).value, 300);
    EXPECT_EQ(u->getBulletParams().at(0).offset, eng::Vec2(10, 20));
    EXPECT_EQ(u->getBulletParams().at(180).offset, eng::Vec2(-10, 20));
    EXPECT_FLOAT_EQ(u->getEffect().velocityRate, 0.5f);
    EXPECT_FLOAT_EQ(u->getEffect().velocityTime, 2);
    EXPECT_FLOAT_EQ(u->getEffect().damage, 12);
    // The allowmenu attribute is kept under another key, showmenu.
    EXPECT_EQ(u->getParamCollection().get("showmenu"), "no");
    EXPECT_FALSE(u->getTurnOnAttack());
    EXPECT_EQ(u->getCost(), 9u);
    EXPECT_EQ(u->extra().firePosition, eng::Vec2(3, 4));
    EXPECT_FLOAT_EQ(u->extra().fireScale, 2);
    // The file does not set this one, so 0.5 is the default.
    EXPECT_FLOAT_EQ(u->extra().freezingScale, 0.5f);
    EXPECT_EQ(u->currentState(), MachineUnit::kStateSleep);
    u->clear();
}

TEST_F(BattleTest, RateScalesHealthAndTheIndicatorShowsOnlyWhenHurt) {
    writeUnit("blob", R"(<blob health="100"/>)");
    Unit::Pointer u = Unit::create(board.ptr(), "ini/units", "blob.xml");
    // The rate multiplies the full health and the current health alike, so the unit stays unhurt
    // and its bar hidden.
    u->setRate(2);
    EXPECT_FLOAT_EQ(u->getHealth(), 200);
    EXPECT_FLOAT_EQ(u->getCurrentHealth(), 200);
    HealthIndicator* bar = u->getHealthIndicator();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    u->setCurrentHealth(50);
    EXPECT_TRUE(bar->isVisible());
    // 50 of the scaled 200, not of the 100 in the file.
    EXPECT_FLOAT_EQ(bar->getProgress(), 0.25f);
    // A dead unit hides its bar as an unhurt one does.
    u->setCurrentHealth(0);
    EXPECT_FALSE(bar->isVisible());
    u->clear();
    // Clearing the unit drops the indicator, so the bar pointer taken above must not be used from
    // here on.
    EXPECT_EQ(u->getHealthIndicator(), nullptr);
}

TEST_F(BattleTest, UnitIdsCountFromOnePerBattle) {
    loadBattle();
    EXPECT_EQ(board->createCreep("creep_runner", kRouteMain, 0)->getId(), 1);
    EXPECT_EQ(board->createCreep("creep_runner", kRouteMain, 0)->getId(), 2);
    // Clearing and loading again restarts the count, so an id identifies a unit within one battle
    // and not across battles.
    board->clear();
    loadBattle();
    EXPECT_EQ(board->createCreep("creep_runner", kRouteMain, 0)->getId(), 1);
}

TEST_F(BattleTest, SummariesMergeTemplatesAndReportALoopWithItsChain) {
    writeUnit(
        "base",
        R"(<base unitlayer="sky" health="50" radius="9"><effects><positive armor="4"/></effects></base>)");
    writeUnit("middle", R"(<middle template="ini/units/base.xml" health="70" unittype="tower"/>)");
    writeUnit("top", R"(<top template="ini/units/middle.xml" velocity="12"/>)");
    // Attributes are merged along the chain and the nearest file wins: health is 70 from middle,
    // not 50 from base, while radius 9 and the sky layer come through from base two steps away.
    const sxUnitInfo::Info& info = sxUnitInfo::shared().fetch("top");
    EXPECT_EQ(info.layer, kUnitLayerSky);
    EXPECT_EQ(info.type, kUnitTower);
    EXPECT_FLOAT_EQ(info.health, 70);
    EXPECT_FLOAT_EQ(info.radius, 9);
    EXPECT_FLOAT_EQ(info.velocity, 12);
    EXPECT_FLOAT_EQ(info.armor, 0);  // elements are the file's own

    // Each file names the other as its template. The merge has to stop when it meets ring_a again,
    // yet keep the health of 5 already found in ring_b, and the log line lists the files in the
    // order they were followed.
    writeUnit("ring_a", R"(<a template="ini/units/ring_b.xml"/>)");
    writeUnit("ring_b", R"(<b template="ini/units/ring_a.xml" health="5"/>)");
    EXPECT_FLOAT_EQ(sxUnitInfo::shared().fetch("ring_a").health, 5);
    EXPECT_TRUE(logged(
        "unit templates loop: [ini/units/ring_a.xml -> ini/units/ring_b.xml -> ini/units/ring_a.xml]"));
}

TEST_F(BattleTest, OnlyExistingPlainNamesAreSummarisedAndKept) {
    struct Case {
        const char* name;
        bool exists;
    };
    // An empty name and names with a slash are answered with false, as is a plain name that has no
    // file.
    const Case cases[] = {
        {"creep_runner", true}, {"no_such_creep", false}, {"../config", false}, {"", false}, {"a/b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sxUnitInfo::shared().isUnitExist(c.name), c.exists);
    }
    // A missing unit gives a summary of zeros instead of failing.
    EXPECT_FLOAT_EQ(sxUnitInfo::shared().fetch("no_such_creep").health, 0);
    // The missing one was not kept: it is found once it exists.
    writeUnit("no_such_creep", R"(<x health="3"/>)");
    EXPECT_FLOAT_EQ(sxUnitInfo::shared().fetch("no_such_creep").health, 3);
}

TEST_F(BattleTest, AResistOfZeroOrLessIsLoggedAndReadAsOne) {
    writeUnit(
        "glass",
        R"(<glass><effects><positive fireResist="0" iceResist="-2" electroResist="4"/></effects></glass>)");
    Unit::Pointer u = Unit::create(board.ptr(), "ini/units", "glass.xml");
    EXPECT_FLOAT_EQ(u->getEffect().timed[sxEffect::kFire].resist, 1);
    EXPECT_FLOAT_EQ(u->getEffect().timed[sxEffect::kIce].resist, 1);
    // A proper value passes unchanged. The two bad ones are each logged under their own attribute
    // name.
    EXPECT_FLOAT_EQ(u->getEffect().timed[sxEffect::kElectro].resist, 4);
    EXPECT_TRUE(logged("fireResist"));
    EXPECT_TRUE(logged("iceResist"));
    u->clear();
}

TEST_F(BattleTest, PushEventCallbacksDriveTheMachine) {
    // The machine has a single transition: in sleep, the event move leads to the state move.
    writeUnit("door",
              R"(<door><machine_unit><transitions><sleep move="move"/></transitions></machine_unit></door>)");
    Unit::Pointer u = Unit::create(board.ptr(), "ini/units", "door.xml");
    auto callback = u->get_callback_by_description("push_event:move");
    ASSERT_TRUE(callback);
    // The callback is called without a sender and has to work all the same.
    callback(nullptr);
    // Set before the update, so the mover has a path by the time the machine enters the move
    // state.
    u->getMover().setRoute({{0, 0}, {10, 0}});
    // The qualified name runs the machine's own update and not an override of it, and with no time
    // passing, so just the event can change the state.
    u->MachineUnit::update(0);
    EXPECT_EQ(u->currentState(), MachineUnit::kStateMove);
    // There is no event called fly, so an empty callback comes back and the reason is logged.
    EXPECT_FALSE(u->get_callback_by_description("push_event:fly"));
    EXPECT_TRUE(logged("names no event"));
    u->clear();
}

}  // namespace

namespace {

using gametest::BattleTest;

TEST_F(BattleTest, DrawingOrderPutsTheSkyAboveAndAStandingCreepDoesNotTurn) {
    struct Case {
        const char* layer;
        int extra;
        eng::Vec2 to;
        int z;
    };
    // On earth the order is minus y plus the extra, so -120 + 5 = -115 and a unit with a smaller y
    // lies in front. In the sky it is 9000 plus the extra whatever y is, which keeps flyers above
    // the ground units here.
    const Case cases[] = {
        {"earth", 0, {300, 300}, -300},
        {"earth", 5, {300, 120}, -115},
        {"sky", 0, {300, 700}, 9000},
        {"sky", 3, {300, -50}, 9003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " +" << c.extra << " at y " << c.to.y);
        writeUnit("layered", std::string("<layered unitlayer=\"") + c.layer + "\" additionalzorder=\"" +
                                 std::to_string(c.extra) + "\" velocity=\"10\"/>");
        Unit::Pointer u = Unit::create(board.ptr(), "ini/units", "layered.xml");
        u->getMover().setLocation(c.to);
        EXPECT_EQ(u->getLocalZOrder(), c.z);
        u->clear();
    }
    // The unit may face 0 or 180 and fires on_rotate180 when it turns to the latter. It has no
    // velocity attribute and so starts at speed 0.
    writeUnit("turner", R"(<turner><mover><params><allowangles value="0,180"/><thresold value="90"/></params></mover>
        <events><list name="on_rotate180"><note mark="turned"/></list></events></turner>)");
    Unit::Pointer still = Unit::create(board.ptr(), "ini/units", "turner.xml");
    still->getMover().setLocation({-10, 0});  // leftwards, but a creep at speed 0 stands
    // The direction is still -1, no facing chosen yet.
    EXPECT_EQ(still->getDirection(), -1);
    // The same leftward move now counts, because the unit has a speed.
    still->getMover().setVelocity(5);
    still->getMover().setLocation({-20, 0});
    EXPECT_EQ(still->getDirection(), 180);
    // One entry for the two moves: the one made at speed 0 fired nothing.
    EXPECT_EQ(gametest::eventJournal().size(), 1u);
    still->clear();
}

TEST_F(BattleTest, FastModeRunsMoreStepsNeverABiggerOne) {
    struct Case {
        float frame;
        int speed;
        long long steps;
    };
    // A step is a sixtieth of a second. A frame of 1/30 gives two, 1/60 at triple speed gives
    // three, 1/120 is too short for one, and 5 seconds are cut to 0.25, which is 15 steps.
    const Case cases[] = {{1.f / 60, 1, 1}, {1.f / 30, 1, 2}, {1.f / 60, 3, 3}, {1.f / 120, 1, 0}, {5, 1, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " s at x" << c.speed);
        loadBattle();
        // The small surplus keeps rounding from leaving a frame of exactly one step just short of
        // it.
        board->advance(c.frame * 1.0001f, c.speed);
        EXPECT_EQ(board->getStepCount(), c.steps);  // a long frame is cut to a quarter second
        // Battle time is counted in whole steps, so the 1/120 frame leaves it at 0.
        EXPECT_NEAR(board->getBattleTime(), c.steps * GameBoard::kStep, 1e-4);
    }
}

TEST_F(BattleTest, TheFirstBoardGrantsTheDefaultBonusItemsOnce) {
    // The fixture may have been granted its items already; clearing the user data makes the next
    // board the first one again.
    UserData::shared().clear();
    const int before = UserData::shared().bonusitem_count(1);
    auto first = GameBoard::create();
    const int granted = UserData::shared().bonusitem_count(1);
    // The grant is remembered in the user data and not in the board, so a second board must add
    // nothing.
    auto second = GameBoard::create();
    EXPECT_EQ(granted, before + 3);  // "mine": default 1, initcount 3
    EXPECT_EQ(UserData::shared().bonusitem_count(1), granted);
}

}  // namespace
