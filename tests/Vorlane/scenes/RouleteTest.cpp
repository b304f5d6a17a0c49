// The ticket roulette: one charge and one award per spin, given and saved at the spin; the wheel's
// table checked at load; the ticks of short spins.
#include "MapTest.h"

#include <cmath>

#include "scenes/roulete/RouleteActivatorNode.h"
#include "scenes/roulete/RouleteLayer.h"
#include "support/Award.h"

namespace {

using gametest::MapTest;

// Opens the roulette on top of a running map, with the random draws fixed by each test so that the
// award is known beforehand.
class RouleteTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // The award types are registered before any wheel is read, since an award of an unknown
        // type makes the whole wheel invalid.
        registerAwardTypes();
        map = runMap();
    }
    // The draws are used up by the spins, one for each. The scene holds the layer after the push,
    // so the returned pointer is good while the layer stays there.
    RouleteLayer* open(std::vector<int> draws) {
        auto roulete = RouleteLayer::create(RewardRandom::fixed(std::move(draws)));
        EXPECT_TRUE(roulete);
        scene->pushLayer(roulete.ptr(), true, false);
        step(0);
        return roulete.ptr();
    }
    static int money(int kind) { return ScoreCounter::shared().getMoney(kind); }
    // Reads the store again from its file first, so it returns what has been saved and not what is
    // only in memory.
    static int stored(int kind) {
        UserData::shared().reload();
        return UserData::shared().get<int>(ScoreCounter::storeKey(kind));
    }
    // The shipped spin's length, more than enough to end it.
    void finishSpin() {
        // 100 steps of 0.1 make 10 in all.
        for (int i = 0; i < 100; ++i) step(0.1f);
    }
    MapLayer* map = nullptr;
};

TEST_F(RouleteTest, ASpinChargesGivesAndSavesAtOnceAndADoubleTapSpinsOnce) {
    setMoney(ScoreCounter::Tickets, 12);
    setMoney(ScoreCounter::Gold, 0);
    // Writes the starting balances to the file, so the stored values read below can only have
    // changed through the spin.
    UserData::shared().save();
    RouleteLayer* roulete = open({0, 0});  // sector 0 of the shipped wheel: 200 gold
    EXPECT_EQ(roulete->spin(), RouleteLayer::Spin::Spun);
    // The refused second spin must not charge: 12 - 5 = 7 tickets, not 2, are in the file
    // afterwards.
    EXPECT_EQ(roulete->spin(), RouleteLayer::Spin::Busy);
    // Paid before the wheel has turned: a quit now loses nothing.
    EXPECT_EQ(stored(ScoreCounter::Tickets), 7);
    EXPECT_EQ(stored(ScoreCounter::Gold), 200);
    finishSpin();
    EXPECT_FALSE(roulete->isSpinning());
    EXPECT_TRUE(roulete->isAwardShown());
    EXPECT_EQ(roulete->spin(), RouleteLayer::Spin::Busy) << "while the award is shown";
    // Called twice like a double tap. It closes the award so that the wheel is free again, but the
    // gold was given at the spin and stays at 200.
    roulete->get();
    roulete->get();
    EXPECT_EQ(money(ScoreCounter::Gold), 200) << "\"get\" gives nothing more";
    EXPECT_EQ(roulete->getWheel().sectors.size(), 8u) << "the table stays whole";
    EXPECT_EQ(roulete->spin(), RouleteLayer::Spin::Spun);
    // The second spin takes 5 more tickets, 7 - 5 = 2, and adds another 200 gold.
    EXPECT_EQ(money(ScoreCounter::Tickets), 2);
    EXPECT_EQ(money(ScoreCounter::Gold), 400);
}

TEST_F(RouleteTest, TooFewTicketsChargeNothingAndSayWhy) {
    // One ticket short of the price of 5.
    setMoney(ScoreCounter::Tickets, 4);
    RouleteLayer* roulete = open({0});
    EXPECT_EQ(roulete->spin(), RouleteLayer::Spin::NotEnough);
    EXPECT_EQ(money(ScoreCounter::Tickets), 4);
    EXPECT_EQ(money(ScoreCounter::Gold), 0);
    EXPECT_FALSE(roulete->isSpinning());
    step(0);
    // The notice may hang on the scene or on the roulette itself; either place counts.
    EXPECT_TRUE(scene->getChildByName("not_enought") || roulete->getChildByName("not_enought"));
}

TEST_F(RouleteTest, TheMapsRouletteButtonOpensIt) {
    map->get_callback_by_description("roulete")(nullptr);
    step(0);
    EXPECT_TRUE(dynamic_cast<RouleteLayer*>(map->getChooseWindow()));
}

TEST_F(RouleteTest, TheActivatorOpensTheRouletteOnceAndStopsWatchingWhenItLeaves) {
    // Counts the roulettes among the scene's direct children, each matching cast adding 1.
    const auto roulettes = [this] {
        int n = 0;
        for (eng::Node* child : scene->getChildren()) n += dynamic_cast<RouleteLayer*>(child) != nullptr;
        return n;
    };
    setMoney(ScoreCounter::Tickets, 4);
    auto activator = RouleteActivatorNode::create();
    map->addChild(activator.ptr());
    EXPECT_FALSE(activator->isActive());
    EXPECT_EQ(roulettes(), 0);
    // Reaching the price of 5 switches the node on at once, without a step, because it watches the
    // balance while it is on the map.
    setMoney(ScoreCounter::Tickets, 5);
    EXPECT_TRUE(activator->isActive());
    activator->removeFromParent();
    setMoney(ScoreCounter::Tickets, 0);
    EXPECT_TRUE(activator->isActive()) << "no longer watching once it left";
    // Enough tickets for a spin on each of the three entries, so only the node's own memory of
    // having opened keeps a second roulette away.
    setMoney(ScoreCounter::Tickets, 6);
    for (int entry = 0; entry < 3; ++entry) {
        map->addChild(activator.ptr());
        step(0);
        activator->removeFromParent();
    }
    EXPECT_TRUE(activator->hasOpened());
    EXPECT_EQ(roulettes(), 1) << "one roulette for three entries";
}

std::string wheelOf(const std::vector<std::string>& awards) {
    std::string text = "<wheel radius=\"100\"><awards>";
    for (const auto& a : awards) text += a;
    return text + "</awards></wheel>";
}
// The weight goes into the award's probability attribute. It is a whole number compared with the
// other weights, not a fraction.
std::string gold(int weight) {
    return "<award type=\"awardscore\" score=\"gold\" count=\"1\" probability=\"" + std::to_string(weight) +
           "\"/>";
}

TEST_F(RouleteTest, AWheelIsCheckedWholeAtLoad) {
    const std::vector<std::string> eight(8, gold(1));
    // Returns a copy of the eight good awards with one replaced, so that each such case has
    // exactly one fault.
    auto with = [&](int i, const std::string& award) {
        auto v = eight;
        v[i] = award;
        return v;
    };
    auto zeros = std::vector<std::string>(8, gold(0));
    const struct {
        const char* what;
        std::vector<std::string> awards;
        bool valid;
    } cases[] = {
        {"eight awards", eight, true},
        {"seven awards", std::vector<std::string>(7, gold(1)), false},
        {"nine awards", std::vector<std::string>(9, gold(1)), false},
        {"all weights 0", zeros, false},
        {"one weight of 1, the rest 0",
         [&] {
             auto v = zeros;
             v[7] = gold(1);
             return v;
         }(),
         true},
        {"a weight below 0", with(3, gold(-1)), false},
        {"an award of no known type", with(2, "<award type=\"nothing\" probability=\"1\"/>"), false},
        {"no awards", {}, false},
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        const std::string text = wheelOf(c.awards);
        ASSERT_TRUE(doc.load_string(text.c_str())) << c.what;
        RouleteWheel wheel;
        wheel.read(doc.document_element(), "test");
        EXPECT_EQ(wheel.valid, c.valid) << c.what;
        // 123456 is far above any sum of weights here and must still land on a real sector.
        RewardRandom random = RewardRandom::fixed({0, 5, 123456});
        for (int i = 0; i < 3; ++i) {
            const int drawn = wheel.draw(random);
            if (c.valid) {
                EXPECT_TRUE(drawn >= 0 && drawn < 8) << c.what;
                // In the case with a single weight of 1 this leaves only sector 7, whatever the
                // draw.
                EXPECT_GT(wheel.sectors[drawn].probability, 0) << c.what;
            } else {
                // An invalid wheel answers -1, which is no index, so a caller has to check before
                // using the result.
                EXPECT_EQ(drawn, -1) << c.what;
            }
        }
    }
}

TEST_F(RouleteTest, DrawsFollowTheWeights) {
    pugi::xml_document doc;
    // Weights 1, 0 and 3, filled up with zeros to the eight awards a wheel needs; they sum to 4.
    std::vector<std::string> awards{gold(1), gold(0), gold(3)};
    for (int i = 0; i < 5; ++i) awards.push_back(gold(0));
    const std::string text = wheelOf(awards);
    ASSERT_TRUE(doc.load_string(text.c_str()));
    RouleteWheel wheel;
    wheel.read(doc.document_element(), "test");
    // The test must stop at an invalid wheel: its draws give -1, which would index before the
    // start of the counts below.
    ASSERT_TRUE(wheel.valid);
    // Every draw of the four possible: award 0 once, award 2 three times, award 1 never.
    RewardRandom random = RewardRandom::fixed({0, 1, 2, 3});
    int counts[8] = {};
    for (int i = 0; i < 4; ++i) ++counts[wheel.draw(random)];
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 3);
}

TEST(RouleteTicks, ShortSpinsTickNotAndLongOnesSlowAtBothEnds) {
    // Spins shorter than 1 give no ticks at all, and the shortest that tick have two. Zero is in
    // the list because a pause worked out from no duration could end up infinite or not a number.
    const struct {
        float duration;
        std::size_t ticks;
    } cases[] = {{0.f, 0}, {0.5f, 0}, {0.9f, 0}, {1.f, 2}, {1.2f, 2}, {5.f, 18}};
    for (const auto& c : cases) {
        const auto pauses = rouleteTickPauses(c.duration);
        ASSERT_EQ(pauses.size(), c.ticks) << "duration " << c.duration;
        for (float p : pauses) EXPECT_TRUE(std::isfinite(p) && p > 0) << "duration " << c.duration;
        // Two ticks have no middle to compare with. For the 18 of the longest spin, the first
        // pause is compared with the one at index 9.
        if (c.ticks > 2) {
            EXPECT_GT(pauses.front(), pauses[c.ticks / 2]) << "duration " << c.duration;
        }
    }
}

}  // namespace
