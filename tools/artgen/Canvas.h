/*
 * Paints shapes into a buffer of float colours and turns it into 8-bit RGBA for a PNG. The sdf
 * helpers return functions that give a distance for a point; Canvas::fill evaluates one at each
 * pixel, turns the distance into coverage and blends the paint over what is there. The order of
 * fill calls is therefore the stacking order. Colours stay unclamped floats until bytes() converts
 * them.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/render/Image.h"

// A small anti-aliased vector painter: shapes are signed distance functions, filled with a colour
// per pixel, composited "over" in straight alpha. Enough for clean placeholder art.
struct Rgba {
    float r, g, b, a;
};

inline Rgba rgba(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}
// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate. Alpha is
// blended like the colours, without weighting them.
inline Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

class Canvas {
public:
    // Starts fully transparent. The width is widened before multiplying, so a large page does not
    // overflow int.
    Canvas(int w, int h) : _w(w), _h(h), _px(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0}) {}
    int width() const { return _w; }
    int height() const { return _h; }

    // dist(x, y): signed distance in pixels, negative inside (y down, pixel centres at +0.5).
    // paint(x, y): colour at that point.
    void fill(const std::function<float(float, float)>& dist,
              const std::function<Rgba(float, float)>& paint) {
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x) {
                float fx = x + 0.5f, fy = y + 0.5f;
                // The edge is a ramp one pixel wide: distance -0.5 or less gives full cover, 0
                // gives half, 0.2 gives 0.3, and 0.5 or more gives none.
                float cover = std::clamp(0.5f - dist(fx, fy), 0.f, 1.f);
                if (cover <= 0) continue;
                Rgba c = paint(fx, fy);
                c.a *= cover;
                Rgba& d = _px[static_cast<size_t>(y) * _w + x];
                // Dividing by the combined alpha below keeps the colour straight: red at 0.5 over
                // black at 0.5 gives alpha 0.75 and red 0.5 / 0.75, about 0.67.
                float a = c.a + d.a * (1 - c.a);
                // Paint and pixel can both be transparent, and the division would then be 0 / 0.
                if (a <= 0) continue;
                d = {(c.r * c.a + d.r * d.a * (1 - c.a)) / a, (c.g * c.a + d.g * d.a * (1 - c.a)) / a,
                     (c.b * c.a + d.b * d.a * (1 - c.a)) / a, a};
            }
    }
    void fill(const std::function<float(float, float)>& dist, Rgba colour) {
        fill(dist, [colour](float, float) { return colour; });
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        out.reserve(_px.size() * 4);
        // Rows run from the top, four bytes a pixel with no padding; writeAtlas copies rows by
        // that layout. Rounding is to nearest, so 0.5 becomes 128.
        for (const Rgba& p : _px)
            for (float v : {p.r, p.g, p.b, p.a})
                out.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)));
        return out;
    }

private:
    int _w, _h;
    std::vector<Rgba> _px;
};

// Writes through the engine's image writer; false, said on stderr, when it cannot.
inline bool writePng(int w, int h, std::vector<std::uint8_t> rgba, const std::filesystem::path& path) {
    auto image = eng::Image::createWithRGBA(w, h, std::move(rgba));
    if (!image || !image->saveToPNG(path.string())) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

inline bool writePng(const Canvas& c, const std::filesystem::path& path) {
    return writePng(c.width(), c.height(), c.bytes(), path);
}

namespace sdf {

inline std::function<float(float, float)> circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// The band straddles r: radius 10 and thickness 4 cover 8 to 12.
inline std::function<float(float, float)> ring(float cx, float cy, float r, float thickness) {
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - thickness / 2; };
}

inline std::function<float(float, float)> roundRect(float x0, float y0, float w, float h, float radius) {
    return [=](float x, float y) {
        float cx = x0 + w / 2, cy = y0 + h / 2;
        // Measures from the rectangle shrunk by the radius. For 20x10 at the origin with radius 2,
        // the point (20, 5) has qx 2 and qy -3, giving 2 + 0 - 2 = 0, on the edge; the centre
        // gives 0 - 3 - 2 = -5.
        float qx = std::fabs(x - cx) - (w / 2 - radius), qy = std::fabs(y - cy) - (h / 2 - radius);
        float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
        return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.f) - radius;
    };
}

inline std::function<float(float, float)> segment(float ax, float ay, float bx, float by, float width) {
    return [=](float x, float y) {
        float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        // Clamping to the ends gives round caps. The two ends must differ, since their squared
        // distance is the divisor.
        float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.f, 1.f);
        return std::hypot(px - dx * t, py - dy * t) - width / 2;
    };
}

// A band of the given width just inside the shape's edge (a border drawn over a fill).
inline std::function<float(float, float)> innerBorder(std::function<float(float, float)> shape, float width) {
    // With width 4, distances 0 and -4 both map to 0 and -2 maps to -2, the middle of the band.
    return [shape = std::move(shape), half = width / 2](float x, float y) {
        return std::fabs(shape(x, y) + half) - half;
    };
}

// Any simple polygon: distance to the nearest edge, negative inside (even-odd rule).
inline std::function<float(float, float)> polygon(std::vector<std::pair<float, float>> pts) {
    return [pts](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        // j trails i and starts at the last point, so the closing edge is included. With no points
        // the loop is skipped and everything counts as outside.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [ax, ay] = pts[j];
            auto [bx, by] = pts[i];
            float dx = bx - ax, dy = by - ay;
            // Neighbouring points, the last and first included, must differ, or the edge length is
            // zero.
            float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
            best = std::min(best, std::hypot(x - ax - dx * t, y - ay - dy * t));
            // The strict comparison on both ends counts a shared corner once and skips level
            // edges, so dy is not zero in the division.
            if ((ay > y) != (by > y) && x < ax + (y - ay) * dx / dy) inside = !inside;
        }
        return inside ? -best : best;
    };
}

inline std::vector<std::pair<float, float>> star(float cx, float cy, float outer, float inner, int points) {
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up, as y points down, and alternates outer and inner corners: 5 points
        // give 10 corners, 36 degrees apart.
        float a = -3.14159265f / 2 + i * 3.14159265f / points;
        float r = i % 2 ? inner : outer;
        p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
}

}  // namespace sdf
