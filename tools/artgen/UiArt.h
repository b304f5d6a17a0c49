/*
 * Draws the shared interface pictures and returns them from pieces() as canvases paired with file
 * names. Each function builds one picture from the back forward: shadow, body with its gradient,
 * then border, gloss or symbol, since a later fill covers an earlier one. The icons start from the
 * canvas that iconBase() returns and paint over its shadow. Normal and pressed looks come from the
 * same function with a flag, so both have the same canvas size and one can replace the other in
 * place. Gradients are tied to the shape's own coordinates, so moving a shape means moving the
 * numbers in its blend as well.
 */
#pragma once

// The interface art every screen shares: buttons, the dialog panel, grid cells, the scroll bar and
// icons, in the showcase's style (soft drop shadow, vertical gradient, darker inner border, a
// glossy band on top).
#include <string>
#include <vector>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Canvas.h"

namespace ui {

// A rounded body inset from the canvas edges, with a border just inside its edge.
inline Canvas framed(int w, int h, float inset, float radius, Rgba body, float borderWidth, Rgba border) {
    Canvas c(w, h);
    // The inset is taken off on both sides. The shape is kept in a variable so that body and
    // border follow exactly the same outline.
    const auto shape = sdf::roundRect(inset, inset, w - 2 * inset, h - 2 * inset, radius);
    c.fill(shape, body);
    c.fill(sdf::innerBorder(shape, borderWidth), border);
    return c;
}

// A rounded button of the given size; pressed ones sit 2 pixels lower with a lighter border.
inline Canvas button(int w, int h, Rgba top, Rgba bottom, Rgba border, bool pressed = false) {
    Canvas c(w, h);
    // The body is 8 pixels shorter than the canvas, which leaves room for the shadow and for the
    // pressed shift. With h 72 it is 64 high: rows 2 to 66 normally, 4 to 68 when pressed.
    const float r = h * 0.28f, y0 = pressed ? 4.f : 2.f, bodyH = h - 8.f;
    // The shadow stays at row 6 in both states, so the part showing below the body shrinks from 4
    // pixels to 2 on a press, and it also gets fainter.
    c.fill(sdf::roundRect(2, 6, w - 4.f, bodyH, r), rgba(0, 0, 0, pressed ? 40 : 70));
    c.fill(sdf::roundRect(2, y0, w - 4.f, bodyH, r),
           [=](float, float y) { return mix(top, bottom, (y - y0) / bodyH); });
    c.fill(sdf::innerBorder(sdf::roundRect(2, y0, w - 4.f, bodyH, r), 3), border);
    // The gloss moves with the body. Its radius is half its height, which gives round ends, and it
    // keeps 14 pixels from each side, so w must be more than 28.
    c.fill(sdf::roundRect(14, y0 + 5, w - 28.f, bodyH * 0.28f, bodyH * 0.14f),
           rgba(255, 255, 255, pressed ? 30 : 50));
    return c;
}

// The round close button with a cross.
inline Canvas closeButton(bool pressed) {
    Canvas c(64, 64);
    // Disc, ring and cross are all placed from cy and move together; the shadow at 35 does not, so
    // a pressed button seems closer to the ground.
    const float cy = pressed ? 33 : 31;
    c.fill(sdf::circle(32, 35, 27), rgba(0, 0, 0, 70));
    // The blend is 0 at the top of the disc, cy - 27, and 1 at its bottom, 54 rows lower, in
    // either state.
    c.fill(sdf::circle(32, cy, 27),
           [=](float, float y) { return mix(rgba(250, 110, 100), rgba(180, 40, 40), (y - cy + 27) / 54); });
    c.fill(sdf::ring(32, cy, 25.5f, 3), pressed ? rgba(240, 220, 120) : rgba(110, 20, 20));
    c.fill(sdf::segment(22, cy - 10, 42, cy + 10, 7), rgba(255, 245, 240));
    c.fill(sdf::segment(42, cy - 10, 22, cy + 10, 7), rgba(255, 245, 240));
    return c;
}

// The dialog window: a dark translucent body with the showcase's blue border and a title band.
inline Canvas panel(int w, int h) {
    Canvas c(w, h);
    c.fill(sdf::roundRect(4, 8, w - 8.f, h - 10.f, 22), rgba(0, 0, 0, 90));
    // The body ends at row h - 6 and the shadow at h - 2, so 4 pixels of shadow show below.
    // Dividing by h and not by the body height leaves the blend a little short of both ends: for h
    // 380 it runs from about 0.01 to 0.98.
    c.fill(sdf::roundRect(4, 4, w - 8.f, h - 10.f, 22),
           [=](float, float y) { return mix(rgba(30, 38, 62, 240), rgba(16, 21, 36, 240), y / h); });
    // The band has a fixed height and ends at row 72 whatever the panel size. The gloss inside it
    // keeps 30 pixels from each side, so w must be more than 60.
    c.fill(sdf::roundRect(20, 16, w - 40.f, 56, 14), rgba(60, 80, 130, 200));
    c.fill(sdf::roundRect(30, 20, w - 60.f, 14, 7), rgba(255, 255, 255, 36));
    c.fill(sdf::innerBorder(sdf::roundRect(4, 4, w - 8.f, h - 10.f, 22), 5), rgba(120, 150, 210));
    return c;
}

// A grid cell: a rounded tile a touch lighter when pressed.
inline Canvas cell(bool pressed) {
    Canvas c(120, 120);
    // The tile does not move on a press, so the shadow is the same in both states and shows 3
    // pixels below it; only the colours and the border tell them apart.
    c.fill(sdf::roundRect(4, 7, 112, 110, 16), rgba(0, 0, 0, 60));
    const Rgba top = pressed ? rgba(84, 110, 170) : rgba(58, 74, 116);
    const Rgba bottom = pressed ? rgba(50, 70, 120) : rgba(34, 44, 74);
    c.fill(sdf::roundRect(4, 4, 112, 110, 16),
           [=](float, float y) { return mix(top, bottom, (y - 4) / 110); });
    c.fill(sdf::innerBorder(sdf::roundRect(4, 4, 112, 110, 16), 3),
           pressed ? rgba(240, 220, 120) : rgba(120, 150, 210));
    return c;
}

// The track of a scroll indicator as tall as the sample grid's clip.
inline Canvas scrollTrack() {
    // An inset of 2 leaves a body 10 wide, and the radius of 5 rounds its ends fully. scrollBar()
    // uses the same left edge, width and radius, so the bar fits the track when both are lined up.
    return framed(14, 250, 2, 5, rgba(10, 14, 26, 200), 1.5f, rgba(90, 110, 160));
}

inline Canvas scrollBar() {
    Canvas c(14, 80);
    c.fill(sdf::roundRect(2, 2, 10, 76, 5),
           [](float x, float) { return mix(rgba(150, 190, 255), rgba(70, 110, 210), (x - 2) / 10); });
    return c;
}

// Icons, 72 x 72, each on a soft round shadow; the same shapes as the showcase's art.
inline Canvas iconBase() {
    // The shadow is centred 4 pixels below the middle of the canvas, so it shows under shapes
    // drawn around (36, 36).
    Canvas c(72, 72);
    c.fill(sdf::circle(36, 40, 30), rgba(0, 0, 0, 50));
    return c;
}

inline Canvas starIcon() {
    Canvas c = iconBase();
    c.fill(sdf::polygon(sdf::star(36, 37, 31, 13, 5)),
           [](float, float y) { return mix(rgba(255, 240, 120), rgba(255, 170, 20), (y - 6) / 60); });
    // A small translucent star, up and to the left of the middle, serves as the highlight.
    c.fill(sdf::polygon(sdf::star(33, 31, 10, 4, 5)), rgba(255, 255, 255, 80));
    return c;
}

inline Canvas coinIcon() {
    Canvas c = iconBase();
    // The disc's box starts at 7 (36 - 29) and is 58 wide, so both offsets add up to 116 at its
    // lower right corner. The blend is 0 at the upper left corner and 0.5 in the middle.
    c.fill(sdf::circle(36, 36, 29), [](float x, float y) {
        return mix(rgba(255, 230, 120), rgba(210, 150, 30), ((x - 7) + (y - 7)) / 116);
    });
    c.fill(sdf::ring(36, 36, 29, 3), rgba(150, 100, 20));
    c.fill(sdf::polygon(sdf::star(36, 37, 16, 7, 5)), rgba(255, 250, 210));
    return c;
}

inline Canvas gemIcon() {
    Canvas c = iconBase();
    // The blend rises along the diagonal: 0.125 at the corner (28, 12) and 0.825 at the lower tip
    // (36, 60).
    c.fill(sdf::polygon({{18, 26}, {28, 12}, {44, 12}, {54, 26}, {36, 60}}),
           [](float x, float y) { return mix(rgba(140, 240, 255), rgba(40, 120, 220), (x + y - 30) / 80); });
    c.fill(sdf::polygon({{28, 12}, {44, 12}, {40, 26}, {32, 26}}), rgba(255, 255, 255, 90));
    c.fill(sdf::segment(18, 26, 54, 26, 1.5f), rgba(20, 60, 120, 160));
    return c;
}

inline Canvas heartIcon() {
    Canvas c = iconBase();
    // A shape is a function that is negative inside, so the smallest of several distances is their
    // union: two circles of radius 13 for the lobes and a triangle for the point.
    auto heart = [](float x, float y) {
        const float a = std::hypot(x - 26, y - 28) - 13, b = std::hypot(x - 46, y - 28) - 13;
        // The upper corners must stay inside the lobes or they would stick out as spikes. The
        // corner (14.5, 33) is about 12.5 from the centre (26, 28), just within the radius of 13.
        const float tip = sdf::polygon({{14.5f, 33}, {57.5f, 33}, {36, 58}})(x, y);
        return std::min({a, b, tip});
    };
    // Row 15 is the top of the lobes (28 - 13) and row 58 the tip, 43 rows lower.
    c.fill(heart, [](float, float y) { return mix(rgba(255, 120, 140), rgba(200, 30, 60), (y - 15) / 43); });
    c.fill(sdf::circle(25, 25, 5), rgba(255, 255, 255, 110));
    return c;
}

inline Canvas fuelIcon() {
    Canvas c = iconBase();
    c.fill(sdf::roundRect(18, 16, 36, 44, 7),
           [](float x, float) { return mix(rgba(255, 150, 70), rgba(200, 70, 30), (x - 18) / 36); });
    // The cap overlaps the can by 3 rows and is filled after it, so no gap shows between them.
    c.fill(sdf::roundRect(26, 9, 14, 10, 3), rgba(90, 90, 100));
    c.fill(sdf::polygon({{38, 26}, {30, 40}, {37, 40}, {33, 52}, {44, 36}, {37, 36}}), rgba(255, 245, 200));
    return c;
}

inline Canvas towerIcon() {
    Canvas c = iconBase();
    c.fill(sdf::roundRect(16, 34, 40, 28, 8),
           [](float, float y) { return mix(rgba(150, 150, 160), rgba(90, 90, 104), (y - 34) / 28); });
    // The barrel goes between base and turret in paint order: it covers the base, and the disc
    // after it hides its lower end.
    c.fill(sdf::segment(36, 36, 36, 8, 8), rgba(60, 64, 74));
    c.fill(sdf::circle(36, 36, 14), [](float x, float y) {
        return mix(rgba(120, 170, 230), rgba(40, 80, 160), ((x - 22) + (y - 22)) / 56);
    });
    c.fill(sdf::ring(36, 36, 14, 2.5f), rgba(20, 30, 60));
    return c;
}

inline Canvas lockIcon() {
    Canvas c = iconBase();
    // The whole ring is drawn first; the body then covers it from row 30 down and leaves an arch
    // as the shackle.
    c.fill(sdf::ring(36, 28, 12, 6), rgba(170, 175, 190));
    c.fill(sdf::roundRect(18, 30, 36, 28, 6),
           [](float, float y) { return mix(rgba(240, 200, 90), rgba(190, 130, 30), (y - 30) / 28); });
    c.fill(sdf::circle(36, 42, 4.5f), rgba(80, 50, 10));
    // The slot starts inside the round hole above it, so the two merge into one keyhole.
    c.fill(sdf::segment(36, 44, 36, 51, 3.5f), rgba(80, 50, 10));
    return c;
}

inline std::vector<Piece> pieces() {
    // Nineteen pictures. The first string is the file name; pressed pictures add "_pressed" to the
    // normal one, and the gray button has none.
    std::vector<Piece> p;
    p.push_back({"panel.png", panel(600, 380)});
    p.push_back(
        {"button_blue.png", button(220, 72, rgba(90, 160, 255), rgba(40, 90, 200), rgba(20, 40, 110))});
    p.push_back({"scroll_track.png", scrollTrack()});
    p.push_back({"scroll_bar.png", scrollBar()});
    // Besides the flag, a pressed button is given darker body colours and the same pale gold
    // border that the pressed cell and close button use.
    p.push_back({"button_blue_pressed.png",
                 button(220, 72, rgba(60, 120, 220), rgba(20, 60, 150), rgba(240, 220, 120), true)});
    p.push_back(
        {"button_green.png", button(220, 72, rgba(120, 220, 110), rgba(40, 150, 60), rgba(20, 80, 30))});
    p.push_back({"button_green_pressed.png",
                 button(220, 72, rgba(90, 190, 90), rgba(30, 120, 50), rgba(240, 220, 120), true)});
    p.push_back(
        {"button_gray.png", button(220, 72, rgba(150, 150, 150), rgba(100, 100, 100), rgba(70, 70, 70))});
    p.push_back({"cell.png", cell(false)});
    p.push_back({"cell_pressed.png", cell(true)});
    p.push_back({"button_close.png", closeButton(false)});
    p.push_back({"button_close_pressed.png", closeButton(true)});
    p.push_back({"icon_star.png", starIcon()});
    p.push_back({"icon_coin.png", coinIcon()});
    p.push_back({"icon_gem.png", gemIcon()});
    p.push_back({"icon_heart.png", heartIcon()});
    p.push_back({"icon_fuel.png", fuelIcon()});
    p.push_back({"icon_tower.png", towerIcon()});
    p.push_back({"icon_lock.png", lockIcon()});
    return p;
}

}  // namespace ui
