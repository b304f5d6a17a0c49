#pragma once

#include <span>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

namespace eng {

// Shapes made of plain-coloured triangles: range circles, selection marks, debug drawing.
//
// Shapes are kept in the node's own space, in the order drawn, until clear(); each frame they are
// transformed and submitted as one triangle list. Colours are straight RGBA (0..1); the node's
// displayed colour and opacity tint them. Lines and outlines are centred on the path: a width of w
// reaches w/2 to each side, with mitred corners. Polygons must be convex (filled as a fan).
// Segment counts below 3 are raised to 3; shapes with no extent add nothing.
class DrawNode : public Node {
public:
    static RefPtr<DrawNode> create();

    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width = 1);
    // A thick line with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // Outline of the axis-aligned rectangle with these two opposite corners.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color, float width = 1);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A polyline, closed back to its first point when asked.
    void drawPoly(std::span<const Vec2> points, bool closed, const Color4F& color, float width = 1);
    // Filled, then bordered when borderWidth > 0.
    void drawPolygon(std::span<const Vec2> points, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawSolidPoly(std::span<const Vec2> points, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color,
                    float width = 1);
    void drawSolidCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color);
    // A small filled disc.
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void clear() { _vertices.clear(); }

    size_t getTriangleCount() const { return _vertices.size() / 3; }
    // Node-space triangles, three vertices each, colours premultiplied.
    const std::vector<Vertex>& getVertices() const { return _vertices; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addFan(std::span<const Vec2> points, const Color4B& color);
    void addStroke(std::span<const Vec2> points, bool closed, float width, const Color4B& color);
    static void circlePoints(const Vec2& center, float radius, unsigned segments, std::vector<Vec2>& out);

    std::vector<Vertex> _vertices;
    std::vector<Vertex> _world;  // per-frame scratch, kept to avoid reallocating
    BlendFunc _blend = BlendFunc::alphaPremultiplied();
};

}  // namespace eng
