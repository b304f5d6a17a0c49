// The scroll menu: taps, drags, snapping, layout, the indicator, the wheel and the keys.
#include "sx/ScrollMenu.h"

#include "engine/input/EventDispatcher.h"

#include "tests/sx/WidgetTest.h"

namespace {

// Nine 100x100 items in three columns, rows laid downwards from the menu's origin, which stands at
// (0, 300); the clip shows 300x270 of the 300x300 content, so the rows can scroll up by 30.
class ScrollMenuTest : public sxtest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        addFrame("cell.png", 100, 100);
        addFrame("bar.png", 10, 60);
        menu = sx::ScrollMenu::create();
        menu->setPosition(0, 300);
        menu->setScissorRect({0, -270}, {300, 270});
        menu->setScissorEnabled(true);
        menu->setScrollEnabled(true);
        menu->setGrisSize({100, -100});
        for (int i = 0; i < 9; ++i) {
            auto item = menu->push("cell.png", [this, i](eng::Ref*) { activated.push_back(i); });
            item->setName("item" + std::to_string(i));
            item->setSound("");
        }
        menu->align(3);
        scene->addChild(menu.ptr());
    }
    // An item's centre in the scene.
    eng::Vec2 at(int i) const { return menu->convertToWorldSpace(menu->getItem(i)->getPosition()); }
    // A "scroll_indicator/bar" outside the clipping, placed by the menu; the bar.
    eng::Node* addIndicator() {
        auto indicator = eng::Node::create();
        indicator->setName("scroll_indicator");
        auto bar = eng::Sprite::createWithSpriteFrameName("bar.png");
        bar->setName("bar");
        indicator->addChild(bar.get());
        menu->addChildNotScissor(indicator.get());
        menu->refreshScrollIndicator();
        return bar.get();
    }
    void drag(eng::Vec2 from, eng::Vec2 by) {
        down(from);
        move(from + by * 0.5f);
        move(from + by);
        up(from + by);
    }

    sx::IntrusivePtr<sx::ScrollMenu> menu;
    std::vector<int> activated;
};

TEST_F(ScrollMenuTest, ATapActivatesAndADragLongerThanFivePointsDoesNot) {
    struct Case {
        float by;
        bool activates;
    };
    for (const Case c : {Case{0, true}, Case{4, true}, Case{5, true}, Case{5.5f, false}, Case{20, false}}) {
        SCOPED_TRACE(c.by);
        activated.clear();
        const eng::Vec2 start = at(4);
        down(start);
        EXPECT_EQ(menu->getHighlightedItem(), menu->getItem(4));
        move(start + eng::Vec2{c.by, 0});
        EXPECT_EQ(menu->isScrolling(), !c.activates);
        EXPECT_EQ(menu->getHighlightedItem() != nullptr, c.activates);
        up(start + eng::Vec2{c.by, 0});
        EXPECT_EQ(activated, c.activates ? std::vector<int>{4} : std::vector<int>{});
        EXPECT_EQ(menu->getHighlightedItem(), nullptr);
        step(0.3f);
    }
}

TEST_F(ScrollMenuTest, ReleasingOffTheItemActivatesNothing) {
    down(at(0));
    move(at(0) + eng::Vec2{0, 1});
    up(at(1));
    EXPECT_TRUE(activated.empty());
}

TEST_F(ScrollMenuTest, ReleasedBetweenCellsItSnapsToTheNearerOne) {
    struct Case {
        float by;
        float offset;
    };
    // 12 is nearer 0; 30 is the far end (clip - content), where it stays.
    for (const Case c : {Case{12, 0}, Case{30, 30}, Case{-40, 0}, Case{200, 30}}) {
        SCOPED_TRACE(c.by);
        drag(at(4), {0, c.by});
        EXPECT_FLOAT_EQ(menu->getScrollOffset().y, c.offset);
        step(0.3f, 2);
        EXPECT_NEAR(at(0).y, 250 + c.offset, 1e-3);
        EXPECT_TRUE(activated.empty());
    }
}

TEST_F(ScrollMenuTest, SnappingEasesBackOut) {
    drag(at(4), {0, 20});
    EXPECT_NEAR(at(0).y, 270, 1e-3);
    step(0);
    step(0.1f);
    // Half way the back-out ease has covered more than half of the way back.
    EXPECT_LT(at(0).y, 260);
    step(0.2f);
    EXPECT_NEAR(at(0).y, 250, 1e-3);
}

TEST_F(ScrollMenuTest, FittingFollowsEachAxisDirection) {
    // Columns laid leftwards, five of them: 500 wide in a 300 clip, offsets 0..200.
    auto wide = sx::ScrollMenu::create();
    wide->setScissorRect({-300, 0}, {300, 100});
    wide->setGrisSize({-100, 0});
    wide->setAllowScrollByY(false);
    for (int i = 0; i < 5; ++i) wide->push("cell.png", nullptr);
    wide->align(5);
    EXPECT_EQ(wide->getContentSize(), eng::Size(500, 100));
    EXPECT_FLOAT_EQ(wide->fitPosition({150, 0}).x, 150);
    EXPECT_FLOAT_EQ(wide->fitPosition({300, 0}).x, 200);
    EXPECT_FLOAT_EQ(wide->fitPosition({-50, 0}).x, 0);
    EXPECT_FLOAT_EQ(wide->fitPositionByGrid({140, 0}).x, 100);

    // A grid to the right and downwards, scrolling both ways.
    auto grid = sx::ScrollMenu::create();
    grid->setScissorRect({0, -100}, {100, 100});
    grid->setGrisSize({100, -100});
    for (int i = 0; i < 4; ++i) grid->push("cell.png", nullptr);
    grid->align(2);
    EXPECT_EQ(grid->fitPosition({-50, 50}), eng::Vec2(-50, 50));
    EXPECT_EQ(grid->fitPosition({50, -50}), eng::Vec2(0, 0));
    EXPECT_EQ(grid->fitPosition({-500, 500}), eng::Vec2(-100, 100));
}

TEST_F(ScrollMenuTest, AlignPlacesRowsOfTheGivenColumns) {
    auto small = sx::ScrollMenu::create();
    small->setGrisSize({100, -100});
    small->setAlignedStartPosition({10, 0});
    for (int i = 0; i < 5; ++i) small->push("cell.png", nullptr);
    small->align(3);
    const std::vector<eng::Vec2> expected{{60, -50}, {160, -50}, {260, -50}, {60, -150}, {160, -150}};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(small->getItem(i)->getPosition(), expected[i]) << i;
    EXPECT_EQ(small->getContentSize(), eng::Size(310, 200));

    small->align(0);
    EXPECT_TRUE(logged("[0] columns; laid out in one"));
    EXPECT_EQ(small->getAlignedColums(), 1);
    EXPECT_EQ(small->getItem(4)->getPosition(), eng::Vec2(60, -450));

    // No grid: nothing moves.
    auto none = sx::ScrollMenu::create();
    none->push("cell.png", nullptr)->setPosition(7, 7);
    none->align(2);
    EXPECT_EQ(none->getItem(0)->getPosition(), eng::Vec2(7, 7));
}

TEST_F(ScrollMenuTest, TheIndicatorFollowsTheOffset) {
    eng::Node* bar = addIndicator();
    EXPECT_EQ(bar->getPosition(), eng::Vec2(0, -30));
    drag(at(4), {0, 40});
    // Scrolled to the end: the bar's bottom reaches the clip's bottom.
    EXPECT_EQ(bar->getPosition(), eng::Vec2(0, -240));
    EXPECT_EQ(menu->getChildByName("scroll_indicator"), bar->getParent());
    EXPECT_EQ(menu->getChildByName("item3"), menu->getItem(3));
}

// An animated move carries the bar with the content frame by frame instead of jumping it to the
// move's end: halfway through the wheel's even move it stands halfway, and through a snap's eased
// one (which overshoots) it stays with the content.
TEST_F(ScrollMenuTest, TheIndicatorFollowsTheContentDuringAnimatedMoves) {
    eng::Node* bar = addIndicator();
    // The bar for a vertical offset, as the layout above places it: 0 at -30, 30 at -240.
    auto barFor = [](float offset) { return -30 - 7 * offset; };
    const float restY = menu->getItem(0)->getPosition().y;
    auto shownOffset = [&] { return menu->getItem(0)->getPosition().y - restY; };
    constexpr float kHalf = sx::ScrollMenu::kScrollDuration / 2;

    menu->setMouseScrollEnabled(true);
    menu->setMouseScrollSpeed(30);
    wheel(-1);
    EXPECT_FLOAT_EQ(bar->getPositionY(), -30);
    step(0);
    step(kHalf);
    EXPECT_NEAR(shownOffset(), 15, 1e-3);
    EXPECT_NEAR(bar->getPositionY(), barFor(15), 1e-3);
    step(kHalf);
    EXPECT_FLOAT_EQ(bar->getPositionY(), -240);

    // Dragged back to 10 and let go: the snap carries the content back to 0.
    drag(at(4), {0, -20});
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 0);
    EXPECT_NEAR(bar->getPositionY(), barFor(10), 1e-3);
    step(0);
    bool sawBetween = false;
    for (int frame = 0; frame < 4; ++frame) {
        step(sx::ScrollMenu::kScrollDuration / 5);
        const float shown = shownOffset();
        sawBetween |= shown > 0.1f && shown < 9.9f;
        EXPECT_NEAR(bar->getPositionY(), barFor(shown), 1e-3) << frame;
    }
    EXPECT_TRUE(sawBetween);
    step(sx::ScrollMenu::kScrollDuration / 5);
    EXPECT_FLOAT_EQ(shownOffset(), 0);
    EXPECT_FLOAT_EQ(bar->getPositionY(), -30);

    // A second wheel step while the first moves: the bar stays with the content to the sum.
    menu->setMouseScrollSpeed(10);
    wheel(-1);
    step(0);
    step(kHalf);
    wheel(-1);
    EXPECT_NEAR(bar->getPositionY(), barFor(5), 1e-3);
    step(kHalf);
    EXPECT_NEAR(shownOffset(), 15, 1e-3);
    EXPECT_NEAR(bar->getPositionY(), barFor(15), 1e-3);
    step(kHalf);
    EXPECT_FLOAT_EQ(bar->getPositionY(), barFor(20));
}

TEST_F(ScrollMenuTest, WheelAndArrowsScrollWhileMouseScrollingIsOn) {
    wheel(-1);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 0) << "off by default";
    menu->setMouseScrollEnabled(true);
    menu->setMouseScrollSpeed(10);
    wheel(-1);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 10) << "towards the user: the rows come up";
    step(0);
    step(0.25f);
    EXPECT_NEAR(at(0).y, 260, 1e-3);
    wheel(2);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 0);

    key(eng::KeyCode::DownArrow);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 30);
    key(eng::KeyCode::UpArrow);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 0);
    key(eng::KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().x, 0) << "the content is no wider than the clip";

    menu->setScrollEnabled(false);
    key(eng::KeyCode::DownArrow);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 0);
    menu->setScrollEnabled(true);
    menu->setMouseScrollEnabled(false);
    wheel(-1);
    EXPECT_FLOAT_EQ(menu->getScrollOffset().y, 0);
}

TEST_F(ScrollMenuTest, ASecondFingerIsIgnored) {
    down(at(0), 0);
    down(at(1), 1);
    EXPECT_EQ(menu->getHighlightedItem(), menu->getItem(0));
    up(at(1), 1);
    EXPECT_TRUE(activated.empty());
    up(at(0), 0);
    EXPECT_EQ(activated, std::vector<int>{0});
}

TEST_F(ScrollMenuTest, TouchesOutsideTheClipOrWithTouchOffAreNotTaken) {
    // Item 6 stands below the clip's bottom edge (y 30): its visible half takes touches, the rest not.
    tap({50, 60});
    EXPECT_EQ(activated, std::vector<int>{6});
    activated.clear();
    tap({50, 10});
    EXPECT_TRUE(activated.empty());
    menu->setTouchEnabled(false);
    tap(at(0));
    EXPECT_TRUE(activated.empty());
    menu->setTouchEnabled(true);
    menu->getItem(0)->setEnabled(false);
    tap(at(0));
    EXPECT_TRUE(activated.empty());
}

TEST_F(ScrollMenuTest, WithoutScrollingATouchOffTheItemsGoesOn) {
    menu->setScrollEnabled(false);
    int behind = 0;
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++behind;
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener.get(), 1);
    tap({350, 250});
    EXPECT_EQ(behind, 1);
    tap(at(2));
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(activated, std::vector<int>{2});
}

}  // namespace
