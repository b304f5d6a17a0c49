/*
 * Drives a Menu with simulated touches and checks which item gets selected, which callback runs
 * and whether the touch was swallowed. The fixture puts an empty menu into a running scene and
 * registers a second touch listener that counts what the menu lets through. Test points are
 * converted from design to frame coordinates before they enter the view, so the touches take the
 * path through the event dispatcher. Activations and unclaimed touches collect in fixture members,
 * which freshMenu resets together with the menu so that a table test can start a case from
 * nothing.
 */
#include <gtest/gtest.h>

#include "engine/input/EventDispatcher.h"
#include "engine/platform/View.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "support/EngineTest.h"
#include "support/TestImages.h"

using namespace eng;

namespace {

// A menu with items in a running scene, touched at points given in design coordinates.
class MenuTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        // Has to follow runScene, since it adds the menu to the scene.
        freshMenu();
        // Behind everything: sees the touches nobody claimed.
        behind = EventListenerTouchOneByOne::create();
        // Returning false declines the touch, so this listener counts beginnings and takes no part
        // in what follows.
        behind->onTouchBegan = [this](Touch*, Event*) {
            ++unclaimed;
            return false;
        };
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(behind.get(), 1);
    }

    // Replaces the menu with an empty one and forgets what was counted.
    void freshMenu() {
        // There is no menu yet when SetUp makes the first call.
        if (menu) menu->removeFromParent();
        menu = Menu::create();
        scene->addChild(menu.get());
        unclaimed = 0;
        activated.clear();
    }

    // A 100x40 item centred at the point; counts its activations in `activated`.
    RefPtr<MenuItem> addItem(Vec2 centre, Node* parent = nullptr) {
        // The list holds raw pointers for comparison and does not keep the items alive; the
        // returned RefPtr lets the test do that.
        auto item = MenuItem::create([this](MenuItem* i) { activated.push_back(i); });
        item->setContentSize({100, 40});
        item->setPosition(centre);
        (parent ? parent : menu.get())->addChild(item.get());
        return item;
    }

    View* view() const { return director()->getView(); }
    Vec2 frame(Vec2 design) const { return view()->designToFrame(design); }
    // The id tells fingers apart; tests with one finger leave it at 0.
    void down(Vec2 p, int id = 0) { view()->touchBegan(id, frame(p).x, frame(p).y); }
    void move(Vec2 p, int id = 0) { view()->touchMoved(id, frame(p).x, frame(p).y); }
    void up(Vec2 p, int id = 0) { view()->touchEnded(id, frame(p).x, frame(p).y); }
    void tap(Vec2 p, int id = 0) {
        down(p, id);
        up(p, id);
    }

    Scene* scene = nullptr;
    RefPtr<Menu> menu;
    RefPtr<EventListenerTouchOneByOne> behind;
    int unclaimed = 0;
    std::vector<MenuItem*> activated;
};

}  // namespace

TEST_F(MenuTest, TouchSelectsAndReleaseActivatesWithTheItem) {
    auto item = addItem({300, 200});
    down({310, 205});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), item.get());
    // The press selects and nothing more; the callback waits for the release.
    EXPECT_TRUE(activated.empty());
    up({310, 205});
    EXPECT_FALSE(item->isSelected());
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], item.get());
    EXPECT_EQ(unclaimed, 0) << "a touch on an item is swallowed";
}

TEST_F(MenuTest, ActivationNeedsTheFingerToEndOnTheItem) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 end;
        bool activates;
    };
    const Vec2 on{300, 200}, off{300, 400};
    // The item covers 250..350 x 180..220, so (320, 210) and (340, 215) are on it and (300, 400)
    // is well off. The row without a move shows that the end point itself is tested: going by the
    // last known position, still on the item, would activate it.
    const Case cases[] = {
        {"dragged off and released", {off}, off, false},
        {"dragged off and back", {off, {320, 210}}, {320, 210}, true},
        {"released elsewhere without a move", {}, off, false},
        {"moved within the item", {{340, 215}}, {340, 215}, true},
    };
    auto item = addItem(on);
    // All cases share one item, so a selection left over from one would spoil the next.
    for (const Case& c : cases) {
        activated.clear();
        down(on);
        for (const Vec2& p : c.moves) move(p);
        up(c.end);
        EXPECT_EQ(activated.size(), c.activates ? 1u : 0u) << c.name;
        EXPECT_FALSE(item->isSelected()) << c.name;
    }
}

TEST_F(MenuTest, SelectionFollowsTheFingerAcrossItems) {
    // The items span x 150..250 and 350..450, so (400, 200) is on the right one and (300, 500) on
    // neither.
    auto left = addItem({200, 200});
    auto right = addItem({400, 200});
    down({200, 200});
    move({400, 200});
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(right->isSelected());
    move({300, 500});
    EXPECT_FALSE(right->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    // Leaving every item does not end the menu's hold on the touch; coming back selects again, and
    // the release counts.
    move({390, 190});
    up({390, 190});
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], right.get());
}

TEST_F(MenuTest, UnavailableItemsAndMenusTakeNoTouch) {
    struct Case {
        const char* name;
        std::function<void(MenuItem* item, Node* holder)> makeUnavailable;
    };
    // The lambdas reach the menu through `this`, so they act on the one freshMenu has just made,
    // not on the one that existed when the table was built.
    const Case cases[] = {
        {"disabled item", [](MenuItem* item, Node*) { item->setEnabled(false); }},
        {"invisible item", [](MenuItem* item, Node*) { item->setVisible(false); }},
        {"invisible node between menu and item", [](MenuItem*, Node* holder) { holder->setVisible(false); }},
        {"invisible menu", [this](MenuItem*, Node*) { menu->setVisible(false); }},
        {"disabled menu", [this](MenuItem*, Node*) { menu->setEnabled(false); }},
        {"invisible parent of the menu",
         [this](MenuItem*, Node*) {
             auto holder = Node::create();
             // The menu leaves the scene before it gets its new parent, and the fixture's RefPtr
             // keeps it alive in between. The holder outlives this lambda because the scene holds
             // it.
             menu->removeFromParent();
             holder->addChild(menu.get());
             holder->setVisible(false);
             scene->addChild(holder.get());
         }},
    };
    for (const Case& c : cases) {
        freshMenu();
        auto holder = Node::create();
        menu->addChild(holder.get());
        auto item = addItem({300, 200}, holder.get());
        c.makeUnavailable(item.get(), holder.get());
        tap({300, 200});
        EXPECT_TRUE(activated.empty()) << c.name;
        EXPECT_FALSE(item->isSelected()) << c.name;
        EXPECT_EQ(unclaimed, 1) << c.name << ": the touch goes on to what lies behind";
    }
}

TEST_F(MenuTest, FrontMostOfOverlappingItemsWins) {
    struct Case {
        const char* name;
        int firstZ, secondZ;
        bool firstWins;
    };
    const Case cases[] = {
        {"same z: added later is in front", 0, 0, false},
        {"higher z in front though added first", 5, 0, true},
        {"negative z behind", -1, -2, true},
    };
    for (const Case& c : cases) {
        freshMenu();
        auto first = addItem({300, 200});
        auto second = addItem({320, 210});
        // The z orders are set after both items were added, so the hit test has to go by the
        // current order. With -1 and -2 the first item is in front although it was added earlier.
        first->setLocalZOrder(c.firstZ);
        second->setLocalZOrder(c.secondZ);
        // The point lies in both boxes, 250..350 x 180..220 and 270..370 x 190..230, so the order
        // alone decides.
        tap({310, 205});
        ASSERT_EQ(activated.size(), 1u) << c.name;
        EXPECT_EQ(activated[0], c.firstWins ? first.get() : second.get()) << c.name;
    }
}

TEST_F(MenuTest, SecondFingerIsIgnoredWhileTheFirstIsDown) {
    auto a = addItem({200, 200});
    auto b = addItem({400, 200});
    down({200, 200}, 0);
    down({400, 200}, 1);
    EXPECT_FALSE(b->isSelected());
    // The menu does not claim the second finger even though it lands on an item, so the touch
    // reaches the listener behind.
    EXPECT_EQ(unclaimed, 1);
    // Lifting the second finger must neither activate its item nor disturb the selection the first
    // one holds.
    up({400, 200}, 1);
    EXPECT_TRUE(activated.empty());
    EXPECT_TRUE(a->isSelected());
    up({200, 200}, 0);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], a.get());
    // Free again for the next touch.
    tap({400, 200}, 1);
    ASSERT_EQ(activated.size(), 2u);
    EXPECT_EQ(activated[1], b.get());
}

TEST_F(MenuTest, FrozenMenuGetsNothingAndRecoversAfterwards) {
    auto holder = Node::create();
    menu->removeFromParent();
    holder->addChild(menu.get());
    scene->addChild(holder.get());
    auto item = addItem({300, 200});

    holder->setFrozen(true);
    tap({300, 200});
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(unclaimed, 1);

    // Frozen in the middle of a touch: the end is never heard, yet the menu is not stuck.
    holder->setFrozen(false);
    down({300, 200});
    holder->setFrozen(true);
    up({300, 200});
    holder->setFrozen(false);
    EXPECT_TRUE(activated.empty());
    // A menu still holding the unfinished touch would turn this one away like a second finger. The
    // count of one comes from this tap alone.
    tap({300, 200});
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(MenuTest, RemovingTheMenuDuringATouchIsSafe) {
    auto item = addItem({300, 200});
    down({300, 200});
    menu->removeFromParent();
    // Both later points are still within the item's box, so it is the removal and not the position
    // that prevents the activation.
    move({310, 200});
    up({310, 200});
    EXPECT_TRUE(activated.empty());
    EXPECT_FALSE(item->isSelected());

    // Added again, it works.
    scene->addChild(menu.get());
    tap({300, 200});
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenuThatCalledIt) {
    // The callback gives up the scene's and then the fixture's reference while the menu is still
    // handling the release, so the menu has to be kept alive until the callback returns. The local
    // item pointer keeps the lambda itself alive. A null entry is enough here, as the test just
    // counts.
    auto item = MenuItem::create([this](MenuItem*) {
        menu->removeFromParent();
        menu = nullptr;
        activated.push_back(nullptr);
    });
    item->setContentSize({100, 40});
    item->setPosition(300, 200);
    menu->addChild(item.get());
    tap({300, 200});
    EXPECT_EQ(activated.size(), 1u);
    // The second tap meets no menu and goes unclaimed. That the count is one, not two, shows that
    // the first was swallowed.
    tap({300, 200});
    EXPECT_EQ(activated.size(), 1u);
    EXPECT_EQ(unclaimed, 1);
}

TEST_F(MenuTest, TouchBoxDefaultsToTheContentAndCanBeSet) {
    auto item = addItem({300, 200});  // covers 250..350 x 180..220
    // Ten to the right of the item's edge, so the default box misses it.
    tap({360, 200});
    EXPECT_TRUE(activated.empty());
    // The box is in the item's own space, with its origin at the lower left corner (250, 180). It
    // reaches 230..370 x 160..240 in the scene and so takes in (360, 200).
    item->setTouchBox({-20, -20, 140, 80});
    tap({360, 200});
    EXPECT_EQ(activated.size(), 1u);
    item->resetTouchBox();
    tap({360, 200});
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(MenuTest, HitTestFollowsTheItemsTransform) {
    auto item = addItem({300, 200});
    item->setScale(2);  // covers 200..400 x 160..240
    tap({390, 235});
    EXPECT_EQ(activated.size(), 1u);
    item->setRotation(90);  // 80 wide, 200 high
    // Turned about its centre, the item now covers 260..340 x 100..300. The point that hit before
    // misses, so the count stays at one, while (310, 290) hits.
    tap({390, 235});
    EXPECT_EQ(activated.size(), 1u);
    tap({310, 290});
    EXPECT_EQ(activated.size(), 2u);
}

TEST_F(MenuTest, MenuAndItemsCascadeColourAndOpacity) {
    auto item = addItem({300, 200});
    auto inner = Node::create();
    item->addChild(inner.get());
    menu->setOpacity(128);
    menu->setColor({255, 0, 0});
    // Item and inner node keep their own full opacity; the 128 is what the menu hands down through
    // both levels.
    EXPECT_EQ(item->getDisplayedOpacity(), 128);
    EXPECT_EQ(inner->getDisplayedOpacity(), 128);
    EXPECT_EQ(inner->getDisplayedColor(), (Color3B{255, 0, 0}));
    // With the menu at the origin and as large as the window, item positions equal scene
    // positions, which the touch points in these tests rely on.
    EXPECT_EQ(menu->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(menu->getContentSize(), director()->getWinSize());
}

TEST_F(MenuTest, ImageItemShowsTheImageOfItsState) {
    // The three sizes differ, so the content size of 80x30 shows that the item is measured by its
    // normal image.
    test::solidTexture("normal", 80, 30);
    test::solidTexture("pressed", 90, 35);
    test::solidTexture("off", 70, 25);
    auto item =
        MenuItemImage::create("normal", "pressed", "off", [this](MenuItem* i) { activated.push_back(i); });
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getContentSize(), (Size{80, 30}));
    // Joins the names of all visible images, so two showing at once would give "normalselected"
    // and fail the comparison. It needs all three images to exist.
    auto shown = [&] {
        std::string s;
        if (item->getNormalImage()->isVisible()) s += "normal";
        if (item->getSelectedImage()->isVisible()) s += "selected";
        if (item->getDisabledImage()->isVisible()) s += "disabled";
        return s;
    };
    EXPECT_EQ(shown(), "normal");
    item->setPosition(300, 200);
    menu->addChild(item.get());
    down({300, 200});
    EXPECT_EQ(shown(), "selected");
    up({300, 200});
    EXPECT_EQ(shown(), "normal");
    item->setEnabled(false);
    EXPECT_EQ(shown(), "disabled");
    tap({300, 200});
    // Still the one activation from the release above; the tap on the disabled item adds none.
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(MenuTest, ImageItemWithoutSomeImagesFallsBackToNormal) {
    test::solidTexture("normal", 80, 30);
    // The frame is a 64x64 part of a 256x256 texture, so the size check below tells the frame from
    // the whole atlas.
    auto frame = SpriteFrame::create(test::solidTexture("atlas", 256, 256), Rect{0, 0, 64, 64});
    SpriteFrameCache::getInstance()->addSpriteFrame(frame.get(), "menu_test_frame");

    auto noExtras = MenuItemImage::create("normal", "");
    noExtras->selected();
    EXPECT_TRUE(noExtras->getNormalImage()->isVisible());
    noExtras->setEnabled(false);
    EXPECT_TRUE(noExtras->getNormalImage()->isVisible());

    // A normal image that can't be loaded is logged, and the result is still an item, with no
    // image and no size.
    auto missing = MenuItemImage::create("menu_test_missing.png", "");
    EXPECT_TRUE(logged("[menu_test_missing.png]"));
    EXPECT_EQ(missing->getNormalImage(), nullptr);
    EXPECT_EQ(missing->getContentSize(), (Size{0, 0}));

    auto fromFrame = MenuItemImage::create("menu_test_frame", "", "", nullptr, ImageSource::SpriteFrame);
    EXPECT_EQ(fromFrame->getContentSize(), (Size{64, 64}));
    // The frame cache is shared, so the frame is taken out again to keep it from other tests.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("menu_test_frame");
}

TEST_F(MenuTest, LabelItemFollowsItsLabel) {
    auto text = Node::create();
    text->setContentSize({120, 30});
    text->setColor({10, 200, 10});
    auto item = MenuItemLabel::create(text.get(), [this](MenuItem* i) { activated.push_back(i); });
    item->setPosition(300, 200);
    menu->addChild(item.get());
    EXPECT_EQ(item->getContentSize(), (Size{120, 30}));

    text->setContentSize({200, 30});  // the text grew
    step();
    // At the old width of 120 the item ended at x 360; at 200 it ends at 400, so this tap hits
    // only if the item has followed the label.
    tap({390, 200});
    EXPECT_EQ(activated.size(), 1u);

    down({300, 200});
    EXPECT_FLOAT_EQ(text->getScaleX(), 1.1f);
    up({300, 200});
    EXPECT_FLOAT_EQ(text->getScaleX(), 1.f);

    item->setEnabled(false);
    // The disabled colour is written onto the label itself, so the item has to remember the
    // label's own colour to bring it back when enabled again.
    EXPECT_EQ(text->getColor(), item->getDisabledColor());
    item->setEnabled(true);
    EXPECT_EQ(text->getColor(), (Color3B{10, 200, 10}));
}
