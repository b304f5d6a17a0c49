// The scroller's fitting, its pan and pinch, and the tap/scroll boundary.
#include "sx/Scroller.h"

#include "engine/platform/View.h"
#include "tests/sx/SxTest.h"

namespace {

// Drives the scroller mostly by direct calls: fitting is asked for outright, touches go straight
// to its touch methods, and only mouse input passes through the view. Every case starts with
// make(), which puts a fresh scroller into the running scene. Positions are offsets of the
// content, so on each axis they run from the visible size minus the scaled content up to 0. The
// scroll position and scale are targets that the node itself takes over in its update.
class ScrollerTest : public sxtest::SxTest {
protected:
    // The fixture keeps the owning pointer and the caller gets a raw one, valid until the next
    // make().
    sx::Scroller* make(eng::Size visible, eng::Size content) {
        scroller = sx::Scroller::create();
        scroller->setVisibled(visible);
        scroller->setContent(content);
        runScene()->addChild(scroller.ptr());
        return scroller.ptr();
    }
    eng::RefPtr<eng::Touch> touch(int id, eng::Vec2 at) { return eng::makeRef<eng::Touch>(id, at); }
    sx::IntrusivePtr<sx::Scroller> scroller;
};

TEST_F(ScrollerTest, PositionsAndScalesAreFittedToTheContent) {
    make({1000, 500}, {2000, 1000});
    struct Case {
        float scale;
        eng::Vec2 in, out;
    };
    // The lower limit is visible - content * scale: at scale 1 it is (-1000, -500), at scale 2 it
    // is 1000 - 4000 = -3000 and 500 - 2000 = -1500.
    const Case positions[] = {
        {1, {10, 10}, {0, 0}},
        {1, {-300, -200}, {-300, -200}},
        {1, {-1500, -900}, {-1000, -500}},
        {2, {-1500, -900}, {-1500, -900}},
        {2, {-5000, 20}, {-3000, 0}},
    };
    for (const Case& c : positions) {
        scroller->setScale(c.scale);
        const eng::Vec2 got = scroller->fitPosition(c.in);
        EXPECT_EQ(got, c.out) << "scale " << c.scale << " at " << c.in.x << "," << c.in.y;
    }
    // The content always covers the visible area and never passes the maximum scale.
    const std::pair<float, float> scales[] = {{1, 1}, {0.2f, 0.5f}, {1.5f, 1.5f}, {7, 2}};
    for (auto [in, out] : scales) EXPECT_FLOAT_EQ(scroller->fitScale(in), out) << in;
    // Positions set on the node are fitted too.
    scroller->setScale(1);
    // The loop above left the scale at 2, where y would stop at -1500; back at 1 the limit is
    // -500.
    scroller->setPosition({50, -2000});
    EXPECT_EQ(scroller->getPosition(), (eng::Vec2{0, -500}));
    // An ancestor's scale counts.
    scroller->getParent()->setScale(2);
    EXPECT_EQ(scroller->fitPosition({-5000, -5000}), (eng::Vec2{-3000, -1500}));
}

TEST_F(ScrollerTest, ScalingKeepsThePointUnderTheCentre) {
    make({1000, 500}, {2000, 1000});
    scroller->setScrollPosition({-400, -200});
    // At scale 1 the content point under the centre is (500 + 400, 250 + 200) = (900, 450). At
    // scale 2 it lies at (1800, 900), so the content has to stand at (500 - 1800, 250 - 900).
    scroller->setScroll(2, {500, 250});
    EXPECT_FLOAT_EQ(scroller->getScrollScale(), 2);
    EXPECT_EQ(scroller->getScrollPosition(), (eng::Vec2{-1300, -650}));
    EXPECT_FLOAT_EQ(scroller->getScaleX(), 1);  // the node follows in update
    step();
    EXPECT_FLOAT_EQ(scroller->getScaleX(), 2);
    EXPECT_EQ(scroller->getPosition(), (eng::Vec2{-1300, -650}));
}

TEST_F(ScrollerTest, ADragOfFiftyPointsOrLessIsATapAndAPinchZoomsOnlyWhenEnabled) {
    make({1000, 500}, {4000, 2000});
    scroller->setScrollPosition({-1000, -500});
    for (const auto& [by, moved] : {std::pair{50.f, false}, std::pair{51.f, true}}) {
        auto a = touch(1, {500, 250});
        EXPECT_FALSE(scroller->touchesBegan({a.get()}));
        a->moveTo({500 + by, 250});
        EXPECT_EQ(scroller->touchesMoved({a.get()}), moved) << by;
        EXPECT_EQ(scroller->touchesEnded({a.get()}), moved) << by;
        EXPECT_EQ(scroller->getTouchState(), 0);
    }
    // Both drags panned, -1000 + 50 + 51 = -899: the threshold decides what the touch methods
    // return, not whether the content moves.
    EXPECT_EQ(scroller->getScrollPosition(), (eng::Vec2{-899, -500}));

    for (bool zoom : {false, true}) {
        scroller->enableScroller(zoom);
        scroller->setScrollScale(1);
        auto a = touch(1, {400, 250}), b = touch(2, {600, 250});
        scroller->touchesBegan({a.get()});
        scroller->touchesBegan({b.get()});
        EXPECT_EQ(scroller->getTouchState(), 2);
        // The fingers go from 200 to 400 points apart, a ratio of 2. With zoom off the gesture
        // still counts as a scroll.
        a->moveTo({300, 250});
        b->moveTo({700, 250});
        EXPECT_TRUE(scroller->touchesMoved({a.get(), b.get()})) << zoom;
        EXPECT_FLOAT_EQ(scroller->getScrollScale(), zoom ? 2 : 1) << zoom;
        // One finger up goes back to panning with the other.
        scroller->touchesEnded({b.get()});
        EXPECT_EQ(scroller->getTouchState(), 1);
        scroller->touchesCancelled();
        EXPECT_EQ(scroller->getTouchState(), 0);
    }
}

TEST_F(ScrollerTest, TheMouseHoversNearTheEdgesAndTheWheelZooms) {
    make({1366, 768}, {4000, 2000});
    const eng::Size win = director()->getWinSize();
    struct Case {
        eng::Vec2 at, direction;
    };
    // Within 20 points of an edge the strength rises linearly to 1: x = 10 gives (20 - 10) / 20 =
    // 0.5, y = 5 gives 0.75. The left and bottom edges give positive values, the right and top
    // ones negative.
    const Case cases[] = {{{683, 384}, {0, 0}},
                          {{0, 384}, {1, 0}},
                          {{10, 384}, {0.5f, 0}},
                          {{win.width - 10, 5}, {-0.5f, 0.75f}},
                          {{683, win.height}, {0, -1}}};
    for (const Case& c : cases) {
        const eng::Vec2 d = sx::Scroller::hoverDirection(c.at, win, 20, 300);
        EXPECT_NEAR(d.x, c.direction.x, 1e-4) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(d.y, c.direction.y, 1e-4) << c.at.x << "," << c.at.y;
    }
    scroller->setScrollPosition({-1000, -500});
    scroller->enableMouseHover();
    auto* view = director()->getView();
    // The view takes the mouse in frame coordinates, hence the conversion.
    const eng::Vec2 left = view->designToFrame({10, 384});
    view->mouseMove(left.x, left.y);
    step(0.1f);
    EXPECT_NEAR(scroller->getScrollPosition().x, -1000 + 0.5f * 0.1f * 300, 0.01f);

    scroller->setScrollScale(1);
    view->mouseScroll(0, 2);
    EXPECT_FLOAT_EQ(scroller->getScrollScale(), 1);  // zoom is off
    scroller->enableScroller(true);
    view->mouseScroll(0, 2);
    // Two wheel units add 0.4 to the scale of 1.
    EXPECT_FLOAT_EQ(scroller->getScrollScale(), 1.4f);
}

}  // namespace
