/*
 * Fires bullets and shot visuals at still targets and checks where they end, whom they hurt and
 * what they leave behind. Flight tests write a bullet description, launch it from an idle shooter
 * or through a unit on the board, and step the board until it has landed. Visual tests call
 * ShootsEffectsCreate with a description and look at the visuals it returns and at the named nodes
 * it hangs on the target. A target stays on the board until it dies, so tests that make one per
 * case kill it before the next.
 */
#include <algorithm>
#include <functional>

#include "BattleTest.h"
#include "game/unit/Bullet.h"
#include "scenes/gamegs/ShootsEffects.h"

namespace {

// The bullet stays in "readyfire" during its flight, goes to "death" when told to die, and "stop"
// ends that state. The short death of 0.05 lets the removal happen within the steps the tests
// wait.
const char* const kFlight = R"(<machine_unit start_state="readyfire">
    <transitions><readyfire die="death"/><death stop="stop"/></transitions>
    <params><state_readyfire havetarget="no"/><state_death duration="0.05"/></params></machine_unit>)";

// Bullets on the test level: a shooter that hits for 10 (not on the board, so it fires only when
// told), still targets of 1000 health, and bullet descriptions written per case.
class BulletTest : public gametest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        writeUnit("gunner", R"(<gunner unittype="tower" damage="10"/>)");
        writeUnit("dummy", R"(<dummy health="1000" velocity="0"/>)");
        loadBattle();
        // Made after the level is loaded and never added to the board, so stepping the board does
        // not make it fire.
        gunner = Unit::create(board.ptr(), "ini/units", "gunner.xml");
        gunner->setName("gunner");
    }
    void TearDown() override {
        // The board does not have the gunner in its lists, so it is cleared here, while the board
        // still exists.
        gunner->clear();
        BattleTest::TearDown();
    }
    // ini/units/NAME.xml: a bullet with those attributes and the flight machine.
    void writeBullet(const std::string& name, const std::string& attributes) {
        writeUnit(name, "<bullet unittype=\"tower\" " + attributes + ">" + kFlight + "</bullet>");
    }
    // Does what a shot does, but from a chosen point: makes the bullet for the gunner and puts it
    // on the board, so that the steps move it. The result is null when the bullet cannot be made.
    Bullet::Pointer launch(const std::string& name, Unit* target, const eng::Vec2& from) {
        Bullet::Pointer bullet =
            Bullet::create(board.ptr(), "ini/units/" + name + ".xml", gunner.ptr(), target, 0, from);
        if (bullet) board->addUnit(bullet);
        return bullet;
    }
    // A unit may be active, waiting for the loop's end or dying. All three lists are searched, so
    // false means that the board has let go of it.
    bool onBoard(const Unit* unit) const {
        for (const auto* list : {&board->getUnits(), &board->getPendingUnits(), &board->getDyingUnits()})
            for (const Unit::Pointer& u : *list)
                if (u.ptr() == unit) return true;
        return false;
    }
    Unit::Pointer gunner;
};

TEST_F(BulletTest, EveryFlightEndsAndIsRemovedAndOnlyAHitOnTheAimedPointHurts) {
    struct Case {
        const char* what;
        const char* bullet;
        eng::Vec2 moveTargetBy;  // right after launch
        const char* spread;      // the target's "random_bullet"
        bool hit;
    };
    // A target moved by 60 is far outside a radius of 10, so a flight to the old point misses and
    // only steering still hits. With a spread the aimed point lies off the target's centre, and
    // reaching that point counts even with a radius of 5. Velocity 0 must still end, 300 short of
    // the target.
    const Case cases[] = {
        {"a line to a target that stays", R"(velocity="600" radius="10")", {}, "", true},
        {"a non-steering line misses a target that moved away",
         R"(velocity="600" radius="10")",
         {0, 60},
         "",
         false},
        {"a steering line follows it", R"(velocity="600" radius="10" steering="yes")", {0, 60}, "", true},
        {"radius 0 still arrives", R"(velocity="600" radius="0")", {}, "", true},
        {"velocity 0 ends where it starts", R"(velocity="0" radius="10")", {}, "", false},
        {"a parabola of 0.1 s still lands",
         R"(trajectory="parabolic" parabolic_duration="0.1" radius="10")",
         {},
         "",
         true},
        {"the spread is aimed at and hit", R"(velocity="600" radius="5")", {}, "80x80", true},
        {"a parabola to a moved target misses", R"(trajectory="parabolic" radius="10")", {0, 60}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBullet("shot", c.bullet);
        Unit::Pointer target = place("dummy", {500, 300});
        // Set before the launch, so that it is there when the bullet picks its point.
        if (*c.spread) target->getParamCollection().set("random_bullet", c.spread);
        Bullet::Pointer bullet = launch("shot", target.ptr(), {200, 300});
        ASSERT_TRUE(bullet);
        // Moved only after the launch, so the bullet has already taken its aim.
        target->getMover().setLocation(target->getPosition() + c.moveTargetBy);
        steps(120);
        EXPECT_TRUE(bullet->hasArrived());
        EXPECT_EQ(bullet->hasHit(), c.hit);
        EXPECT_FLOAT_EQ(target->getCurrentHealth(), c.hit ? 990.f : 1000.f);
        EXPECT_FALSE(onBoard(bullet.ptr()));
        // Kills the target and lets its death play out, so the next case starts without it.
        target->setCurrentHealth(0);
        steps(60);
    }
}

TEST_F(BulletTest, ATowerWithThreeTargetsFiresOneBulletAtEachInTheirOrder) {
    writeBullet("shot", R"(velocity="600" radius="10")");
    // One volley only: a shot uses up the single charge, and charging takes 5, longer than this
    // test runs. The last value of "bullet_params" shifts the start by 20 upwards.
    writeUnit("triple", R"(<triple unittype="tower" radius="300" maxtargets="3" bullet="ini/units/shot.xml"
        bullet_params="0,0,0x20" damage="10"><machine_unit><transitions><sleep seetarget="readyfire"/>
        <readyfire charge="charging"/><charging ready="readyfire"/></transitions>
        <params><state_readyfire charge_volume="1"/><state_charging duration="5"/></params></machine_unit></triple>)");
    std::vector<Unit::Pointer> targets;
    // From the tower the outer targets are about 158 away (50 across, 150 up), well within the
    // radius of 300.
    for (float x : {450.f, 500.f, 550.f}) targets.push_back(place("dummy", {x, 400}));
    Unit::Pointer tower = place("triple", {500, 250});
    steps(1);
    std::vector<Bullet*> bullets;
    for (const Unit::Pointer& unit : board->getUnits())
        if (auto* bullet = dynamic_cast<Bullet*>(unit.ptr())) bullets.push_back(bullet);
    ASSERT_EQ(bullets.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The targets were placed from left to right, and the bullets have to come in the same
        // order.
        EXPECT_EQ(bullets[i]->getTarget(), targets[i].ptr());
        // The tower stands at y 250 and the shift adds 20.
        EXPECT_EQ(bullets[i]->getStartPoint(), eng::Vec2(500, 270));
    }
    steps(60);
    for (const Unit::Pointer& target : targets) EXPECT_FLOAT_EQ(target->getCurrentHealth(), 990.f);
    EXPECT_EQ(board->getKills().count(tower->getId()), 0u);
    // Three hits of 10 each, summed under the tower's id and not under those of the bullets.
    EXPECT_FLOAT_EQ(board->getDamageDealt().at(tower->getId()), 30.f);  // credited to the tower
}

TEST_F(BulletTest, AParabolaWithoutAHeightFliesTwoHundredAboveTheLineAtItsMiddle) {
    // A height of 0 counts as not given and is replaced by 200.
    writeBullet("lob", R"(trajectory="parabolic" parabolicheight="0" radius="10")");
    Unit::Pointer target = place("dummy", {500, 300});
    Bullet::Pointer bullet = launch("lob", target.ptr(), {100, 300});
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->getParabolicHeight(), 200);
    // The duration may lie from 0.3 to 0.7. The tiny extra allows for float rounding at the ends.
    EXPECT_NEAR(bullet->getParabolicDuration(), 0.5, 0.2 + 1e-5);
    // The duration differs between shots, so half of the bullet's own value is used to reach the
    // middle: x halfway from 100 to 500 is 300, and y is 300 + 200 = 500. The bullet is updated
    // directly, so the board adds no time.
    bullet->update(bullet->getParabolicDuration() / 2);
    EXPECT_NEAR(bullet->getPosition().x, 300, 0.01);
    EXPECT_NEAR(bullet->getPosition().y, 500, 0.01);
}

TEST_F(BulletTest, AStuckBulletStaysOnItsTargetDrawnBelowIt) {
    writeBullet("dart", R"(velocity="600" radius="10" stuck="yes")");
    Unit::Pointer target = place("dummy", {500, 300});
    // The stuck bullet is hung into the target's child of this name, so the child must exist
    // before the hit.
    auto holder = eng::Node::create();
    holder->setName("bullet_node");
    target->addChild(holder.get());
    Bullet::Pointer bullet = launch("dart", target.ptr(), {200, 300});
    steps(60);
    ASSERT_TRUE(bullet->hasHit());
    EXPECT_EQ(bullet->getParent(), holder.get());
    EXPECT_EQ(bullet->getLocalZOrder(), -10);
    // No longer one of the board's units, the bullet lives on only as a child of the target's
    // node.
    EXPECT_FALSE(onBoard(bullet.ptr()));
}

// A forced shot (a skill's) sends its own record with the bullet: the shooter's normal record is
// back before the bullet lands.
TEST_F(BulletTest, TheBulletCarriesTheRecordOfItsLaunchAndOwnsIt) {
    // At velocity 300 the way of 300 takes long enough for the checks below to see the bullet
    // still in flight.
    writeBullet("shot", R"(velocity="300" radius="10")");
    writeUnit("forcer", R"(<forcer unittype="tower" damage="10" bullet="ini/units/shot.xml"/>)");
    Unit::Pointer forcer = place("forcer", {200, 300});
    Unit::Pointer target = place("dummy", {500, 300});
    sxEffect strong;
    strong.damage = 50;
    forcer->forceShoot(target.ptr(), strong);
    // By the time the call returns, the shooter has its own record back; the 50 travels with the
    // bullet alone.
    EXPECT_EQ(forcer->getEffect().damage, 10);
    // A forced shot must not leave its target captured, or the tower would go on firing at it.
    EXPECT_TRUE(forcer->targets().empty());
    ASSERT_FALSE(board->getUnits().empty());
    // The bullet was added last, so it is at the back of the list.
    auto* bullet = dynamic_cast<Bullet*>(board->getUnits().back().ptr());
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->getEffect().damage, 50);
    // The record is the bullet's own copy and names the bullet as its owner, so it does not depend
    // on the record of the shooter.
    EXPECT_EQ(bullet->getEffect().owner(), bullet);
    steps(120);
    EXPECT_FLOAT_EQ(target->getCurrentHealth(), 950.f);
    // The damage still counts for the shooter: the full 50 is under its id.
    EXPECT_FLOAT_EQ(board->getDamageDealt().at(forcer->getId()), 50.f);
}

TEST_F(BulletTest, ALaserStartsFromTheOffsetOfTheShootersAngle) {
    Unit::Pointer target = place("dummy", {500, 300});
    gunner->getMover().setLocation({100, 300});
    struct Case {
        unsigned angle;
        const char* kind;
        eng::Vec2 start;
    };
    // Angles 45, 135 and 315 pick the numbers 0, 1 and 3, and 90, halfway between 45 and 135,
    // stays with 0. The number also picks the "position" entry: 1 moves the start from (100, 300)
    // by 10x20 to (110, 320). There is no entry for 0, so the shooter's own place is used.
    const Case cases[] = {{45, "laser0", {100, 300}},
                          {135, "laser1", {110, 320}},
                          {315, "laser3", {90, 280}},
                          {90, "laser0", {100, 300}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        gunner->getMover().setCurrentAngle(c.angle);
        const auto visuals = ShootsEffectsCreate(gunner.ptr(), target.ptr(),
                                                 "type:laser,position1:10x20,position3:-10x-20,width:3");
        ASSERT_EQ(visuals.size(), 1u);
        EXPECT_EQ(visuals[0].kind, c.kind);
        EXPECT_EQ(visuals[0].node->getPosition(), c.start);
    }
}

TEST_F(BulletTest, ASecondFireHitOnABurningCreepAddsNoSecondBurning) {
    Unit::Pointer target = place("dummy", {500, 300});
    // Fire damage still to come is what keeps a burning visual alive, so the target gets some
    // before the hits.
    target->getEffect().timed[sxEffect::kFire].accumulated = 20;
    for (int hit = 0; hit < 2; ++hit) ShootsEffectsCreate(gunner.ptr(), target.ptr(), "type:fire");
    int burning = 0;
    // Adds 1 for each child with that name, so a second burning would give 2.
    for (eng::Node* child : target->getChildren()) burning += child->getName() == kBurningNode;
    EXPECT_EQ(burning, 1);
    // The battle asks the field for the visual; a headless field only notes it.
    writeUnit("torch", R"(<torch unittype="tower" damage="1" effect_on_shoot="type:fire"/>)");
    Unit::Pointer torch = place("torch", {450, 300});
    torch->applyDamageToTarget(target.ptr());
    EXPECT_EQ(field->getVisuals().back(),
              "fire " + std::to_string(torch->getId()) + ">" + std::to_string(target->getId()));
}

}  // namespace

namespace {

// Adds to BulletTest a target that already suffers from everything, so that status visuals have a
// reason to appear and to stay.
class ShotTest : public BulletTest {
protected:
    // A target with a "skin" that burns, freezes, sparks and is slowed.
    Unit::Pointer suffering() {
        Unit::Pointer target = place("dummy", {500, 400});
        // The skin is a node of its own because the ice block hides it, and the tests check that
        // it is hidden and shown again.
        auto skin = eng::Node::create();
        skin->setName("skin");
        target->addChild(skin.get());
        for (sxEffect::TimedDamage& timed : target->getEffect().timed) timed.accumulated = 5;
        target->getEffect().velocityMoveTimeLeft = 2;
        return target;
    }
};

TEST_F(ShotTest, AShotRunsItsEventsByIndexAndAngleBeforeItHits) {
    // The lists differ by shot index and angle, both 0 here. All four have to run for a single
    // shot, from the general one to those by angle.
    writeUnit("noted", R"(<noted unittype="tower" damage="5"><events>
        <list name="on_shoot"><note mark="shoot"/></list>
        <list name="on_shoot0"><note mark="shoot0"/></list>
        <list name="on_shoot0_byangle0"><note mark="shoot0_byangle"/></list>
        <list name="on_shoot_byangle0"><note mark="shoot_byangle"/></list></events></noted>)");
    Unit::Pointer shooter = place("noted", {200, 300});  // standing, it faces 0
    Unit::Pointer target = place("dummy", {300, 300});
    shooter->forceShoot(target.ptr(), shooter->getEffect());
    EXPECT_EQ(gametest::eventJournal(),
              (std::vector<std::string>{"shoot@noted", "shoot0@noted", "shoot0_byangle@noted",
                                        "shoot_byangle@noted"}));
    // The unit has no bullet, so the hit of 5 lands within the call and no step is needed.
    EXPECT_FLOAT_EQ(target->getCurrentHealth(), 995.f);
}

// Each type makes its visual from the shipped pictures; status visuals go onto the target.
TEST_F(ShotTest, EachShotTypeMakesItsVisualFromTheShippedPictures) {
    struct Case {
        const char* description;
        const char* kind;      // the visual handed to the field; "" for none
        const char* onTarget;  // the status visual put on the target; "" for none
    };
    // A type may give a visual for the field, a node on the target, both as "lighting" does, or
    // nothing, as the unknown "rainbow" shows.
    const Case cases[] = {
        {"type:bullet", "splash", ""},
        {"type:laser,width:2,color:FF3020", "laser0", ""},
        {"type:lighting", "lighting", kSparksNode},
        {"type:fire", "", kBurningNode},
        {"type:ice", "icepatches", ""},
        {"type:medic,image:red", "medic", ""},
        {"type:freezing", "", kIceBlockNode},
        {"type:rainbow", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        Unit::Pointer target = suffering();
        eng::Node* skin = target->getChildByName("skin");
        // Placed 20 below the target, inside the radius of 100 set next, and moved back for each
        // case.
        gunner->getMover().setLocation({500, 380});
        gunner->setRadius(100);
        gunner->getEffect().velocityTime = 2;
        const auto visuals = ShootsEffectsCreate(gunner.ptr(), target.ptr(), c.description, field.ptr());
        if (*c.kind == 0) {
            EXPECT_TRUE(visuals.empty());
        } else {
            ASSERT_EQ(visuals.size(), 1u);
            EXPECT_EQ(visuals[0].kind, c.kind);
            if (visuals[0].kind == "icepatches") {
                EXPECT_GT(visuals[0].node->getChildrenCount(), 0u);  // the patches on the road
            }
        }
        if (*c.onTarget) {
            EXPECT_TRUE(target->getChildByName(c.onTarget));
        }
        // Compared as a string, by the characters and not by the address.
        if (std::string(c.onTarget) == kIceBlockNode) {
            // The block of ice takes the place of the picture, so the skin is hidden while it
            // lasts.
            EXPECT_FALSE(skin->isVisible());
        }
        target->setCurrentHealth(0);
        steps(60);
    }
}

}  // namespace

namespace {

TEST_F(ShotTest, StatusVisualsGoWhenTheTargetNoLongerSuffersOrDies) {
    struct Case {
        const char* what;
        const char* description;
        const char* node;
        std::function<void(Unit&)> end;
    };
    // Each case ends the suffering in its own way: the damage is used up, the creep resists it
    // although 5 is still left, it dies, or the slow-down is over.
    const Case cases[] = {
        {"burning runs out", "type:fire", kBurningNode,
         [](Unit& u) { u.getEffect().timed[sxEffect::kFire].accumulated = 0; }},
        {"a fire-proof creep", "type:fire", kBurningNode,
         [](Unit& u) { u.getEffect().timed[sxEffect::kFire].resist = 3; }},
        {"sparks on a dead creep", "type:lighting", kSparksNode, [](Unit& u) { u.setCurrentHealth(0); }},
        {"the slow-down ends", "type:freezing", kIceBlockNode,
         [](Unit& u) { u.getEffect().velocityMoveTimeLeft = 0; }},
    };
    // The status visuals watch their target in the engine's own frames, so the field has to be in
    // the running scene. Below, step() runs those frames, while steps() moves only the board.
    runScene()->addChild(field.ptr());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit::Pointer target = suffering();
        eng::Node* skin = target->getChildByName("skin");
        ShootsEffectsCreate(gunner.ptr(), target.ptr(), c.description, field.ptr());
        // A few frames pass first, to show that the visual stays as long as its cause does.
        step(kStep, 3);
        ASSERT_TRUE(target->getChildByName(c.node));
        c.end(*target);
        step(kStep, 2);
        EXPECT_FALSE(target->getChildByName(c.node));
        // Matters most for the ice, which has hidden the skin: when the block goes, the skin must
        // come back.
        EXPECT_TRUE(skin->isVisible());
        target->setCurrentHealth(0);
        steps(60);
    }
}

}  // namespace
