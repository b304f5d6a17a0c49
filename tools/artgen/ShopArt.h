#pragma once

// The shop's pictures: the three bonus items and the gift box, in the interface's style (a soft
// drop shadow, gradients lit from the top left, a dark outline).
#include <cmath>
#include <vector>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Canvas.h"

namespace shopart {

inline Canvas base() {
    Canvas c(96, 96);
    c.fill(sdf::circle(48, 54, 40), rgba(0, 0, 0, 55));
    return c;
}

// A round mine with a fuse and a spark.
inline Canvas mine() {
    Canvas c = base();
    c.fill(sdf::circle(46, 54, 30), [](float x, float y) {
        return mix(rgba(120, 124, 140), rgba(40, 42, 52), ((x - 16) + (y - 24)) / 120);
    });
    c.fill(sdf::ring(46, 54, 30, 3), rgba(20, 20, 26));
    c.fill(sdf::circle(36, 44, 7), rgba(255, 255, 255, 70));
    c.fill(sdf::roundRect(40, 16, 14, 12, 3), rgba(90, 80, 70));
    c.fill(sdf::segment(48, 16, 64, 8, 3), rgba(170, 130, 80));
    c.fill(sdf::polygon(sdf::star(66, 8, 8, 3, 6)), rgba(255, 210, 80));
    return c;
}

// An ice crystal.
inline Canvas frost() {
    Canvas c = base();
    const auto ice = [](float x, float y) {
        return mix(rgba(220, 250, 255), rgba(70, 150, 230), (x + y - 40) / 110);
    };
    for (int i = 0; i < 3; ++i) {
        const float a = static_cast<float>(i) * 3.14159f / 3;
        const float dx = 34 * std::cos(a), dy = 34 * std::sin(a);
        c.fill(sdf::segment(48 - dx, 50 - dy, 48 + dx, 50 + dy, 9), ice);
    }
    c.fill(sdf::circle(48, 50, 12), rgba(240, 252, 255));
    c.fill(sdf::ring(48, 50, 12, 2), rgba(40, 100, 180));
    return c;
}

// A wooden barricade of three planks on two posts.
inline Canvas barricade() {
    Canvas c = base();
    const auto wood = [](float, float y) {
        return mix(rgba(210, 150, 80), rgba(130, 80, 40), (y - 20) / 60);
    };
    c.fill(sdf::roundRect(22, 20, 12, 66, 4), rgba(100, 64, 34));
    c.fill(sdf::roundRect(62, 20, 12, 66, 4), rgba(100, 64, 34));
    for (int i = 0; i < 3; ++i) {
        const float y = 28 + 18.f * static_cast<float>(i);
        c.fill(sdf::roundRect(10, y, 76, 14, 4), wood);
        c.fill(sdf::innerBorder(sdf::roundRect(10, y, 76, 14, 4), 2), rgba(80, 48, 24));
    }
    return c;
}

// A gift box with a ribbon; pressed, it sits lower with a golden rim.
inline Canvas gift(bool pressed) {
    Canvas c = base();
    const float y0 = pressed ? 4.f : 0.f;
    c.fill(sdf::roundRect(16, 40 + y0, 64, 44, 6),
           [=](float, float y) { return mix(rgba(250, 90, 110), rgba(170, 30, 60), (y - 40 - y0) / 44); });
    c.fill(sdf::roundRect(12, 28 + y0, 72, 16, 5), rgba(230, 70, 90));
    c.fill(sdf::roundRect(42, 28 + y0, 12, 56, 2), rgba(255, 220, 90));
    c.fill(sdf::circle(38, 22 + y0, 9), rgba(255, 220, 90));
    c.fill(sdf::circle(58, 22 + y0, 9), rgba(255, 220, 90));
    c.fill(sdf::innerBorder(sdf::roundRect(16, 40 + y0, 64, 44, 6), 2),
           pressed ? rgba(255, 230, 120) : rgba(110, 20, 40));
    return c;
}

inline std::vector<Piece> pieces() {
    return {{"mine.png", mine()},
            {"frost.png", frost()},
            {"barricade.png", barricade()},
            {"gift.png", gift(false)},
            {"gift_pressed.png", gift(true)}};
}

}  // namespace shopart
