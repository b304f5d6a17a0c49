/*
 * Touches a Slider at design points and checks the percent, the ball's image and position, and the
 * values handed to the callback. SetUp registers plain textures by name, builds the slider from
 * them in a running scene and records every reported percent in `changes`. Touches report through
 * the callback while setPercent does not, so a test can set a starting value and then see in that
 * list just what the touches did.
 */
#include <gtest/gtest.h>

#include "engine/input/EventDispatcher.h"
#include "engine/platform/View.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Slider.h"
#include "support/EngineTest.h"
#include "support/TestImages.h"

using namespace eng;

namespace {

// A 200x20 slider centred at (300, 300): the bar spans x 200..400, y 290..310; the ball is 30x30.
class SliderTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The textures have to be registered before Slider::create, which finds its images by
        // these names.
        test::solidTexture("bar", 200, 20);
        test::solidTexture("progress", 200, 20);
        test::solidTexture("ball", 30, 30);
        test::solidTexture("ball_pressed", 30, 30);
        test::solidTexture("ball_disabled", 30, 30);
        scene = runScene();
        slider = Slider::create("bar", "progress", "ball", "ball_pressed", "ball_disabled");
        slider->setPosition(300, 300);
        slider->setCallback([this](Slider*, int percent) { changes.push_back(percent); });
        scene->addChild(slider.get());
    }

    View* view() const { return director()->getView(); }
    // Touches at design points.
    Vec2 frame(float x, float y) const { return view()->designToFrame({x, y}); }
    void down(float x, float y, int id = 0) { view()->touchBegan(id, frame(x, y).x, frame(x, y).y); }
    void move(float x, float y, int id = 0) { view()->touchMoved(id, frame(x, y).x, frame(x, y).y); }
    void up(float x, float y, int id = 0) { view()->touchEnded(id, frame(x, y).x, frame(x, y).y); }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    // Which ball image shows.
    Sprite* shownBall() const {
        // The ball's images are its children, and the first visible one is returned. The cast
        // relies on those children being sprites.
        for (auto& c : slider->getBall()->getChildren())
            if (c->isVisible()) return static_cast<Sprite*>(c.get());
        return nullptr;
    }
    Texture2D* texture(const std::string& key) const {
        return director()->getTextureCache()->getTextureForKey(key);
    }

    Scene* scene = nullptr;
    RefPtr<Slider> slider;
    std::vector<int> changes;
};

}  // namespace

TEST_F(SliderTest, TappingTheBarSetsThePercentUnderTheFinger) {
    struct Case {
        float x, y;
        int percent;
    };
    // The percent is the distance from the bar's left end over its width of 200: x 302 gives 102 /
    // 200, or 51. The differing y values all lie on the bar and have no effect.
    const Case cases[] = {{250, 300, 25}, {200, 295, 0}, {400, 305, 100}, {302, 300, 51}, {350, 290, 75}};
    for (const Case& c : cases) {
        tap(c.x, c.y);
        EXPECT_EQ(slider->getPercent(), c.percent) << c.x;
    }
    // One entry per tap: the release at the same point doesn't report the value a second time.
    EXPECT_EQ(changes, (std::vector<int>{25, 0, 100, 51, 75}));
}

TEST_F(SliderTest, TouchesOffTheBarAndTheBallAreNotTaken) {
    slider->setPercent(40);
    // At 40 percent the ball is centred on x 280 and reaches up to y 315, so this point is above
    // it and the bar. The next one is 10 to the left of the bar.
    tap(300, 340);
    tap(190, 300);
    EXPECT_EQ(slider->getPercent(), 40);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, DraggingTheBallMovesTheValueAndClampsPastTheEnds) {
    slider->setPercent(50);
    // The ball stands out of the bar's height: its top edge still takes the touch.
    down(300, 313);
    EXPECT_TRUE(slider->isPressed());
    EXPECT_EQ(shownBall()->getTexture(), texture("ball_pressed"));
    // Once taken, the drag follows x even off the slider: (340 - 200) / 200 is 70 percent.
    move(340, 330);
    EXPECT_EQ(slider->getPercent(), 70);
    move(900, 330);
    EXPECT_EQ(slider->getPercent(), 100);
    move(10, 100);
    EXPECT_EQ(slider->getPercent(), 0);
    // The release sets the value too: no move went to x 220, yet the percent goes from 0 to 10.
    up(220, 100);
    EXPECT_EQ(slider->getPercent(), 10);
    EXPECT_FALSE(slider->isPressed());
    EXPECT_EQ(shownBall()->getTexture(), texture("ball"));
    // The press is missing from the list because it left the value at 50.
    EXPECT_EQ(changes, (std::vector<int>{70, 100, 0, 10}));
}

TEST_F(SliderTest, SetPercentClampsPlacesTheBallAndIsSilent) {
    slider->setPercent(150);
    EXPECT_EQ(slider->getPercent(), 100);
    // The position is in the slider's own space: the full bar width across and half its height of
    // 20 up.
    EXPECT_EQ(slider->getBall()->getPosition(), (Vec2{200, 10}));
    slider->setPercent(-5);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(slider->getBall()->getPosition(), (Vec2{0, 10}));
    slider->setPercent(30);
    EXPECT_FLOAT_EQ(slider->getProgress()->getPercentage(), 30);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, ProgressImageShowsUpToTheValue) {
    slider->setPercent(30);
    float maxX = 0;
    for (const Vertex& v : slider->getProgress()->getTriangles()) maxX = std::max(maxX, v.position.x);
    // 30 percent of the 200 wide image, so the picture is cut at the value instead of being
    // squeezed.
    EXPECT_FLOAT_EQ(maxX, 60);
    EXPECT_EQ(slider->getContentSize(), (Size{200, 20}));
}

TEST_F(SliderTest, DisabledSliderIgnoresTouchesAndShowsItsDisabledBall) {
    slider->setPercent(20);
    slider->setEnabled(false);
    EXPECT_EQ(shownBall()->getTexture(), texture("ball_disabled"));
    tap(300, 300);
    EXPECT_EQ(slider->getPercent(), 20);
    EXPECT_TRUE(changes.empty());

    // Disabled in the middle of a drag: the rest of the drag is ignored.
    slider->setEnabled(true);
    // The press already sets 50. Had the drag gone on, x 380 would have made it 90.
    down(300, 300);
    slider->setEnabled(false);
    move(380, 300);
    up(380, 300);
    EXPECT_EQ(slider->getPercent(), 50);
    EXPECT_FALSE(slider->isPressed());
}

TEST_F(SliderTest, OneTouchAtATimeAndFrozenSlidersHearNothing) {
    down(250, 300, 0);
    // Would give 75 if the second finger were heard.
    down(350, 300, 1);
    EXPECT_EQ(slider->getPercent(), 25);
    up(350, 300, 1);
    up(250, 300, 0);
    EXPECT_EQ(slider->getPercent(), 25);

    slider->setFrozen(true);
    tap(300, 300);
    EXPECT_EQ(slider->getPercent(), 25);
    slider->setFrozen(false);
    tap(300, 300);
    EXPECT_EQ(slider->getPercent(), 50);
}

TEST_F(SliderTest, MissingImagesAreLoggedAndTheSliderStillWorks) {
    auto s = Slider::create("slider_test_missing_bar.png", "", "slider_test_missing_ball.png");
    EXPECT_TRUE(logged("[slider_test_missing_bar.png]"));
    EXPECT_TRUE(logged("[slider_test_missing_ball.png]"));
    EXPECT_EQ(s->getBar(), nullptr);
    s->setPercent(60);
    EXPECT_EQ(s->getPercent(), 60);
    // Without a bar image there is no size to take over, so the test sets one. The slider then
    // spans x 550..650, and a tap at 575 means 25 percent.
    s->setContentSize({100, 10});
    s->setPosition(600, 600);
    scene->addChild(s.get());
    tap(575, 600);
    EXPECT_EQ(s->getPercent(), 25);
    step();
}

TEST_F(SliderTest, ImagesComeFromSpriteFrames) {
    Texture2D* atlas = test::solidTexture("slider_atlas", 256, 256);
    auto* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFrame(SpriteFrame::create(atlas, Rect{0, 0, 120, 16}).get(), "slider_test_bar");
    frames->addSpriteFrame(SpriteFrame::create(atlas, Rect{0, 20, 24, 24}).get(), "slider_test_ball");
    auto s = Slider::create("slider_test_bar", "slider_test_bar", "slider_test_ball", "", "",
                            ImageSource::SpriteFrame);
    // The size is that of the frame, not of the 256x256 atlas.
    EXPECT_EQ(s->getContentSize(), (Size{120, 16}));
    s->setEnabled(false);
    // Stops the test here if the ball has no image, as the next line reads the first child.
    ASSERT_NE(s->getBall()->getChildrenCount(), 0u);
    EXPECT_TRUE(s->getBall()->getChildren()[0]->isVisible()) << "no disabled image: the normal ball shows";
    // Cleans up the shared frame cache for the tests that follow.
    frames->removeSpriteFrameByName("slider_test_bar");
    frames->removeSpriteFrameByName("slider_test_ball");
}
