/*
 * Paints the tower pictures, their bullets and the effect frames, and writes them out as atlases
 * and single PNG files. writeAll() is the entry: it gathers lists of named canvases from the
 * functions above it and passes each list to writeAtlas(), while the ice pictures go straight to
 * writePng(). A frame is computed from its number alone, with sines in place of random values, so
 * a rerun draws the same shapes. Later fills cover earlier ones, and coordinates are canvas
 * pixels, so a new canvas size means new numbers for the shapes in it.
 */
#pragma once

// The towers, their bullets and the shot and status visuals. A tower is a base (stone for the
// ground kinds) with the kind's own top; each level grows a ring of studs and a brighter trim.
// The visuals are short frame runs: a splash that bursts and fades, a flickering bolt, flames,
// sparks, a healing glow that swells, and single pictures for the beam, the ice block and the ice
// patches (the beam is the white square the map art draws).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Canvas.h"

namespace towers {

constexpr float kPi = 3.14159265f;

inline std::string numbered(const std::string& prefix, int n, int digits, const std::string& suffix) {
    // The star in the format takes the width from digits, so 3 with 4 digits becomes "0003". That
    // width is a minimum: a longer number is kept whole as far as the 15 characters of the buffer
    // allow.
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", digits, n);
    return prefix + text + suffix;
}

struct Kind {
    const char* name;
    Rgba top, dark;
};

inline const std::vector<Kind>& kinds() {
    // The names serve twice: as the start of the file names in pieces() and as the key by which
    // tower() picks a barrel. Renaming one here without the other gives that kind the fallback
    // barrel.
    static const std::vector<Kind> list = {
        {"ackack", rgba(150, 190, 120), rgba(60, 90, 50)},
        {"howitzer", rgba(170, 140, 100), rgba(90, 60, 40)},
        {"nitrogen", rgba(140, 210, 250), rgba(40, 110, 170)},
        {"tesla", rgba(190, 160, 250), rgba(80, 50, 160)},
        {"laser", rgba(250, 120, 110), rgba(150, 30, 30)},
        {"firegun", rgba(250, 170, 80), rgba(170, 70, 20)},
    };
    return list;
}

inline Canvas tower(const Kind& kind, int level) {
    Canvas c(96, 112);
    c.fill(sdf::roundRect(10, 88, 76, 18, 9), rgba(30, 30, 40, 90));  // shadow
    c.fill(sdf::roundRect(14, 56, 68, 44, 10),
           [](float, float y) { return mix(rgba(160, 160, 170), rgba(90, 90, 104), (y - 56) / 44); });
    c.fill(sdf::innerBorder(sdf::roundRect(14, 56, 68, 44, 10), 2.5f), rgba(50, 50, 60));
    for (int i = 0; i < level + 1; ++i) {
        // The studs share the span from 24 to 72 evenly: level 1 has them at 24 and 72, level 2 at
        // 24, 48 and 72, level 3 at 24, 40, 56 and 72. The max keeps a level of 0 from dividing by
        // zero.
        const float x = 24 + i * (48.f / std::max(1, level));
        c.fill(sdf::circle(x, 92, 3.5f), mix(kind.top, rgba(255, 255, 255), 0.3f * level));
    }
    // Copied into a string so that == below compares the text; on two char pointers it would
    // compare addresses.
    const std::string name = kind.name;
    // 22, 24 and 26 pixels for levels 1 to 3. The barrels start inside this disc and are drawn
    // before it, so it hides their lower ends.
    const float r = 20 + 2.f * level;
    if (name == "ackack") {
        c.fill(sdf::segment(40, 52, 30, 10, 6), kind.dark);
        c.fill(sdf::segment(56, 52, 66, 10, 6), kind.dark);
    } else if (name == "howitzer") {
        c.fill(sdf::segment(48, 54, 70, 22, 12 + level * 2.f), kind.dark);
    } else if (name == "laser") {
        c.fill(sdf::segment(48, 50, 48, 8, 5), kind.dark);
        c.fill(sdf::circle(48, 10, 5), rgba(255, 80, 60));
    } else if (name == "tesla") {
        c.fill(sdf::segment(48, 52, 48, 14, 8), kind.dark);
        c.fill(sdf::circle(48, 14, 9), rgba(230, 220, 255));
    } else if (name == "firegun") {
        c.fill(sdf::segment(48, 52, 74, 40, 10), kind.dark);
    } else {
        // The fallback for a name not matched above, which in the present table is nitrogen.
        c.fill(sdf::segment(48, 52, 48, 20, 14), kind.dark);
    }
    // Lights the disc diagonally: 0 at the upper left corner of its bounding box, 0.5 at the
    // centre, 1 at the lower right. On the disc itself the value stays between about 0.15 and
    // 0.85.
    c.fill(sdf::circle(48, 56, r), [=](float x, float y) {
        return mix(kind.top, kind.dark, std::clamp(((x - 48 + r) + (y - 56 + r)) / (4 * r), 0.f, 1.f));
    });
    c.fill(sdf::ring(48, 56, r, 2.5f + 0.5f * level), mix(kind.dark, rgba(0, 0, 0), 0.4f));
    c.fill(sdf::circle(42, 50, 4), rgba(255, 255, 255, 140));
    return c;
}

inline Canvas shell(Rgba colour, float length) {
    // The canvas grows with the length, so 14 gives 22 pixels. The bright tip sits at the right
    // end, so the bullet points right at rest.
    Canvas c(static_cast<int>(length) + 8, 16);
    c.fill(sdf::segment(4, 8, length + 2, 8, 7), colour);
    c.fill(sdf::circle(length + 1, 8, 3.5f), mix(colour, rgba(255, 255, 255), 0.5f));
    return c;
}

// The pieces of the towers atlas: each kind at each of its levels, and the two bullets.
inline std::vector<Piece> pieces() {
    // Six kinds at three levels and two bullets make 20 pictures, named like "ackack1.png".
    std::vector<Piece> list;
    for (const Kind& kind : kinds())
        for (int level = 1; level <= 3; ++level)
            list.push_back({std::string(kind.name) + std::to_string(level) + ".png", tower(kind, level)});
    list.push_back({"ackack_bullet.png", shell(rgba(250, 230, 120), 14)});
    list.push_back({"howitzer_shell.png", shell(rgba(70, 70, 80), 10)});
    return list;
}

// "splash1_0001.png".."splash1_0011.png": a burst that grows and fades.
inline std::vector<Piece> splash() {
    std::vector<Piece> list;
    for (int i = 1; i <= 11; ++i) {
        Canvas c(64, 64);
        // t goes from 0 to 1 over the eleven frames, and the cast keeps the division from being a
        // whole-number one. The radius grows from 6 to 28 while a falls to 0, so the last frame is
        // fully transparent.
        const float t = static_cast<float>(i - 1) / 10, r = 6 + 22 * t, a = 1 - t;
        // Rgba takes fractions from 0 to 1 directly, unlike rgba(), which is given values up to
        // 255.
        c.fill(sdf::circle(32, 32, r), Rgba{1.f, 0.8f - 0.5f * t, 0.3f, 0.85f * a});
        c.fill(sdf::ring(32, 32, r, 3), Rgba{1.f, 1.f, 0.8f, a});
        list.push_back({numbered("splash1_", i, 4, ".png"), c});
    }
    return list;
}

// "lighting0001.png".."lighting0006.png": a jagged bolt 128 long, flickering.
inline std::vector<Piece> lighting() {
    std::vector<Piece> list;
    for (int i = 1; i <= 6; ++i) {
        Canvas c(128, 24);
        float x = 0, y = 12;
        for (int k = 1; k <= 8; ++k) {
            // Eight steps of 16 pixels fill the width of 128, and the height swings between 4 and
            // 20, inside the 24 of the canvas. The frame number shifts the sine, which gives each
            // frame its own jagged line.
            const float nx = 16.f * k, ny = 12 + 8 * std::sin(k * 2.1f + i * 1.7f);
            c.fill(sdf::segment(x, y, nx, ny, 3), rgba(200, 200, 255, 200));
            c.fill(sdf::segment(x, y, nx, ny, 1.2f), rgba(255, 255, 255));
            // The end of this piece is the start of the next, which keeps the bolt unbroken.
            x = nx;
            y = ny;
        }
        list.push_back({numbered("lighting", i, 4, ".png"), c});
    }
    return list;
}

// "fire2_0001.png".."fire2_0010.png": flames licking upward.
inline std::vector<Piece> fire() {
    std::vector<Piece> list;
    for (int i = 1; i <= 10; ++i) {
        Canvas c(48, 64);
        for (int k = 0; k < 3; ++k) {
            // The phase makes one full turn in ten frames, so frame 10 leads back into frame 1.
            // The three flames run three frames apart, and their height varies between 20 and 40.
            const float phase = (i + k * 3) * 2 * kPi / 10, x = 14 + k * 10.f, h = 30 + 10 * std::sin(phase);
            c.fill(sdf::polygon({{x - 9, 60}, {x + 9, 60}, {x + 2 * std::cos(phase), 60 - h}}),
                   rgba(240, 120, 30, 220));
            // The inner flame has 0.6 of the outer height and no sideways sway, so it stays a core
            // inside the orange one.
            c.fill(sdf::polygon({{x - 4, 60}, {x + 4, 60}, {x, 60 - h * 0.6f}}), rgba(255, 230, 120, 230));
        }
        list.push_back({numbered("fire2_", i, 4, ".png"), c});
    }
    return list;
}

// "electro_man_0001.png".."_0004.png" and the bigger "electro_tank_...": crackling sparks.
inline std::vector<Piece> electro() {
    std::vector<Piece> list;
    for (const char* size : {"man", "tank"}) {
        const float s = std::string(size) == "tank" ? 1.6f : 1.f;
        for (int i = 1; i <= 4; ++i) {
            // The tank size is 76.8, cut to 76 by the cast, while the centre below stays at 38.4.
            Canvas c(static_cast<int>(48 * s), static_cast<int>(48 * s));
            for (int k = 0; k < 5; ++k) {
                // Five rays 72 degrees apart turn by 40 degrees per frame. As the star repeats
                // every 72 degrees, the frames show it at 40, 8, 48 and 16, which reads as a jump
                // and not as a steady spin.
                const float a = (k * 72 + i * 40) * kPi / 180, cx = 24 * s, cy = 24 * s;
                c.fill(sdf::segment(cx, cy, cx + 18 * s * std::cos(a), cy + 18 * s * std::sin(a), 2),
                       rgba(180, 200, 255, 220));
            }
            list.push_back({numbered(std::string("electro_") + size + "_", i, 4, ".png"), c});
        }
    }
    return list;
}

// "hill_blue_0001.png".. or "hill_red0001.png"..: 19 frames of a glow that swells and fades.
inline std::vector<Piece> healing(const std::string& prefix, Rgba colour) {
    std::vector<Piece> list;
    for (int i = 1; i <= 19; ++i) {
        Canvas c(64, 80);
        // The radius goes from 14 to 28 at frame 10 and back to 14.
        const float t = static_cast<float>(i - 1) / 18, r = 14 + 14 * std::sin(t * kPi);
        // The centre depends on r so that the lowest point stays at row 76: the glow swells upward
        // from the ground. Its opacity peaks at 0.6 and is 0.1 at both ends.
        c.fill(sdf::circle(32, 80 - r - 4, r),
               Rgba{colour.r, colour.g, colour.b, 0.5f * std::sin(t * kPi) + 0.1f});
        // The two strokes form a plus sign with arms of equal length, whose middle climbs from row
        // 63 to row 23.
        c.fill(sdf::segment(32, 70 - 40 * t, 32, 56 - 40 * t, 4), Rgba{1, 1, 1, 0.8f});
        c.fill(sdf::segment(25, 63 - 40 * t, 39, 63 - 40 * t, 4), Rgba{1, 1, 1, 0.8f});
        // Two digits are enough because the prefixes passed by writeAll() end in "00":
        // "hill_blue_00" and 1 give "hill_blue_0001.png".
        list.push_back({numbered(prefix, i, 2, ".png"), c});
    }
    return list;
}

inline Canvas iceBlock() {
    Canvas c(72, 88);
    c.fill(sdf::polygon({{8, 84}, {64, 84}, {70, 30}, {52, 4}, {18, 6}, {2, 34}}), rgba(170, 225, 255, 170));
    c.fill(sdf::segment(20, 20, 30, 60, 3), rgba(255, 255, 255, 160));
    c.fill(sdf::segment(46, 14, 54, 40, 2), rgba(255, 255, 255, 140));
    return c;
}

inline Canvas icePatch(int variant) {
    Canvas c(48, 24);
    // A higher variant is narrower and taller: 44 by 16, 40 by 17 and 36 by 18. The left edge
    // moves in by half of what the width loses, so each patch stays centred on x 24.
    c.fill(sdf::roundRect(2 + variant * 2.f, 4, 44 - variant * 4.f, 16 + variant * 1.f, 8),
           rgba(200, 240, 255, 200));
    c.fill(sdf::segment(12, 10, 22 + variant * 3.f, 12, 1.5f), rgba(255, 255, 255, 220));
    return c;
}

// Everything above under the content folder root.
inline bool writeAll(const std::filesystem::path& root) {
    const std::filesystem::path units = root / "images" / "units", effects = root / "images" / "effects";
    // Creates missing parents too, and throws on a failure instead of returning false.
    std::filesystem::create_directories(effects);
    // The chain stops at the first write that fails. Later pictures are then not even drawn, while
    // files written before it stay on disk.
    return writeAtlas(pieces(), units, "towers", 1024) && writeAtlas(splash(), effects, "splash", 256) &&
           writeAtlas(lighting(), effects, "lighting", 256) && writeAtlas(fire(), effects, "fire2", 256) &&
           writeAtlas(electro(), effects, "electro", 256) &&
           writeAtlas(healing("hill_blue_00", rgba(90, 170, 255)), effects, "healing.blue", 512) &&
           writeAtlas(healing("hill_red00", rgba(255, 90, 90)), effects, "healing.red", 512) &&
           writePng(iceBlock(), effects / "ice_block.png") && writePng(icePatch(0), effects / "ice1.png") &&
           writePng(icePatch(1), effects / "ice2.png") && writePng(icePatch(2), effects / "ice3.png");
}

}  // namespace towers
