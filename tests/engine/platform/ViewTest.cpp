/*
 * Checks how the view fits a design area into a window frame and turns frame positions into design
 * positions for touches. Frame size, design size and policy together give the scale and viewport,
 * which the director's sizes and the touch conversion then follow. Touches enter through the view
 * by id and reach listeners through the director's event dispatcher, so the tests register a
 * listener first and compare what it saw. Frame positions count down from the top left, design
 * positions up from the bottom left.
 */
#include "engine/platform/View.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/EventDispatcher.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

class ViewTest : public test::EngineTest {
protected:
    View* view() const { return director()->getView(); }
};

// One fit with its expected outcome. The frame and viewport are in frame pixels, while the design,
// visible area, origin and window size are in design units.
struct FitCase {
    const char* name;
    Size frame;
    Size design;
    ResolutionPolicy policy;
    Vec2 scale;
    Rect viewport;
    Size visible;
    Vec2 origin;
    Size winSize;
};

class ViewFit : public ViewTest, public ::testing::WithParamInterface<FitCase> {};

// ShowAll takes the smaller of the two ratios and centres the rest: for 1366x768 over 1024x768 the
// ratios are about 1.33 and 1, so the scale is 1 and each side bar is (1366 - 1024) / 2 = 171
// wide.
TEST_P(ViewFit, PlacesTheDesignAreaInTheFrame) {
    const FitCase& c = GetParam();
    view()->setFrameSize(c.frame);
    view()->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
    // The scales are compared exactly, which works because the chosen sizes give whole scales of 1
    // or 2. A new case with an uneven ratio would need a tolerance.
    EXPECT_EQ(view()->getScaleX(), c.scale.x);
    EXPECT_EQ(view()->getScaleY(), c.scale.y);
    EXPECT_EQ(view()->getViewport(), c.viewport);
    EXPECT_EQ(director()->getVisibleSize(), c.visible);
    EXPECT_EQ(director()->getVisibleOrigin(), c.origin);
    EXPECT_EQ(director()->getWinSize(), c.winSize);
}

// NoBorder takes the larger ratio: 2048/1024 = 2 against 768/1024 = 0.75. The 1024x1024 design
// becomes 2048x2048 pixels, so the viewport starts at (768 - 2048) / 2 = -640. Only 768/2 = 384
// design units of height show, starting at (1024 - 384) / 2 = 320. The fixed policies change the
// design size instead: with a fixed height the scale is 768/384 = 2 and the width becomes 2000/2 =
// 1000.
INSTANTIATE_TEST_SUITE_P(View, ViewFit,
                         ::testing::Values(FitCase{"ShowAllLetterboxesAWideFrame",
                                                   {1366, 768},
                                                   {1024, 768},
                                                   ResolutionPolicy::ShowAll,
                                                   {1, 1},
                                                   {171, 0, 1024, 768},
                                                   {1024, 768},
                                                   {0, 0},
                                                   {1024, 768}},
                                           FitCase{"ShowAllLetterboxesATallFrame",
                                                   {1024, 1024},
                                                   {1024, 768},
                                                   ResolutionPolicy::ShowAll,
                                                   {1, 1},
                                                   {0, 128, 1024, 768},
                                                   {1024, 768},
                                                   {0, 0},
                                                   {1024, 768}},
                                           FitCase{"ExactFitStretches",
                                                   {2048, 768},
                                                   {1024, 768},
                                                   ResolutionPolicy::ExactFit,
                                                   {2, 1},
                                                   {0, 0, 2048, 768},
                                                   {1024, 768},
                                                   {0, 0},
                                                   {1024, 768}},
                                           FitCase{"NoBorderCropsAndShowsTheMiddle",
                                                   {2048, 768},
                                                   {1024, 1024},
                                                   ResolutionPolicy::NoBorder,
                                                   {2, 2},
                                                   {0, -640, 2048, 2048},
                                                   {1024, 384},
                                                   {0, 320},
                                                   {1024, 1024}},
                                           FitCase{"FixedHeightWidensTheDesign",
                                                   {2000, 768},
                                                   {1024, 384},
                                                   ResolutionPolicy::FixedHeight,
                                                   {2, 2},
                                                   {0, 0, 2000, 768},
                                                   {1000, 384},
                                                   {0, 0},
                                                   {1000, 384}},
                                           FitCase{"FixedWidthHeightensTheDesign",
                                                   {1024, 1000},
                                                   {512, 384},
                                                   ResolutionPolicy::FixedWidth,
                                                   {2, 2},
                                                   {0, 0, 1024, 1000},
                                                   {512, 500},
                                                   {0, 0},
                                                   {512, 500}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, ATouchAtTheLetterboxCornerIsTheDesignOrigin) {
    view()->setDesignResolutionSize(2048, 1536, ResolutionPolicy::ShowAll);  // half scale, 171 px bars
    std::vector<Vec2> seen;
    auto l = EventListenerTouchOneByOne::create();
    // Returning false leaves the touch unclaimed, which is enough here because only the starting
    // position is recorded.
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(t->getLocation());
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(l.get(), 1);
    // The scale is 0.5 and the area starts at x 171, so x becomes (x - 171) / 0.5 and y becomes
    // (768 - y) / 0.5. The frame centre gives 512 / 0.5 = 1024 and 384 / 0.5 = 768. A touch in the
    // bar is not clamped or dropped: x 0 gives -342.
    view()->touchBegan(1, 171, 768);  // bottom-left corner of the design area
    view()->touchBegan(2, 683, 384);  // frame centre
    view()->touchBegan(3, 0, 0);      // top-left corner of the frame, in the bar
    EXPECT_EQ(seen, (std::vector<Vec2>{{0, 0}, {1024, 768}, {-342, 1536}}));
    // The way back must undo the same steps: 1024 * 0.5 + 171 = 683, and 768 - 768 * 0.5 = 384.
    EXPECT_EQ(view()->designToFrame({1024, 768}), (Vec2{683, 384}));
}

TEST_F(ViewTest, AZeroFrameKeepsTheLastUsableFit) {
    // No design resolution has been set yet, so the window size is that of the frame and would
    // become zero if this size were taken.
    view()->setFrameSize({0, 0});
    EXPECT_EQ(director()->getWinSize(), (Size{1366, 768})) << "a design size that follows the frame";
    view()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ShowAll);
    // One side at zero is enough to reject a frame, and negative sizes are rejected too. The
    // former frame, scale and viewport all stay as they were.
    view()->setFrameSize({0, 500});
    view()->setFrameSize({-5, -5});
    EXPECT_EQ(view()->getFrameSize(), (Size{1366, 768}));
    EXPECT_EQ(view()->getScaleX(), 1);
    EXPECT_EQ(view()->getViewport(), (Rect{171, 0, 1024, 768}));
    // A scale of zero would turn this division into infinity or NaN, and such positions would
    // spread into touch handling.
    Vec2 p = view()->frameToDesign(10, 10);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));

    // The design resolution outlives the rejected frames, so the next usable one is fitted with
    // it: the smaller of 2732/1024 and 1536/768 is 2.
    view()->setFrameSize({2732, 1536});
    EXPECT_EQ(view()->getScaleX(), 2);
}

TEST_F(ViewTest, ADesignResolutionThatIsNotPositiveIsRefused) {
    // ExactFit differs from the policy in force, so a call that was only partly refused would show
    // in the policy check below.
    view()->setDesignResolutionSize(0, 768, ResolutionPolicy::ExactFit);
    EXPECT_TRUE(logged("[0x768]"));
    EXPECT_EQ(director()->getWinSize(), (Size{1366, 768}));
    EXPECT_EQ(view()->getResolutionPolicy(), ResolutionPolicy::ShowAll);
}

TEST_F(ViewTest, ATouchBegunAgainWithItsIdCancelsTheOldOneWhereItWas) {
    std::vector<std::string> seen;
    auto l = EventListenerTouchOneByOne::create();
    // Builds a handler that writes down its label and the touch position. The label is captured by
    // value because the parameter is gone once the handler has been returned; the list is captured
    // by reference so that the handlers share it.
    auto note = [&](const char* what) {
        return [&seen, what](Touch* t, Event*) {
            seen.push_back(formatString("%s %g,%g", what, t->getLocation().x, t->getLocation().y));
        };
    };
    // Returning true claims the touch. Without the claim the listener would not be told of the
    // cancel or the end, so the recorder is wrapped instead of being assigned directly.
    l->onTouchBegan = [&](Touch* t, Event* e) {
        note("began")(t, e);
        return true;
    };
    l->onTouchCancelled = note("cancelled");
    l->onTouchEnded = note("ended");
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(l.get(), 1);
    // The scale is 1 here, so frame y 758 is design y 768 - 758 = 10. When id 4 begins again, the
    // old touch is cancelled at 10,10, where it was last seen, before the new one begins at 50,50.
    // The listener therefore gets an end for each beginning.
    view()->touchBegan(4, 10, 758);
    view()->touchBegan(4, 50, 718);
    EXPECT_EQ(view()->getActiveTouchCount(), 1u);
    view()->touchEnded(4, 50, 718);
    view()->touchEnded(4, 50, 718);  // unknown by now: dropped
    // Id 9 has not begun, and the final count of zero shows that a move does not create a touch.
    view()->touchMoved(9, 1, 1);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"began 10,10", "cancelled 10,10", "began 50,50", "ended 50,50"}));
    EXPECT_EQ(view()->getActiveTouchCount(), 0u);
}

TEST_F(ViewTest, CancellingAllTouchesTellsTheirClaimers) {
    int cancelled = 0;
    auto l = EventListenerTouchOneByOne::create();
    // Both touches are claimed, so each must bring one cancel call. Cancelling also has to empty
    // the view's own list, or the ids would still count as active.
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchCancelled = [&](Touch*, Event*) { ++cancelled; };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(l.get(), 1);
    view()->touchBegan(1, 10, 10);
    view()->touchBegan(2, 20, 20);
    view()->cancelAllTouches();
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(view()->getActiveTouchCount(), 0u);
    EXPECT_FALSE(l->hasClaimed(nullptr));
}

}  // namespace
