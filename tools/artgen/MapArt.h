#pragma once

// The campaign map's small art: flags by result, the curve dot, the unexplored-area cover, and
// the one-pixel picture that the pop-up shadow stretches over the window.
#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Canvas.h"

namespace mapart {

// A flag on a pole: the cloth in the result's colours, a drop shadow at the foot.
inline Canvas flag(Rgba top, Rgba bottom, Rgba border, int stripes) {
    Canvas c(72, 96);
    c.fill(sdf::roundRect(14, 84, 36, 10, 5), rgba(0, 0, 0, 80));
    c.fill(sdf::segment(20, 10, 20, 88, 5), rgba(90, 70, 50));
    c.fill(sdf::circle(20, 9, 5), rgba(240, 220, 140));
    const auto cloth = sdf::polygon({{22, 14}, {66, 22}, {58, 36}, {66, 50}, {22, 50}});
    c.fill(cloth, [=](float, float y) { return mix(top, bottom, (y - 14) / 36); });
    c.fill(sdf::innerBorder(cloth, 2.5f), border);
    for (int i = 0; i < stripes; ++i)
        c.fill(sdf::polygon(sdf::star(34.f + i * 10, 32, 5, 2.2f, 5)), rgba(255, 245, 200));
    return c;
}

inline Canvas lockedFlag() {
    Canvas c = flag(rgba(120, 120, 130), rgba(70, 70, 80), rgba(40, 40, 46), 0);
    c.fill(sdf::roundRect(30, 30, 22, 16, 4), rgba(230, 190, 70));
    c.fill(sdf::ring(41, 29, 7, 3), rgba(230, 190, 70));
    c.fill(sdf::circle(41, 37, 2.5f), rgba(60, 40, 10));
    return c;
}

inline Canvas dot() {
    Canvas c(16, 16);
    c.fill(sdf::circle(8, 9, 6), rgba(0, 0, 0, 70));
    c.fill(sdf::circle(8, 8, 5.5f),
           [](float, float y) { return mix(rgba(255, 240, 190), rgba(220, 170, 80), (y - 2) / 12); });
    return c;
}

// A soft cloud bank, opaque on its right, feathered on its left edge; stretched over the
// unexplored part of the map.
inline Canvas cover() {
    Canvas c(256, 128);
    c.fill([](float, float) { return -1.f; },
           [](float x, float y) {
               const float edge = std::clamp(x / 24, 0.f, 1.f);
               const float wave = 0.08f * std::sin(y * 0.11f) + 0.05f * std::sin(y * 0.31f + x * 0.05f);
               const float a = std::clamp(edge * (0.9f + wave), 0.f, 1.f);
               return Rgba{0.78f + 0.06f * std::sin(x * 0.07f), 0.80f, 0.86f, 0.92f * a};
           });
    return c;
}

inline Canvas square() {
    Canvas c(4, 4);
    c.fill([](float, float) { return -1.f; }, rgba(255, 255, 255));
    return c;
}

inline std::vector<Piece> pieces() {
    std::vector<Piece> p;
    p.push_back({"flag_0.png", flag(rgba(240, 240, 240), rgba(190, 190, 200), rgba(90, 90, 110), 0)});
    p.push_back({"flag_1.png", flag(rgba(230, 160, 100), rgba(170, 90, 40), rgba(100, 50, 20), 1)});
    p.push_back({"flag_2.png", flag(rgba(170, 210, 250), rgba(80, 130, 210), rgba(30, 60, 120), 2)});
    p.push_back({"flag_3.png", flag(rgba(255, 230, 110), rgba(230, 160, 20), rgba(140, 90, 10), 3)});
    p.push_back({"flag_hard.png", flag(rgba(240, 90, 80), rgba(150, 20, 30), rgba(70, 0, 10), 3)});
    p.push_back({"flag_locked.png", lockedFlag()});
    p.push_back({"flag_survival.png", flag(rgba(170, 120, 230), rgba(90, 40, 160), rgba(40, 10, 80), 0)});
    return p;
}

}  // namespace mapart
