// The slot machine: its data checked at load, one stake per spin settled at the press, and the
// payout by the three symbols.
#include "MapTest.h"

#include "scenes/slotmachine/SlotMachineLayer.h"

namespace {

using gametest::MapTest;

// Tests the slot machine at two levels: SlotMachineData read from a piece of XML, for the load
// checks and the payout factors, and SlotMachineLayer over the map with prepared draws, for the
// money. The XML always gets the same four combinations, so a data case varies only the
// attributes. On the layer a stake must be accepted before spin() will run; spin() then fixes the
// symbols and settles the gold at once, and the frames that follow only turn the reels until
// isSpinning() ends.
SlotMachineData dataOf(const std::string& attributes) {
    const std::string text = "<slotmachine " + attributes +
                             "><combinations><combination value=\"777\" multiplier=\"50\"/><combination "
                             "value=\"xxx\" multiplier=\"10\"/><combination value=\"77x\" multiplier=\"5\"/>"
                             "<combination value=\"xx\" multiplier=\"2\"/></combinations></slotmachine>";
    pugi::xml_document doc;
    doc.load_string(text.c_str());
    SlotMachineData data;
    data.read(doc.document_element(), "test");
    return data;
}

TEST(SlotMachineData, OnlyThreeReelsOfTwoSectionsOrMoreWithASevenAmongThemOpen) {
    // Each refused row breaks a single condition. The seven must be one of the sections, numbered
    // from 0, so with 8 sections 7 is the last that fits and 8 is out. A missing seven_id is
    // refused as well rather than read as section 0.
    const struct {
        const char* attributes;
        bool valid;
    } cases[] = {
        {R"(reel_count="3" section_height="60" section_count="8" velocity="900" seven_id="7")", true},
        {R"(reel_count="3" section_height="60" section_count="2" velocity="900" seven_id="0")", true},
        {R"(reel_count="2" section_height="60" section_count="8" velocity="900" seven_id="7")", false},
        {R"(reel_count="4" section_height="60" section_count="8" velocity="900" seven_id="7")", false},
        {R"(reel_count="3" section_height="60" section_count="1" velocity="900" seven_id="0")", false},
        {R"(reel_count="3" section_height="0" section_count="8" velocity="900" seven_id="7")", false},
        {R"(reel_count="3" section_height="60" section_count="8" velocity="0" seven_id="7")", false},
        {R"(reel_count="3" section_height="60" section_count="8" velocity="-5" seven_id="7")", false},
        {R"(reel_count="3" section_height="60" section_count="8" velocity="900" seven_id="8")", false},
        {R"(reel_count="3" section_height="60" section_count="8" velocity="900")", false},
    };
    for (const auto& c : cases) EXPECT_EQ(dataOf(c.attributes).valid, c.valid) << c.attributes;
}

TEST(SlotMachineData, ThePayoutFollowsTheSortedSymbols) {
    const SlotMachineData data =
        dataOf(R"(reel_count="3" section_height="60" section_count="8" velocity="900" seven_id="7")");
    // The order on the reels does not matter: 7,3,7 and 7,7,3 both pay 5. Three sevens also fit
    // the pattern of three equal symbols but take the higher 50, and a single seven adds nothing
    // to a pair or to mixed symbols.
    const struct {
        std::array<int, 3> symbols;
        int factor;
    } cases[] = {{{7, 7, 7}, 50}, {{4, 4, 4}, 10}, {{7, 3, 7}, 5}, {{7, 7, 3}, 5},
                 {{2, 5, 2}, 2},  {{1, 2, 3}, 0},  {{7, 1, 2}, 0}, {{0, 0, 7}, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(data.factor(c.symbols), c.factor)
            << c.symbols[0] << "," << c.symbols[1] << "," << c.symbols[2];
}

class SlotMachineTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        map = runMap();
    }
    // One spin uses six draws, two for each reel, so a test lists six for every spin it expects to
    // go through. The shop callback only counts its calls here, which shows when the machine sends
    // the player to the shop.
    SlotMachineLayer* open(std::vector<int> draws) {
        auto machine =
            SlotMachineLayer::create([this] { ++shopOpened; }, RewardRandom::fixed(std::move(draws)));
        EXPECT_TRUE(machine);
        scene->pushLayer(machine.ptr(), true, false);
        step(0);
        return machine.ptr();
    }
    static int gold() { return ScoreCounter::shared().getMoney(ScoreCounter::Gold); }
    // Reloading first drops anything that was not saved, so this reads what a restarted game would
    // find.
    static int storedGold() {
        UserData::shared().reload();
        return UserData::shared().get<int>(ScoreCounter::storeKey(ScoreCounter::Gold));
    }
    MapLayer* map = nullptr;
    int shopOpened = 0;
};

TEST_F(SlotMachineTest, ASpinTakesItsStakeOnceAndPaysAtThePress) {
    setMoney(ScoreCounter::Gold, 100);
    UserData::shared().save();
    // Steps 20 + 6 for each reel: every symbol goes from 1 to (1 + 26) mod 8 = 3, "xxx".
    SlotMachineLayer* machine = open({0, 6, 0, 6, 0, 6});
    EXPECT_FALSE(machine->spin()) << "no stake yet";
    EXPECT_FALSE(machine->setStake(0));
    EXPECT_FALSE(machine->setStake(-5));
    EXPECT_TRUE(machine->setStake(10));
    EXPECT_TRUE(machine->spin());
    EXPECT_FALSE(machine->spin()) << "a second tap";
    EXPECT_FALSE(machine->setStake(10)) << "while the reels turn";
    EXPECT_EQ(machine->getSymbols(), (std::array<int, 3>{3, 3, 3}));
    // The stake of 10 is taken once and three equal symbols pay 10 times the stake, 100, which
    // leaves 190.
    EXPECT_EQ(gold(), 100 - 10 + 100);
    EXPECT_EQ(storedGold(), 190) << "settled before the reels stop: closing now loses nothing";
    machine->removeFromParent();
    EXPECT_EQ(storedGold(), 190);
}

TEST_F(SlotMachineTest, AStakeAboveTheGoldOpensTheShopAndChargesNothing) {
    setMoney(ScoreCounter::Gold, 40);
    SlotMachineLayer* machine = open({});
    EXPECT_FALSE(machine->setStake(50));
    EXPECT_EQ(shopOpened, 1);
    // A stake equal to the whole balance is allowed; only one above it is turned away.
    EXPECT_TRUE(machine->setStake(40));
    setMoney(ScoreCounter::Gold, 30);  // spent elsewhere before the spin
    // The accepted stake of 40 is compared with the gold again at the press, and 30 no longer
    // covers it.
    EXPECT_FALSE(machine->spin());
    EXPECT_EQ(gold(), 30);
    EXPECT_EQ(shopOpened, 2);
}

TEST_F(SlotMachineTest, TheStepsOfOneSpinDoNotCarryIntoTheNext) {
    setMoney(ScoreCounter::Gold, 1000);
    // All draws are zero, so each reel moves exactly 20 steps in both spins.
    SlotMachineLayer* machine = open({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(machine->setStake(10));
    ASSERT_TRUE(machine->spin());
    EXPECT_EQ(machine->getSymbols(), (std::array<int, 3>{5, 5, 5}));  // 1 + 20
    // The limit of 100 rounds, 10 seconds of game time, ends the wait if the reels never stop.
    for (int i = 0; i < 100 && machine->isSpinning(); ++i) step(0.1f);
    EXPECT_FALSE(machine->isSpinning());
    ASSERT_TRUE(machine->setStake(10));
    ASSERT_TRUE(machine->spin());
    // The second spin starts from the symbol the first one stopped at: (5 + 20) mod 8 = 1. Had the
    // first 20 steps been carried over, (5 + 40) mod 8 would give 5 again.
    EXPECT_EQ(machine->getSymbols(), (std::array<int, 3>{1, 1, 1}));  // 5 + 20
}

TEST_F(SlotMachineTest, TheMapsButtonOpensIt) {
    map->get_callback_by_description("slotmachine")(nullptr);
    step(0);
    EXPECT_TRUE(dynamic_cast<SlotMachineLayer*>(map->getChooseWindow()));
}

}  // namespace
