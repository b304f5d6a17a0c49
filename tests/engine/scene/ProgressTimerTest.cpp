/*
 * Checks the triangles a progress timer cuts out of its sprite, for bars and for radial sweeps.
 * Each test sets the timer up, reads its triangles and reduces them to a bounding box and an area,
 * which are compared with hand-worked rectangles. Texture coordinates are checked against
 * positions, so a cut must not stretch the picture. One test runs a scene to see what reaches the
 * render device.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/HeadlessBackend.h"
#include "engine/scene/ProgressTimer.h"
#include "support/EngineTest.h"
#include "support/TestImages.h"

using namespace eng;

namespace {

// Bounds say where the shape lies and the area says how much of it is filled; neither is enough
// alone, as three quarters of a sweep already has the bounds of the full sprite.
struct Shape {
    Rect bounds;
    float area = 0;
};

// Reads the vertices as a plain list of triangles, three at a time. Taking the absolute value
// makes the winding irrelevant and lets overlapping triangles count twice, so an overlap shows up
// as too large an area. No vertices give an empty shape.
Shape shapeOf(std::span<const Vertex> v) {
    Shape s;
    if (v.empty()) return s;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    // Written as i + 2 < size because size - 2 would wrap around for a list shorter than two.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        s.area += std::fabs((b - a).cross(c - a)) / 2;
    }
    for (const Vertex& p : v) {
        x0 = std::min(x0, p.position.x);
        x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y);
        y1 = std::max(y1, p.position.y);
    }
    s.bounds = {x0, y0, x1 - x0, y1 - y0};
    return s;
}

void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << what;
}

// A 100x50 sprite on a texture of its own size, so that u = x / 100 and v = 1 - y / 50.
class ProgressTimerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        texture = test::solidTexture("progress_test", 100, 50);
        sprite = Sprite::createWithTexture(texture);
        timer = ProgressTimer::create(sprite.get());
    }

    // Passes when there are no triangles at all, so it is paired with a check of the bounds or the
    // area.
    void expectTextureFollowsPosition(const std::string& what) {
        for (const Vertex& v : timer->getTriangles()) {
            EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-4) << what;
            EXPECT_NEAR(v.uv.y, 1 - v.position.y / 50, 1e-4) << what;
        }
    }

    Texture2D* texture = nullptr;
    RefPtr<Sprite> sprite;
    RefPtr<ProgressTimer> timer;
};

}  // namespace

TEST_F(ProgressTimerTest, BarCoversThePartGrowingFromTheMidpoint) {
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        float percent;
        bool reverse;
        Rect shown;
    };
    // Along each axis the part shown is 1 - rate + rate * percent / 100. At 50% with rate (1, 1)
    // that is half of both sides, 50x25, and the centre midpoint puts it at (25, 12.5). A rate of
    // 0 keeps the full side. With rate 0.5 half the width is there from the start; that case uses
    // 0.001% instead of 0 because 0 shows nothing, and its width of 50.0005 is within the
    // tolerance. Reversing mirrors the midpoint, so the left edge becomes the right one.
    const Case cases[] = {
        {"from the left, half", {0, 0.5f}, {1, 0}, 50, false, {0, 0, 50, 50}},
        {"from the right, half", {1, 0.5f}, {1, 0}, 50, false, {50, 0, 50, 50}},
        {"from the centre both ways", {0.5f, 0.5f}, {1, 1}, 50, false, {25, 12.5f, 50, 25}},
        {"from the bottom, a quarter", {0.5f, 0}, {0, 1}, 25, false, {0, 0, 100, 12.5f}},
        {"half rate keeps part of the width", {0, 0}, {0.5f, 0}, 0.001f, false, {0, 0, 50, 50}},
        {"reversed grows from the other side", {0, 0.5f}, {1, 0}, 50, true, {50, 0, 50, 50}},
        {"full", {0, 0.5f}, {1, 0}, 100, false, {0, 0, 100, 50}},
    };
    timer->setType(ProgressTimer::Type::Bar);
    for (const Case& c : cases) {
        // One timer serves all the cases, so every setting is written each time; a reverse left on
        // would spoil the next case.
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percent);
        Shape s = shapeOf(timer->getTriangles());
        expectRect(s.bounds, c.shown, c.name);
        EXPECT_NEAR(s.area, c.shown.size.width * c.shown.size.height, 0.05f) << c.name;
        expectTextureFollowsPosition(c.name);
    }
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveOClock) {
    struct Case {
        const char* name;
        float percent;
        bool reverse;
        Rect bounds;
        float areaFraction;
    };
    // The percentage is a share of the full turn. Around the centre each quarter turn covers one
    // quadrant, a quarter of the 100 * 50 = 5000 area.
    const Case cases[] = {
        {"a quarter is the top-right quadrant", 25, false, {50, 25, 50, 25}, 0.25f},
        {"reversed, the top-left quadrant", 25, true, {0, 25, 50, 25}, 0.25f},
        {"a half is the right half", 50, false, {50, 0, 50, 50}, 0.5f},
        {"three quarters", 75, false, {0, 0, 100, 50}, 0.75f},
        {"whole", 100, false, {0, 0, 100, 50}, 1},
    };
    for (const Case& c : cases) {
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percent);
        Shape s = shapeOf(timer->getTriangles());
        expectRect(s.bounds, c.bounds, c.name);
        EXPECT_NEAR(s.area, 5000 * c.areaFraction, 0.05f) << c.name;
        expectTextureFollowsPosition(c.name);
    }
}

TEST_F(ProgressTimerTest, RadialAroundAnOffCentreMidpoint) {
    // From the lower left corner the 45 degree ray meets the top edge at (50, 50), and the
    // triangle has the area 50 * 50 / 2 = 1250. That is a quarter of the sprite for 12.5%: the
    // percentage measures the angle, not the area.
    timer->setMidpoint({0, 0});
    timer->setPercentage(12.5f);  // 45 degrees from straight up: the line x = y
    Shape s = shapeOf(timer->getTriangles());
    // The triangle (0,0), (0,50), (50,50).
    expectRect(s.bounds, {0, 0, 50, 50}, "bounds");
    EXPECT_NEAR(s.area, 1250, 0.05f);
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndZeroShowsNothing) {
    timer->setPercentage(150);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-3);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
    EXPECT_TRUE(timer->getTriangles().empty());
    // Each coordinate is clamped to 0..1 by itself: 2 becomes 1 and -1 becomes 0.
    timer->setMidpoint({2, -1});
    EXPECT_EQ(timer->getMidpoint(), (Vec2{1, 0}));
}

TEST_F(ProgressTimerTest, DrawsTheSpritesTextureOnlyWhenSomethingShows) {
    auto* device = recordDraws();
    ASSERT_NE(device, nullptr);
    Scene* scene = runScene();
    timer->setPosition(200, 200);
    scene->addChild(timer.get());
    // Dropped so that the list holds nothing but the draws of the next step.
    device->records().clear();
    step();
    EXPECT_TRUE(device->records().empty()) << "0% draws nothing";

    timer->setPercentage(100);
    step();
    ASSERT_EQ(device->records().size(), 1u);
    // The sprite was never added to the scene; the timer draws with its texture.
    EXPECT_EQ(device->records()[0].state.texture, texture);
    EXPECT_EQ(device->records()[0].vertexCount % 3, 0u);
}

TEST_F(ProgressTimerTest, TrimmedFrameFillsLikeTheUntrimmedImage) {
    // The kept part is x 10..90 of a 100x50 image; it lies at x 10..90 of a 100x50 texture.
    auto frame = SpriteFrame::create(texture, Rect{10, 0, 80, 50}, false, Vec2{}, Size{100, 50});
    auto trimmed = Sprite::createWithSpriteFrame(frame.get());
    timer->setSprite(trimmed.get());
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint({0, 0});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(50);
    // Half of the untrimmed 100 reaches x = 50, and the first 10 are trimmed away, which leaves
    // 10..50, a width of 40.
    Shape s = shapeOf(timer->getTriangles());
    expectRect(s.bounds, {10, 0, 40, 50}, "cut to the kept part");
    expectTextureFollowsPosition("trimmed");
}

TEST_F(ProgressTimerTest, TextureCoordinatesFollowTheSpritesFlip) {
    // The flip turns the picture but not the direction of the fill: the bar still covers x 0..50,
    // while u runs from 1 down to 0.5. It is set after the timer was given the sprite, so the
    // timer must not go by the state it saw then.
    sprite->setFlippedX(true);
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint({0, 0});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(50);
    for (const Vertex& v : timer->getTriangles()) EXPECT_NEAR(v.uv.x, 1 - v.position.x / 100, 1e-4);
}

TEST_F(ProgressTimerTest, SpriteCanComeLater) {
    auto empty = ProgressTimer::create();
    // Set before there is a sprite, the percentage has to be kept, as the full area at the end
    // shows.
    empty->setPercentage(100);
    EXPECT_TRUE(empty->getTriangles().empty());
    EXPECT_EQ(empty->getContentSize(), (Size{0, 0}));
    empty->setSprite(sprite.get());
    EXPECT_EQ(empty->getContentSize(), (Size{100, 50}));
    EXPECT_NEAR(shapeOf(empty->getTriangles()).area, 5000, 0.05f);
}
