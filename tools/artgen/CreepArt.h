/*
 * Draws the animation frames of six creep kinds and hands them out as named pictures. pieces()
 * walks the table from kinds(); for each entry frame() makes a square canvas, works out a Pose
 * from the frame index and calls the kind's draw function. Those functions think in a fixed
 * 64-unit frame, and Pose::at with the small helpers turns units into canvas pixels, so one
 * drawing serves any picture size. Later fills cover earlier ones, which is why shadows and limbs
 * come before the body and the eyes after it.
 */
#pragma once

// The creeps: a body per kind in the showcase's style (soft shadow, gradient body, darker ring,
// white highlight), with four walk frames (legs, wings or oars swing, the body bobs) and four
// death frames (it tips over, shrinks and fades into a puff).
#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Canvas.h"

namespace creeps {

constexpr float kPi = 3.14159265f;

// Where a frame draws: the body's centre, its scale and opacity, the swing of limbs.
struct Pose {
    // The point (32, 32) of the unit frame lands on (cx, cy) in pixels; s is pixels per unit,
    // alpha multiplies a colour's own opacity, swing and tilt are radians. frame() fills these by
    // position in braces, so a new order here must be repeated there.
    float cx, cy, s, alpha, swing, tilt;
    // A point of the body's own 64-unit frame, placed on the canvas (tilted around the centre).
    std::pair<float, float> at(float x, float y) const {
        // The offset from the middle is scaled first and then turned. With s 1.25, tilt 0 and the
        // centre at (40, 40), the point (32, 52) has dy 25 and lands on (40, 65).
        const float dx = (x - 32) * s, dy = (y - 32) * s;
        const float c = std::cos(tilt), n = std::sin(tilt);
        return {cx + dx * c - dy * n, cy + dx * n + dy * c};
    }
};

inline Rgba faded(Rgba c, float alpha) {
    // Multiplies rather than replaces, so a translucent highlight stays in proportion to the body
    // while a dying creep fades.
    c.a *= alpha;
    return c;
}

inline void circle(Canvas& c, const Pose& p, float x, float y, float r, Rgba colour) {
    auto [px, py] = p.at(x, y);
    c.fill(sdf::circle(px, py, r * p.s), faded(colour, p.alpha));
}

inline void gradientCircle(Canvas& c, const Pose& p, float x, float y, float r, Rgba top, Rgba bottom) {
    auto [px, py] = p.at(x, y);
    const float rr = r * p.s, a = p.alpha;
    // py is captured by name because a plain [=] cannot catch a structured binding before C++20.
    // The blend follows canvas height, whatever the tilt: with py 34 and rr 16, row 18 gives 0,
    // row 34 gives 0.5 and row 50 gives 1, and the clamp holds samples beyond the edge in range.
    c.fill(sdf::circle(px, py, rr), [=, py = py](float, float fy) {
        return faded(mix(top, bottom, std::clamp((fy - py + rr) / (2 * rr), 0.f, 1.f)), a);
    });
    c.fill(sdf::ring(px, py, rr, 2.5f * p.s), faded(mix(bottom, rgba(0, 0, 0), 0.5f), a));
}

inline void segment(Canvas& c, const Pose& p, float x0, float y0, float x1, float y1, float w, Rgba colour) {
    auto [ax, ay] = p.at(x0, y0);
    auto [bx, by] = p.at(x1, y1);
    c.fill(sdf::segment(ax, ay, bx, by, w * p.s), faded(colour, p.alpha));
}

inline void eyes(Canvas& c, const Pose& p, float y, float spread, float r) {
    // Both pupils shift right and down by a fifth of the radius, so the two eyes look the same
    // way.
    for (float ex : {32 - spread, 32 + spread}) {
        circle(c, p, ex, y, r, rgba(255, 255, 255));
        circle(c, p, ex + r * 0.2f, y + r * 0.2f, r * 0.5f, rgba(20, 20, 20));
    }
}

inline void shadow(Canvas& c, const Pose& p, float y, float r) {
    // Just the centre is turned, so the box stays level at any tilt. Its corner radius is half its
    // height, which rounds the ends.
    auto [px, py] = p.at(32, y);
    c.fill(sdf::roundRect(px - r * p.s, py - 4 * p.s, 2 * r * p.s, 8 * p.s, 4 * p.s),
           faded(rgba(30, 30, 40, 90), p.alpha));
}

// Each kind, drawn in its 64-unit frame.
inline void runner(Canvas& c, const Pose& p) {
    shadow(c, p, 56, 16);
    // Over the walk frames the sine gives 0, 1, 0 and -1: the left foot goes 24, 30, 24, 18 while
    // the right one, with the sign reversed, goes 40, 34, 40, 46. Death frames pass swing 0, so
    // the legs rest.
    const float leg = 6 * std::sin(p.swing);
    segment(c, p, 26, 44, 24 + leg, 56, 5, rgba(40, 90, 30));
    segment(c, p, 38, 44, 40 - leg, 56, 5, rgba(40, 90, 30));
    gradientCircle(c, p, 32, 34, 16, rgba(160, 235, 100), rgba(60, 140, 40));
    eyes(c, p, 30, 6, 4.5f);
    circle(c, p, 27, 25, 3, rgba(255, 255, 255, 140));
}

inline void grunt(Canvas& c, const Pose& p) {
    shadow(c, p, 57, 20);
    const float leg = 4 * std::sin(p.swing);
    segment(c, p, 24, 46, 22 + leg, 57, 7, rgba(90, 50, 20));
    segment(c, p, 40, 46, 42 - leg, 57, 7, rgba(90, 50, 20));
    gradientCircle(c, p, 32, 36, 19, rgba(240, 160, 80), rgba(170, 80, 30));
    // The fire-proof hood: a dark red cap with a flame badge.
    auto [hx, hy] = p.at(32, 24);
    // The hood reaches from 9 units above its anchor to 5 below, that is down to 29, just where
    // the eyes begin (36 minus their radius 7).
    c.fill(sdf::roundRect(hx - 17 * p.s, hy - 9 * p.s, 34 * p.s, 14 * p.s, 7 * p.s),
           faded(rgba(150, 30, 30), p.alpha));
    circle(c, p, 32, 22, 3.5f, rgba(255, 210, 80));
    eyes(c, p, 36, 7, 4);
}

inline void tank(Canvas& c, const Pose& p) {
    shadow(c, p, 58, 24);
    auto [bx, by] = p.at(32, 40);
    const float s = p.s, a = p.alpha;
    // Treads with rolling studs.
    c.fill(sdf::roundRect(bx - 26 * s, by + 6 * s, 52 * s, 12 * s, 6 * s), faded(rgba(50, 50, 56), a));
    for (int i = 0; i < 5; ++i) {
        // Studs are 11 units apart, centred from 10 to 54, and rock together by up to 2.5 units,
        // which keeps their centres on the treads that span 6 to 58.
        const float x = 10 + i * 11 + 2.5f * std::sin(p.swing);
        circle(c, p, x, 52, 2.5f, rgba(120, 120, 130));
    }
    c.fill(sdf::roundRect(bx - 22 * s, by - 14 * s, 44 * s, 22 * s, 6 * s), [=, by = by](float, float y) {
        return faded(
            mix(rgba(170, 175, 185), rgba(90, 95, 110), std::clamp((y - by + 14 * s) / (22 * s), 0.f, 1.f)),
            a);
    });
    c.fill(sdf::innerBorder(sdf::roundRect(bx - 22 * s, by - 14 * s, 44 * s, 22 * s, 6 * s), 2.5f * s),
           faded(rgba(40, 44, 56), a));
    for (float rx : {14.f, 50.f}) circle(c, p, rx, 30, 2, rgba(60, 60, 70));
    eyes(c, p, 34, 7, 3.5f);
}

inline void boss(Canvas& c, const Pose& p) {
    shadow(c, p, 58, 24);
    const float leg = 4 * std::sin(p.swing);
    segment(c, p, 22, 46, 20 + leg, 58, 9, rgba(60, 20, 70));
    segment(c, p, 42, 46, 44 - leg, 58, 9, rgba(60, 20, 70));
    // One set of offsets is mirrored around x 32: horns run from (18, 20) to (10, 6) and from (46,
    // 20) to (54, 6). The body is filled afterwards and hides their roots.
    for (float side : {-1.f, 1.f})
        segment(c, p, 32 + side * 14, 20, 32 + side * 22, 6, 6, rgba(235, 225, 200));
    gradientCircle(c, p, 32, 34, 22, rgba(190, 110, 230), rgba(90, 30, 130));
    auto [kx, ky] = p.at(32, 12);
    // The offsets are scaled but not turned, so the crown follows the head's position and stays
    // upright.
    std::vector<std::pair<float, float>> crown;
    for (auto [x, y] : std::vector<std::pair<float, float>>{
             {-10, 6}, {-10, -4}, {-5, 1}, {0, -7}, {5, 1}, {10, -4}, {10, 6}})
        crown.emplace_back(kx + x * p.s, ky + y * p.s);
    c.fill(sdf::polygon(crown), faded(rgba(255, 215, 80), p.alpha));
    eyes(c, p, 32, 8, 5);
    segment(c, p, 24, 44, 40, 44, 3, rgba(40, 10, 50));
}

inline void flyer(Canvas& c, const Pose& p) {
    shadow(c, p, 60, 10);
    const float flap = 10 * std::sin(p.swing);
    for (float side : {-1.f, 1.f}) {
        // Root and tip rise with flap, the tip further, while the lower corner stays at 36. The
        // tip is at 22 for flap 0, at 12 for 10 and at 32 for -10.
        auto [wx, wy] = p.at(32 + side * 16, 28 - flap * 0.6f);
        auto [tx, ty] = p.at(32 + side * 30, 22 - flap);
        auto [ux, uy] = p.at(32 + side * 24, 36);
        c.fill(sdf::polygon({{wx, wy}, {tx, ty}, {ux, uy}}), faded(rgba(170, 210, 255, 220), p.alpha));
    }
    gradientCircle(c, p, 32, 32, 13, rgba(130, 190, 255), rgba(40, 90, 190));
    eyes(c, p, 30, 5, 3.5f);
    segment(c, p, 32, 40, 32, 46, 3, rgba(250, 200, 60));
}

inline void raft(Canvas& c, const Pose& p) {
    // This bob adds to the lift that frame() gives the whole pose. At index 1 the 2 units down
    // cancel the lift of 2, at index 3 both go up and make 4. The ripples below take no bob, so
    // the raft moves against them.
    const float bob = 2 * std::sin(p.swing);
    for (float r : {26.f, 20.f}) {
        auto [px, py] = p.at(32, 52);
        c.fill(sdf::ring(px, py, r * p.s, 1.5f * p.s), faded(rgba(200, 230, 255, 120), p.alpha));
    }
    auto [bx, by] = p.at(32, 48 + bob);
    c.fill(sdf::roundRect(bx - 24 * p.s, by - 6 * p.s, 48 * p.s, 12 * p.s, 4 * p.s),
           faded(rgba(150, 100, 50), p.alpha));
    for (int i = 0; i < 4; ++i)
        segment(c, p, 14 + i * 12, 43 + bob, 14 + i * 12, 53 + bob, 1.5f, rgba(90, 60, 30));
    segment(c, p, 46, 30 + bob, 56 + 6 * std::sin(p.swing), 56, 3, rgba(110, 70, 30));  // the oar
    gradientCircle(c, p, 30, 32 + bob, 12, rgba(120, 220, 200), rgba(30, 130, 120));
    eyes(c, p, 30 + bob, 5, 3.5f);
}

struct Kind {
    const char* name;
    int size;  // pixels of the square frame
    void (*draw)(Canvas&, const Pose&);
};

inline const std::vector<Kind>& kinds() {
    // Built on the first call and shared by reference afterwards. A new row is enough to get eight
    // more pictures from pieces().
    static const std::vector<Kind> list = {
        {"runner", 64, runner}, {"grunt", 72, grunt}, {"tank", 80, tank},
        {"boss", 112, boss},    {"flyer", 72, flyer}, {"raft", 80, raft},
    };
    return list;
}

inline Canvas frame(const Kind& kind, int index, bool dying) {
    Canvas c(kind.size, kind.size);
    // Pixels per unit: 1 for a size of 64, 1.75 for the boss at 112.
    const float s = kind.size / 64.f;
    const float t = index / 4.f;
    if (!dying) {
        // The sine loses its sign here, so the body rises twice per cycle: 0, 2, 0 and 2 units for
        // indexes 0 to 3. An index of 4 would match index 0 again, so the run loops without a
        // jump.
        kind.draw(c, {kind.size / 2.f, kind.size / 2.f - std::fabs(std::sin(t * 2 * kPi)) * 2 * s, s, 1,
                      t * 2 * kPi, 0});
        return c;
    }
    // Tips over, shrinks and fades; a puff ring grows behind it.
    const float k = (index + 1) / 4.f;
    // k takes 0.25, 0.5, 0.75 and 1, never 0, so the first death frame already differs from the
    // standing pose. The centre sinks by up to 6 units.
    const float cx = kind.size / 2.f, cy = kind.size / 2.f + k * 6 * s;
    c.fill(sdf::ring(cx, cy, (10 + 18 * k) * s, 4 * s),
           rgba(230, 230, 230, static_cast<int>(170 * (1 - k * 0.7f))));
    // From the first frame to the last the scale factor falls from about 0.89 to 0.55, the opacity
    // from 0.8 to 0.2 and the tilt grows from 0.3 to 1.2 radians. The creep is still faintly
    // visible at the end.
    kind.draw(c, {cx, cy, s * (1 - 0.45f * k), 1 - 0.8f * k, 0, k * 1.2f});
    return c;
}

// "<kind>_walk1.png".."4" and "<kind>_die1.png".."4" for every kind.
inline std::vector<Piece> pieces() {
    std::vector<Piece> out;
    for (const Kind& kind : kinds())
        for (bool dying : {false, true})
            for (int i = 0; i < 4; ++i)
                out.push_back(
                    {std::string(kind.name) + (dying ? "_die" : "_walk") + std::to_string(i + 1) + ".png",
                     frame(kind, i, dying)});
    return out;
}

}  // namespace creeps
