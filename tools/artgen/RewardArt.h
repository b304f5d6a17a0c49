#pragma once

// The reward screens' pictures: the wheel of eight sectors, its pointer and the ticket, in the
// interface's style (a soft drop shadow, gradients lit from the top left, a dark outline).
#include <cmath>
#include <vector>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Canvas.h"

namespace rewardart {

// Eight sectors of alternating warm colours, a rim and a hub; sector k spans k x 45 degrees.
inline Canvas wheel() {
    Canvas c(256, 256);
    c.fill(sdf::circle(128, 134, 120), rgba(0, 0, 0, 60));
    const Rgba colours[] = {rgba(240, 90, 80), rgba(250, 200, 70), rgba(90, 180, 240), rgba(120, 210, 110)};
    c.fill(sdf::circle(128, 128, 114), [&](float x, float y) {
        float a = std::atan2(y - 128, x - 128) * 180 / 3.14159265f + 90 + 22.5f;
        while (a < 0) a += 360;
        const int sector = static_cast<int>(a / 45) % 8;
        const float light = ((x - 14) + (y - 14)) / 460;
        return mix(colours[sector % 4], rgba(40, 30, 40), light * 0.5f);
    });
    for (int k = 0; k < 8; ++k) {
        const float a = (static_cast<float>(k) * 45 + 22.5f - 90) * 3.14159265f / 180;
        c.fill(sdf::segment(128, 128, 128 + 112 * std::cos(a), 128 + 112 * std::sin(a), 3), rgba(60, 40, 40));
    }
    c.fill(sdf::ring(128, 128, 114, 8), rgba(200, 150, 60));
    c.fill(sdf::ring(128, 128, 118, 2), rgba(60, 40, 20));
    c.fill(sdf::circle(128, 128, 18), rgba(230, 190, 90));
    c.fill(sdf::ring(128, 128, 18, 3), rgba(90, 60, 30));
    return c;
}

// A pointer aimed down at the wheel's top.
inline Canvas pointer() {
    Canvas c(48, 64);
    c.fill(sdf::polygon({{6, 6}, {42, 6}, {24, 58}}),
           [](float, float y) { return mix(rgba(255, 240, 160), rgba(210, 140, 40), y / 58); });
    c.fill(sdf::innerBorder(sdf::polygon({{6, 6}, {42, 6}, {24, 58}}), 3), rgba(90, 50, 20));
    return c;
}

// A ticket with a notched edge and a star.
inline Canvas ticket() {
    Canvas c(96, 96);
    c.fill(sdf::roundRect(12, 32, 76, 44, 6), rgba(0, 0, 0, 55));
    c.fill(sdf::roundRect(8, 26, 80, 44, 6),
           [](float x, float) { return mix(rgba(255, 190, 230), rgba(200, 70, 150), x / 96); });
    c.fill(sdf::circle(8, 48, 7), rgba(0, 0, 0, 0));
    c.fill(sdf::innerBorder(sdf::roundRect(8, 26, 80, 44, 6), 2), rgba(110, 30, 80));
    c.fill(sdf::polygon(sdf::star(48, 48, 15, 7, 5)), rgba(255, 240, 150));
    return c;
}

inline std::vector<Piece> pieces() {
    return {{"wheel.png", wheel()}, {"pointer.png", pointer()}, {"ticket.png", ticket()}};
}

}  // namespace rewardart
