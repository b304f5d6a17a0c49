// The battle scene headless on the shipped first level: the field it shows, the board stepping
// with the frames, and the taps that build on a free place or call the waiting wave.
#include "../MapTest.h"

#include "engine/director/Director.h"
#include "engine/platform/View.h"
#include "game/TowersInfo.h"
#include "scenes/gamegs/GameScene.h"

namespace {

// Runs a battle without a display and drives it from outside: touches and keys go in through the
// View, frames are stepped, and the result is read from the field, the board and the ScoreCounter.
// The battle member must be set, by runBattle() or directly, before field(), board(), tapField()
// or towers() is used, since they all go through it. It also keeps the scene alive for the length
// of the test.
class GameSceneTest : public gametest::MapTest {
protected:
    GameScene* runBattle() {
        battle = GameScene::create(0, 1, false);
        director()->runWithScene(battle.ptr());
        step(0);
        return battle.ptr();
    }
    GameLayer* field() const { return battle->getGameLayer(); }
    GameBoard* board() const { return battle->getGameBoard(); }
    // A tap where the field point shows on the screen.
    void tapField(const eng::Vec2& point) {
        // The conversion passes through the main layer, so its present scale and scroll are
        // counted in, and then into the frame coordinates that the View takes touches in. The
        // finger lifts where it landed, which makes this a tap and not a drag.
        eng::View* view = director()->getView();
        const eng::Vec2 at = view->designToFrame(field()->getMainLayer()->convertToWorldSpace(point));
        view->touchBegan(0, at.x, at.y);
        view->touchEnded(0, at.x, at.y);
        step(0);
    }
    size_t towers() const {
        size_t count = 0;
        for (const auto& unit : board()->getUnits())
            if (unit->getType() == kUnitTower) ++count;
        return count;
    }
    sx::IntrusivePtr<GameScene> battle;
};

TEST_F(GameSceneTest, TheFieldShowsTheLevelPictureAndItsPlacesFillingTheWindow) {
    runBattle();
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(battle->getName(), "gameScene");
    EXPECT_EQ(battle->getMainLayer(), field());
    ASSERT_NE(field()->getBackground(), nullptr);
    EXPECT_EQ(field()->getBackground()->getContentSize(), eng::Size(1536, 1024));
    EXPECT_EQ(field()->getFieldSize(), eng::Size(1536, 1024));
    // The width sets the scale, about 0.889. The picture is then about 911 high, more than the
    // window shows, and that hidden part is what a drag can scroll to.
    EXPECT_FLOAT_EQ(field()->getMainLayer()->getScale(), 1366.f / 1536);
    // Every place of the level file is on the field, among the objects, drawn by -y.
    EXPECT_EQ(field()->getTowerPlaces().size(), board()->getTowerPlaceDefs().size());
    eng::Node* place = field()->getObjectsNode()->getChildByName("towerplace3");
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->getPosition(), eng::Vec2(416, 406));
    EXPECT_EQ(place->getLocalZOrder(), -406);
    // The level's decorations are among the objects too.
    EXPECT_NE(field()->getObjectsNode()->getChildByName("base_point"), nullptr);
}

TEST_F(GameSceneTest, ATapBuildsTheCheapestPlayableTowerOnAFreePlaceOnly) {
    runBattle();
    const std::string kind = field()->cheapestTower();
    ASSERT_FALSE(kind.empty());
    const unsigned price = sxTowersInfo::shared().getCost(kind, 1);
    for (const std::string& other : sxTowersInfo::shared().kinds()) {
        // Kinds that are not playable are passed over, since one of them may well cost less than
        // the tower chosen.
        if (sxTowersInfo::shared().get_playable(other, true)) {
            EXPECT_LE(price, sxTowersInfo::shared().getCost(other, 1)) << other;
        }
    }
    // The cases run in order on one battle: towers is the running total after the tap, while spent
    // is the cost of that tap alone.
    struct Case {
        const char* what;
        eng::Vec2 at;
        size_t towers;
        int spent;
    };
    const Case cases[] = {
        {"an inactive place", {368, 326}, 0, 0},
        {"a free place", {416, 406}, 1, static_cast<int>(price)},
        {"the same spot again: the place has gone", {416, 406}, 1, 0},
        {"beside a place, inside its click area", {640, 350}, 2, static_cast<int>(price)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = ScoreCounter::shared().getMoney(0);
        tapField(c.at);
        EXPECT_EQ(towers(), c.towers);
        EXPECT_EQ(before - ScoreCounter::shared().getMoney(0), c.spent);
    }
}

TEST_F(GameSceneTest, TheBoardStepsWithTheFramesFasterInFastModeAndATapCallsTheWaitingWave) {
    runBattle();
    const long long start = board()->getStepCount();
    step(kStep, 10);
    EXPECT_EQ(board()->getStepCount() - start, 10);
    field()->setFastMode(true);
    step(kStep, 10);
    // The first ten frames give one board step each and the next ten give kFastSpeed steps each.
    EXPECT_EQ(board()->getStepCount() - start, 10 + 10 * GameLayer::kFastSpeed);
    field()->setFastMode(false);

    // The first wave waits for its call: a tap away from every place calls it.
    ASSERT_TRUE(board()->getWaveCallUp().isWaiting());
    tapField({1000, 900});
    step(kStep, 2);
    EXPECT_FALSE(board()->getWaveCallUp().isWaiting());
    EXPECT_EQ(towers(), 0u);
}

TEST_F(GameSceneTest, ADragFromAPlaceScrollsTheFieldAndBuildsNothing) {
    runBattle();
    eng::View* view = director()->getView();
    // From the free place at 416x406, the finger moving down the screen: the map's hidden top
    // comes into view.
    const eng::Vec2 from = view->designToFrame(field()->getMainLayer()->convertToWorldSpace({416, 406}));
    const eng::Vec2 before = field()->getMainLayer()->getPosition();
    view->touchBegan(0, from.x, from.y);
    for (int i = 1; i <= 10; ++i) {
        // Ten moves of 12 add up to 120, with a frame after each so that the field follows the
        // finger. Touch y grows downwards and layer y upwards, so the layer's y must fall.
        view->touchMoved(0, from.x, from.y + 12.f * i);
        step(kStep);
    }
    view->touchEnded(0, from.x, from.y + 120);
    step(kStep);
    EXPECT_LT(field()->getMainLayer()->getPosition().y, before.y);
    EXPECT_EQ(towers(), 0u);
    EXPECT_NE(field()->getObjectsNode()->getChildByName("towerplace3"), nullptr);
}

TEST_F(GameSceneTest, AFinishedBattlePaysTheGoldOfItsStarsAndALossNothing) {
    struct Case {
        int stars, lives;
        bool paid;
    };
    // The same battle is finished three times, so each award is measured as a difference in gold
    // and not as a total.
    const Case cases[] = {{3, 20, true}, {1, 2, true}, {0, 0, false}};
    runBattle();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars, " << c.lives << " lives");
        const int before = ScoreCounter::shared().getMoney(ScoreCounter::Gold);
        FinishLevelParams record;
        record.stars = c.stars;
        record.livesLeft = c.lives;
        field()->onLevelFinished(record);
        const int award = c.paid ? LevelParams::shared().getAwardGold(0, c.stars, LevelParams::Normal) : 0;
        // The expected award comes from the level table itself; without this check a table full of
        // zeros would let the comparison below pass as 0 = 0.
        if (c.paid) {
            EXPECT_GT(award, 0);
        }
        EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Gold) - before, award);
    }
}

TEST_F(GameSceneTest, TheBackKeyLeavesTheBattle) {
    // The battle is pushed over a plain scene here, instead of being started by runBattle(), so
    // that there is a scene to return to when it leaves.
    auto under = eng::Scene::create();
    director()->runWithScene(under.get());
    step(0);
    battle = GameScene::create(0, 1, false);
    director()->pushScene(battle.ptr());
    step(0);
    director()->getView()->keyPressed(eng::KeyCode::Back);
    director()->getView()->keyReleased(eng::KeyCode::Back);
    // The key is pressed and released before this frame, and the change of scene is looked for
    // only after it.
    step(0);
    EXPECT_EQ(director()->getRunningScene(), under.get());
}

}  // namespace
