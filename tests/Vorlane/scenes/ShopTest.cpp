// The shop window opened from the map: items for gold, the pending gift, rewarded videos through
// the platform's asynchronous answer, battle money only from a battle, and the guards of each.
#include "MapTest.h"

#include "engine/ui/MenuItem.h"
#include "scenes/shop/ShopLayer.h"
#include "scenes/shop/ShopParams.h"
#include "support/VideoRewards.h"
#include "sx/Text.h"

namespace {

using gametest::MapTest;

// Presses the shop window as a player would and checks the result in three places: the live
// balances in ScoreCounter, the saved copy in UserData, and the labels and buttons on screen. A
// typical test sets a balance, opens the window over the map, calls purchaseItem, gift or video,
// and steps the frames so that rests, closing animations and video answers take their turn.
// ScoreCounter, UserData, ShopParams and VideoRewards are shared by the whole process, so a case
// sets its starting values itself and compares against the count read just before the press.
class ShopTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        ShopParams::shared().load(ShopParams::kFile);
        map = runMap();
    }
    void TearDown() override {
        // AmountsBelowOneTakeTheDefaultWithALogLine loads another table into the same shared
        // object. Loading the usual one again keeps those amounts out of whatever test runs next
        // in the process.
        ShopParams::shared().load(ShopParams::kFile);
        MapTest::TearDown();
    }
    // A shop pushed over the map, as the map pushes it.
    ShopLayer* open(bool fromBattle = false, const std::string& items = UserData::kBonusItemsFile) {
        // The local reference ends with this call, and from then on the scene keeps the window
        // alive. The returned raw pointer must not be used after the window has left its parent
        // unless the caller holds a reference of its own.
        auto shop = ShopLayer::create(ShopLayer::kLayout, fromBattle, items);
        EXPECT_TRUE(shop);
        scene->pushLayer(shop.ptr(), true, false);
        step(0);
        return shop.ptr();
    }
    static int gold() { return ScoreCounter::shared().getMoney(ScoreCounter::Gold); }
    static int mines() { return UserData::shared().bonusitem_count(1); }
    static std::string shown(ShopLayer* shop, const std::string& path) {
        auto* label = dynamic_cast<sx::Text*>(shop->getChildByPath(path));
        return label ? label->getString() : "<none>";
    }
    // The reload replaces the values in memory with the saved ones, so a change that was never
    // saved shows as the old number. Reads of UserData after this call see the saved state too.
    static int stored(int kind) {
        UserData::shared().reload();
        return UserData::shared().get<int>(ScoreCounter::storeKey(kind));
    }
    MapLayer* map = nullptr;
};

TEST_F(ShopTest, TheMapsShopButtonOpensTheShopOfItsVersion) {
    for (const char* version : {"0", "1"}) {
        // The version is set before the press because the button has to follow the configuration
        // of that moment, not the one the map started with.
        configure({{"shopversion", version}});
        map->get_callback_by_description("shop")(nullptr);
        step(0);
        EXPECT_TRUE(dynamic_cast<ShopLayer*>(map->getChooseWindow())) << "shopversion " << version;
        // The window goes before the next round, otherwise the check for version 1 could be met by
        // the window left from version 0.
        map->getChooseWindow()->removeFromParent();
    }
    EXPECT_EQ(ShopLayer::layoutFile(2, 3), "ini/shop2/layer3.xml");
}

TEST_F(ShopTest, BuyingAnItemChargesItsPriceAddsOneAndSavesOrRefusesWholly) {
    // The price is 120, so 120 and 119 stand on either side of the limit. From 120 the purchase
    // leaves 0 and the button goes dark; from 300 it leaves 180, enough for another.
    const struct {
        int balance;
        bool bought;
    } cases[] = {{120, true}, {300, true}, {119, false}, {0, false}};
    for (const auto& c : cases) {
        setMoney(ScoreCounter::Gold, c.balance);
        // Without this save a refused purchase, which has nothing to write, would be compared with
        // an older stored balance.
        UserData::shared().save();
        const int before = mines();
        ShopLayer* shop = open();
        EXPECT_EQ(shop->purchaseItem("mine"), c.bought) << "gold " << c.balance;
        const int left = c.bought ? c.balance - 120 : c.balance;
        EXPECT_EQ(gold(), left) << "gold " << c.balance;
        EXPECT_EQ(stored(ScoreCounter::Gold), left) << "gold " << c.balance;
        // The count comes from UserData, which stored() has just reloaded, so this also proves
        // that the added item was saved together with the charge.
        EXPECT_EQ(mines(), before + (c.bought ? 1 : 0)) << "gold " << c.balance;
        EXPECT_EQ(shown(shop, "panel/gold"), std::to_string(left));
        EXPECT_EQ(shown(shop, "panel/counts/mine"), "x" + std::to_string(mines()));
        auto* buy = dynamic_cast<eng::MenuItem*>(shop->getChildByPath("panel/items/mine"));
        ASSERT_TRUE(buy);
        EXPECT_EQ(buy->isEnabled(), left >= 120) << "gold " << c.balance;
        // A refusal shakes the gold figure.
        step(0.05f);
        EXPECT_EQ(shop->getChildByPath("panel/gold")->getScale() > 1.01f, !c.bought) << "gold " << c.balance;
        shop->removeFromParent();
    }
}

TEST_F(ShopTest, ADoubleTapBuysOnceAndAClosingShopSellsNothing) {
    setMoney(ScoreCounter::Gold, 1000);
    ShopLayer* shop = open();
    EXPECT_TRUE(shop->purchaseItem("mine"));
    // The 880 gold left would pay for a second one, so the refusal can only come from the rest
    // after a purchase.
    EXPECT_FALSE(shop->purchaseItem("mine"));
    EXPECT_EQ(gold(), 880);
    // The extra 0.05 seconds carries the clock clearly past the rest, so the next press is judged
    // on gold alone. The frost then costs 150: 880 - 150 = 730.
    step(ShopLayer::kBuyRest + 0.05f);
    EXPECT_TRUE(shop->purchaseItem("frost"));
    EXPECT_EQ(gold(), 730);
    step(ShopLayer::kBuyRest + 0.05f);
    // The close animation runs; presses meanwhile reach a window that is going away.
    shop->disappearance();
    EXPECT_FALSE(shop->purchaseItem("mine"));
    EXPECT_FALSE(shop->video("gold"));
    EXPECT_EQ(gold(), 730);
}

TEST_F(ShopTest, AShopUnderAnotherShowsTheGoldSpentMeanwhileWhenItComesBack) {
    setMoney(ScoreCounter::Gold, 500);
    ShopLayer* first = open();
    ShopLayer* second = open();
    EXPECT_TRUE(second->purchaseItem("mine"));
    EXPECT_EQ(shown(second, "panel/gold"), "380");
    second->removeFromParent();
    // The uncovered shop refreshes its figure in this frame; its label was laid out when the
    // balance was still 500.
    step(0);
    EXPECT_EQ(shown(first, "panel/gold"), "380");
    // No time has passed since the other window sold its mine, so this sale also shows that the
    // rest belongs to one window and is not shared.
    EXPECT_TRUE(first->purchaseItem("mine"));
    EXPECT_EQ(shown(first, "panel/gold"), "260");
}

TEST_F(ShopTest, ItemsOutsideTheTableOrBelowOneGoldAreNotSold) {
    setMoney(ScoreCounter::Gold, 500);
    // This item file carries unusable prices. Charging the barricade's -50 would raise the balance
    // from 500 to 550, which is why a price below one has to stop the sale before any money moves.
    ShopLayer* shop = open(false, "shop/bonusitems.xml");
    for (const char* name : {"frost", "barricade", "rocket"}) {
        EXPECT_FALSE(shop->purchaseItem(name)) << name;
        // Waiting out the rest after each try leaves the item itself as the only reason for the
        // next refusal.
        step(ShopLayer::kBuyRest + 0.05f);
    }
    EXPECT_EQ(gold(), 500);
    EXPECT_EQ(UserData::shared().bonusitem_count(2) + UserData::shared().bonusitem_count(3), 0);
    EXPECT_TRUE(logged("[itemshop.barricade] costs [-50]"));
    EXPECT_TRUE(logged("the item [rocket] is not in the bonus item table; nothing charged"));
    for (const char* name : {"frost", "barricade"}) {
        auto* buy = dynamic_cast<eng::MenuItem*>(shop->getChildByPath(std::string("panel/items/") + name));
        ASSERT_TRUE(buy) << name;
        EXPECT_FALSE(buy->isEnabled()) << name;
    }
    // The sound one still sells.
    EXPECT_TRUE(shop->purchaseItem("mine"));
}

TEST_F(ShopTest, AGiftIsGrantedOnlyWhenPendingThenClearedSavedAndHidden) {
    const struct {
        std::string pending, collected;
        bool fromBattle;
        int kind, gain;
    } cases[] = {
        {"gift_gold", "gift_gold", false, ScoreCounter::Gold, 200},
        {"gift_ticket", "gift_ticket", false, ScoreCounter::Tickets, 3},
        {"", "gift_gold", false, ScoreCounter::Gold, 0},            // none pending
        {"gift_fuel", "gift_gold", false, ScoreCounter::Gold, 0},   // another one pending
        {"gift_gear", "gift_gear", false, ScoreCounter::Gears, 0},  // battle money on the map
        {"gift_gear", "gift_gear", true, ScoreCounter::Gears, 250},
    };
    for (const auto& c : cases) {
        const std::string input = "pending [" + c.pending + "] collected [" + c.collected + "]" +
                                  (c.fromBattle ? " in battle" : "");
        // The gift is written before the window opens, since the visibility of its button is
        // checked straight after opening.
        UserData::shared().write_string("shopgift", c.pending);
        const int before = ScoreCounter::shared().getMoney(c.kind);
        // Held: a collected gift closes the shop, which frees itself, and the case looks at it after.
        const eng::RefPtr<ShopLayer> shop(open(c.fromBattle));
        // With nothing pending this path names no gift and the result is not used: the rows that
        // gain something all have a pending name.
        auto* button = shop->getChildByPath("panel/gifts/" + c.pending);
        if (!c.pending.empty()) {
            ASSERT_TRUE(button) << input;
            EXPECT_EQ(button->isVisible(), c.pending != "gift_gear" || c.fromBattle) << input;
        }
        EXPECT_EQ(shop->gift(c.collected), c.gain > 0) << input;
        // The first call either cleared the pending gift or refused it, so a repeat must add
        // nothing; the balance below is compared after both calls.
        EXPECT_FALSE(shop->gift(c.collected)) << "a second time: " << input;
        EXPECT_EQ(ScoreCounter::shared().getMoney(c.kind), before + c.gain) << input;
        if (c.gain > 0) {
            EXPECT_EQ(UserData::shared().get_string("shopgift"), "") << input;
            EXPECT_FALSE(button->isVisible()) << input;
            UserData::shared().reload();
            EXPECT_EQ(UserData::shared().get_string("shopgift"), "") << "saved: " << input;
        } else {
            EXPECT_EQ(UserData::shared().get_string("shopgift"), c.pending) << input;
        }
        step(kStep, 60);  // a collected gift closes the shop
        EXPECT_EQ(shop->getParent() == nullptr, c.gain > 0) << input;
        // Only a refused gift leaves the window open, and it has to go before the next row opens
        // its own.
        if (shop->getParent()) shop->removeFromParent();
        ScoreCounter::shared().setMoney(ScoreCounter::Gears, 0, false);
    }
}

TEST_F(ShopTest, AVideoPaysWhenThePlatformAnswersAndFuelStopsAtTheTank) {
    const struct {
        std::string word;
        int kind, balance, gain;
        bool fromBattle = false;
    } cases[] = {
        {"gold", ScoreCounter::Gold, 50, 25},        {"ticket", ScoreCounter::Tickets, 0, 1},
        {"fuel", ScoreCounter::Fuel, 8, 2},   // capacity 10, worth 5
        {"fuel", ScoreCounter::Fuel, 10, 0},  // full: nothing, and the player is told
        {"gear", ScoreCounter::Gears, 0, 0},  // battle money on the map: no video
        {"gear", ScoreCounter::Gears, 0, 100, true},
    };
    for (const auto& c : cases) {
        const std::string input =
            c.word + " from " + std::to_string(c.balance) + (c.fromBattle ? " in battle" : "");
        ScoreCounter::shared().setMoney(c.kind, c.balance, c.kind != ScoreCounter::Gears);
        ShopLayer* shop = open(c.fromBattle);
        const bool asked = shop->video(c.word);
        // A full tank does not stop the video from being shown. Only battle money asked for on the
        // map is refused at the press.
        EXPECT_EQ(asked, c.word != "gear" || c.fromBattle) << input;
        // The answer comes later, never during the press.
        EXPECT_EQ(ScoreCounter::shared().getMoney(c.kind), c.balance) << input;
        step(0);
        EXPECT_EQ(ScoreCounter::shared().getMoney(c.kind), c.balance + c.gain) << input;
        if (c.kind != ScoreCounter::Gears) {
            EXPECT_EQ(stored(c.kind), c.balance + c.gain) << input;
        }
        // The answer has to close its request even when it pays nothing, as with the full tank.
        EXPECT_EQ(VideoRewards::shared().pendingCount(), 0) << input;
        shop->removeFromParent();
        ScoreCounter::shared().setMoney(ScoreCounter::Gears, 0, false);
    }
}

TEST_F(ShopTest, ALateAnswerStillPaysOnceAndADoubledOneIsIgnored) {
    setMoney(ScoreCounter::Gold, 0);
    ShopLayer* shop = open();
    ASSERT_TRUE(shop->video("gold"));
    // The player closes the shop before the answer arrives.
    shop->removeFromParent();
    // The reward arrives with its window already gone, so the grant must not depend on the layer
    // that asked for it.
    step(0);
    EXPECT_EQ(gold(), 25);
    EXPECT_EQ(VideoRewards::shared().pendingCount(), 0);
    // The platform answers a request that was never made.
    VideoRewards::shared().answer(12345, true);
    EXPECT_EQ(gold(), 25);
    EXPECT_TRUE(logged("request [12345], which is not pending"));

    // The callbacks hold this counter by reference, so the steps below must deliver the platform's
    // answers before the test returns.
    int granted = 0;
    const int request = VideoRewards::shared().show("test", [&] { ++granted; });
    VideoRewards::shared().answer(request, true);
    VideoRewards::shared().answer(request, true);
    step(0);  // the platform's own answer, third for the same request
    EXPECT_EQ(granted, 1);
    const int skipped = VideoRewards::shared().show("test", [&] { ++granted; });
    // A negative answer uses up the request without a reward, so the platform's own answer in the
    // next frame finds nothing left to pay.
    VideoRewards::shared().answer(skipped, false);
    step(0);
    EXPECT_EQ(granted, 1);
}

TEST_F(ShopTest, AmountsBelowOneTakeTheDefaultWithALogLine) {
    ShopParams::shared().load("shop/params_low.xml");
    const struct {
        const char* name;
        int amount;
    } cases[] = {{"free_gold", 10}, {"gift_gold", 10}, {"free_ticket", 4}, {"free_fuel", 10}};
    for (const auto& c : cases) EXPECT_EQ(ShopParams::shared().amount(c.name), c.amount) << c.name;
    EXPECT_TRUE(logged("[gift_gold] grants [-30]"));
    UserData::shared().write_string("shopgift", "gift_gold");
    setMoney(ScoreCounter::Gold, 0);
    // The table asks for -30, which would take gold away. The default of 10 is granted instead,
    // and the balance goes from 0 to 10.
    EXPECT_TRUE(open()->gift("gift_gold"));
    EXPECT_EQ(gold(), 10);
}

}  // namespace
