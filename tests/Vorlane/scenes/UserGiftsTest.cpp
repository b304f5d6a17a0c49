// The scheduled gift: offered only with the flag and a bonus item next, given once per press.
#include "MapTest.h"

#include "scenes/usergifts/UserGifts.h"
#include "support/Award.h"

namespace {

using gametest::MapTest;

// Checks which gift the UserGifts window offers, what a press grants, and when create() gives no
// window at all. The counter kept in UserData chooses the gift: at 0 the window shows gifts/1, and
// a granted gift raises it to 1, so the next window shows gifts/2.
class UserGiftsTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        registerAwardTypes();
        configure({{"useUsersGift", "yes"}});
        runMap();
    }
};

TEST_F(UserGiftsTest, TheNextGiftIsGivenOnceAndCounted) {
    auto gifts = UserGifts::create();
    ASSERT_TRUE(gifts);
    scene->pushLayer(gifts.ptr(), true, false);
    step(0);
    ASSERT_TRUE(gifts->getChildByPath("gifts/1") && gifts->getChildByPath("gifts/2"));
    EXPECT_TRUE(gifts->getChildByPath("gifts/1")->isVisible());
    EXPECT_FALSE(gifts->getChildByPath("gifts/2")->isVisible());
    const int mines = UserData::shared().bonusitem_count(1);
    EXPECT_TRUE(gifts->getGift());
    EXPECT_FALSE(gifts->getGift()) << "a double tap";
    // After the reload both the item and the counter must still be there, so the grant and its
    // count were saved together.
    UserData::shared().reload();
    EXPECT_EQ(UserData::shared().bonusitem_count(1), mines + 1);
    EXPECT_EQ(UserData::shared().get<int>(UserGifts::kCounterKey), 1);
    auto next = UserGifts::create();
    ASSERT_TRUE(next && next->getChildByPath("gifts/2"));
    EXPECT_TRUE(next->getChildByPath("gifts/2")->isVisible());
}

TEST_F(UserGiftsTest, NoWindowWithoutTheFlagOrPastTheList) {
    // Counters 0 and 3 open a window; 4 lies past the list and -1 before it. Without the flag even
    // a valid counter gives none.
    const struct {
        const char* flag;
        int counter;
        bool window;
    } cases[] = {{"yes", 0, true}, {"yes", 3, true}, {"yes", 4, false}, {"yes", -1, false}, {"no", 0, false}};
    for (const auto& c : cases) {
        configure({{"useUsersGift", c.flag}});
        UserData::shared().write<int>(UserGifts::kCounterKey, c.counter);
        EXPECT_EQ(UserGifts::create() != nullptr, c.window) << c.flag << " " << c.counter;
    }
}

}  // namespace
