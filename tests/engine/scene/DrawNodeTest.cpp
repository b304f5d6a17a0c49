/*
 * Checks the geometry a draw node builds from shape calls and how it reaches the device. Shapes
 * append triangles to one vertex list until clear() empties it, so the tests look at triangle
 * counts, bounds and vertex colours directly. The last test puts the node in a scene and compares
 * the recorded draw call with that list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/backend/HeadlessBackend.h"
#include "engine/scene/DrawNode.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

class DrawNodeTest : public test::EngineTest {
protected:
    RefPtr<DrawNode> node = DrawNode::create();
    const Color4F red{1, 0, 0, 1};
};

// Smallest rectangle around the vertices. at(0) throws on an empty list, so the shape has to have
// produced something.
Rect boundsOf(const std::vector<Vertex>& v) {
    float x0 = v.at(0).position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (const Vertex& p : v) {
        x0 = std::min(x0, p.position.x);
        x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y);
        y1 = std::max(y1, p.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

TEST_F(DrawNodeTest, EachShapeAddsItsTriangles) {
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Vec2 pentagon[] = {{0, 0}, {10, 0}, {12, 8}, {5, 12}, {-2, 8}};
    struct Case {
        const char* name;
        std::function<void(DrawNode&)> draw;
        size_t triangles;
    };
    const Color4F c{0, 1, 0, 1};
    // The counts follow from the shapes: a straight stroke is a quad of 2 triangles, and a filled
    // polygon of n corners takes n - 2. The open polyline has 5 points and so 4 strokes, giving 8;
    // a bordered square adds 4 strokes to its fill of 2.
    const Case cases[] = {
        {"triangle",
         [&](DrawNode& n) {
             n.drawTriangle({0, 0}, {1, 0}, {0, 1}, c);
         },
         1},
        {"line",
         [&](DrawNode& n) {
             n.drawLine({0, 0}, {10, 0}, c, 2);
         },
         2},
        {"segment: a band and two round ends",
         [&](DrawNode& n) {
             // The band takes 2 triangles, which leaves 8 for each round end.
             n.drawSegment({0, 0}, {10, 0}, 3, c);
         },
         18},
        {"rectangle outline",
         [&](DrawNode& n) {
             n.drawRect({0, 0}, {10, 10}, c);
         },
         8},
        {"solid rectangle",
         [&](DrawNode& n) {
             n.drawSolidRect({0, 0}, {10, 10}, c);
         },
         2},
        {"open polyline", [&](DrawNode& n) { n.drawPoly(pentagon, false, c); }, 8},
        {"polygon with border", [&](DrawNode& n) { n.drawPolygon(square, c, 1, c); }, 2 + 8},
        {"polygon without border", [&](DrawNode& n) { n.drawPolygon(square, c, 0, c); }, 2},
        {"solid pentagon", [&](DrawNode& n) { n.drawSolidPoly(pentagon, c); }, 3},
        {"circle outline",
         [&](DrawNode& n) {
             // An outline has one stroke per segment: 16 * 2 = 32.
             n.drawCircle({0, 0}, 10, 16, c);
         },
         32},
        {"solid circle",
         [&](DrawNode& n) {
             // A filled circle is a polygon with 16 corners, hence 14 triangles.
             n.drawSolidCircle({0, 0}, 10, 16, c);
         },
         14},
        {"circle of too few segments",
         [&](DrawNode& n) {
             // One segment cannot enclose an area; the single triangle expected here is what a
             // circle of three corners gives.
             n.drawSolidCircle({0, 0}, 10, 1, c);
         },
         1},
        {"dot",
         [&](DrawNode& n) {
             n.drawDot({5, 5}, 2, c);
         },
         22},
        {"zero-length line",
         [&](DrawNode& n) {
             // With no length there is no direction to widen the line in, so nothing is added.
             n.drawLine({3, 3}, {3, 3}, c);
         },
         0},
        {"zero radius circle",
         [&](DrawNode& n) {
             n.drawCircle({0, 0}, 0, 16, c);
         },
         0},
        {"polygon of two points", [&](DrawNode& n) { n.drawPolygon(std::span(square, 2), c, 1, c); }, 0},
    };
    for (const Case& k : cases) {
        // Shapes pile up in the node, so without this each count would include the cases before
        // it.
        node->clear();
        k.draw(*node);
        EXPECT_EQ(node->getTriangleCount(), k.triangles) << k.name;
    }
}

TEST_F(DrawNodeTest, LinesAreCentredOnThePathWithMitredCorners) {
    node->drawLine({0, 0}, {10, 0}, red, 4);
    Rect b = boundsOf(node->getVertices());
    // A thickness of 4 reaches 2 to either side of the path. The width stays 10, so the ends are
    // not extended.
    EXPECT_FLOAT_EQ(b.origin.y, -2);
    EXPECT_FLOAT_EQ(b.size.height, 4);
    EXPECT_FLOAT_EQ(b.size.width, 10);

    node->clear();
    node->drawRect({0, 0}, {10, 10}, red, 2);
    b = boundsOf(node->getVertices());
    // Half of the thickness of 2 lies outside the rectangle, so the outline spans -1 to 11, which
    // is 12 wide.
    EXPECT_NEAR(b.origin.x, -1, 1e-4);
    EXPECT_NEAR(b.origin.y, -1, 1e-4);
    EXPECT_NEAR(b.size.width, 12, 1e-4);
    EXPECT_NEAR(b.size.height, 12, 1e-4);
}

TEST_F(DrawNodeTest, ColoursArePremultipliedAndShapesAccumulateUntilCleared) {
    node->drawSolidRect({0, 0}, {1, 1}, Color4F{1, 0.5f, 0, 0.5f});
    const Color4B c = node->getVertices()[0].color;
    // Colour is multiplied by alpha before conversion to bytes: red is 1 * 0.5 * 255 = 127.5,
    // rounded to 128, and green is 0.5 * 0.5 * 255 = 63.75, rounded to 64.
    EXPECT_EQ(c, (Color4B{128, 64, 0, 128}));
    node->drawDot({0, 0}, 1, red);
    EXPECT_EQ(node->getTriangleCount(), 2u + 22u);
    node->clear();
    EXPECT_EQ(node->getTriangleCount(), 0u);
}

TEST_F(DrawNodeTest, SubmitsAllItsTrianglesInOneDrawCall) {
    auto* device = recordDraws();
    ASSERT_NE(device, nullptr);
    Scene* scene = runScene();
    node->setPosition(200, 100);
    node->drawCircle({0, 0}, 50, 24, red);
    node->drawDot({0, 0}, 3, red);
    scene->addChild(node.get());
    // Drops whatever was recorded before, so the size check sees this one frame.
    device->records().clear();
    step();
    ASSERT_EQ(device->records().size(), 1u);
    // Triangles share no vertices, so three are submitted for each.
    EXPECT_EQ(device->records()[0].vertexCount, node->getTriangleCount() * 3);
    EXPECT_EQ(device->records()[0].state.texture, nullptr);

    node->clear();
    device->records().clear();
    step();
    // An emptied node in the scene must not submit a draw call with zero vertices.
    EXPECT_TRUE(device->records().empty());
}
