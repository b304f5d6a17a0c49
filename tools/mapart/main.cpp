// Draws the battle field pictures from the level files: terrain, the roads along the routes (dirt
// for earth, water for sea, a narrow path for hero-only roads; sky routes leave no trace) and a
// stone pad under every tower place (rubble under the inactive ones). Also draws the decoration
// sprites the levels place on top.
//
//   mapart RESOURCES_DIR [PREVIEW_DIR]
//
// reads ini/maps/map<N>.xml and writes images/maps/map<N+1>.jpg (the picture level N shows by
// default) and images/maps/decor/*.png. With PREVIEW_DIR it also writes there, for level design,
// a PNG of each picture with every route line (sky routes too) and the decoration spots on top.
// It also draws the campaign map's picture, images/map/map.jpg, from ini/map/maplayer.xml.
#include <SDL.h>
#include <SDL_image.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "game/TowerPlaseDef.h"
#include "game/TripleRoute.h"
#include "game/UnitLayer.h"
#include "game/gameboard.h"
#include "tools/artgen/Canvas.h"
#include "tools/common/ToolArgs.h"

namespace {

namespace fs = std::filesystem;
using Sdf = std::function<float(float, float)>;

// Every field picture has this size: it becomes the board size.
constexpr int kWidth = 1536;
constexpr int kHeight = 1024;

// Smooth value noise in [0, 1]: a few octaves at low frequency, kind to JPEG.
float hash(int x, int y, int seed) {
    // The products are done in unsigned so that they wrap instead of overflowing, and negative
    // lattice coordinates work too. The same x, y and seed always give the same value, so drawing
    // a map again gives the same noise. The low 16 bits over 65535 give a result from 0 to 1, both
    // ends included.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.f;
}

// Hashes the four lattice corners around the point and blends between them. floor is used instead
// of a plain cast because a cast rounds towards zero and would break the cells left of or above
// zero.
float valueNoise(float x, float y, int seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    // Eases the blend so that its slope is zero at the lattice and no grid shows: a fraction of
    // 0.25 becomes 0.0625 * 2.5 = 0.156, while 0.5 stays 0.5.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
    const float c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Adds four octaves of valueNoise, each half as strong as the one before. The weights 0.55, 0.275,
// 0.1375 and 0.06875 add up to 1.03, so the sum can pass 1 slightly, and the ground colours clamp
// it before mixing.
float fbm(float x, float y, int seed) {
    float sum = 0, amplitude = 0.55f, frequency = 1;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * valueNoise(x * frequency, y * frequency, seed + octave * 17);
        amplitude *= 0.5f;
        // A factor that is not a whole number keeps the lattices of the octaves from lining up,
        // which would show as a regular pattern.
        frequency *= 2.1f;
    }
    return sum;
}

// Distance to a polyline (canvas coordinates), with a box test so that far pixels cost little.
Sdf polyline(const std::vector<std::pair<float, float>>& points, float width) {
    // With no points the box stays inside out and every pixel fails the box test below. A single
    // point passes it nearby but has no segment, so best stays at 1e9. Either way a route with
    // fewer than two points draws nothing.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (auto [x, y] : points) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const float half = width / 2, margin = half + 2;
    // Captures by value, so the returned function owns its copy of the points and can outlive the
    // temporary list it was built from.
    return [=](float x, float y) {
        if (x < minX - margin || x > maxX + margin || y < minY - margin || y > maxY + margin) return 1e6f;
        float best = 1e9f;
        for (size_t i = 1; i < points.size(); ++i) {
            auto [ax, ay] = points[i - 1];
            auto [bx, by] = points[i];
            const float dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
            // Position of the nearest point along the segment. The clamp stops at the ends, which
            // gives round caps and joints: for (0,0) to (10,0) and pixel (13,4), t is 1.3, becomes
            // 1, and the distance is 5. With width 6 the result is 5 - 3 = 2, outside. Repeated
            // points have zero length and take t = 0 instead of dividing by zero.
            const float t = l2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / l2, 0.f, 1.f) : 0.f;
            best = std::min(best, std::hypot(x - ax - dx * t, y - ay - dy * t));
        }
        return best - half;
    };
}

// The outline is exact but the distance is only an estimate, scaled by the smaller radius. With
// radii 70 and 50, a pixel 77 to the right of the centre gets 0.1 * 50 = 5 although it is 7 away,
// so borders come out wider at the ends of the long axis. Both radii must be above zero.
Sdf ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        const float nx = (x - cx) / rx, ny = (y - cy) / ry;
        return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(rx, ry);
    };
}

// Levels measure y upwards from the bottom edge and the canvas downwards from the top, so a level
// y of 100 becomes 924. Everything read from a level needs this flip before it is drawn.
std::vector<std::pair<float, float>> toCanvas(const Route& line) {
    std::vector<std::pair<float, float>> out;
    out.reserve(line.size());
    for (const eng::Vec2& p : line) out.emplace_back(p.x, kHeight - p.y);
    return out;
}

struct Palette {
    Rgba grassLight, grassDark, dirt, dirtEdge, rut, water, waterDeep, bank;
};

// Levels look apart: each map index turns the season a little.
Palette paletteFor(int index) {
    static const Palette kPalettes[] = {
        {rgba(122, 178, 82), rgba(88, 146, 64), rgba(196, 164, 112), rgba(142, 112, 72), rgba(170, 138, 92),
         rgba(70, 140, 190), rgba(40, 96, 150), rgba(150, 140, 100)},
        {rgba(150, 172, 84), rgba(112, 138, 62), rgba(204, 170, 118), rgba(150, 116, 76), rgba(176, 142, 98),
         rgba(72, 138, 180), rgba(44, 94, 140), rgba(160, 146, 104)},
        {rgba(104, 160, 96), rgba(70, 124, 78), rgba(186, 158, 116), rgba(128, 104, 72), rgba(160, 132, 96),
         rgba(60, 132, 186), rgba(30, 86, 146), rgba(140, 136, 104)},
    };
    // The palettes repeat every three maps, so map 3 looks like map 0. The index must not be
    // negative; main takes it from digits in the file name, so it never is.
    return kPalettes[index % 3];
}

// Paints in layers from the bottom up, each covering what is below: ground, water, land roads,
// gate forecourts, tower pads. Changing the order changes what hides what, for example a road
// would vanish under a river it crosses.
void paintField(Canvas& c, const std::vector<TripleRoute>& routes, const std::vector<TowerPlaseDef>& places,
                int index) {
    const Palette pal = paletteFor(index);
    // Depends on the map index alone, so maps differ from each other but each keeps its own
    // pattern from run to run.
    const int seed = 101 + index * 31;
    // A constant distance of -1 counts as inside the shape everywhere, so this fill covers the
    // whole canvas.
    c.fill([](float, float) { return -1.f; },
           [&](float x, float y) {
               const float n = fbm(x / 260, y / 260, seed);
               const float fine = valueNoise(x / 40, y / 40, seed + 5);
               // Stretches the noise for more contrast, then clamps. With n and fine both 0.5 the
               // weight is 0.6 - 0.1 + 0.06 = 0.56; n near 0 would go negative without the clamp.
               return mix(pal.grassDark, pal.grassLight,
                          std::clamp(n * 1.2f - 0.1f + fine * 0.12f, 0.f, 1.f));
           });

    // Water goes first, in a pass of its own, so that land roads lie over it whatever the order of
    // the routes. Hero-only sea routes are drawn as water as well.
    for (const TripleRoute& route : routes) {
        if (route.type != kUnitLayerSea) continue;
        const auto main = toCanvas(route.main);
        // Each narrower stroke leaves a rim of the one before: 8 pixels of blended grass from 122
        // to 106, then 6 of bare bank from 106 to 94.
        c.fill(polyline(main, 122), mix(pal.bank, pal.grassDark, 0.3f));
        c.fill(polyline(main, 106), pal.bank);
        // Slanting ripples from the sine, whose strength varies with the noise. Where the sine is
        // 0 the two blues mix evenly.
        c.fill(polyline(main, 94), [&](float x, float y) {
            return mix(pal.waterDeep, pal.water,
                       0.5f + 0.5f * std::sin(x / 23 + y / 31) * fbm(x / 90, y / 90, seed));
        });
        c.fill(polyline(main, 40), rgba(255, 255, 255, 26));
    }
    for (const TripleRoute& route : routes) {
        if (route.type == kUnitLayerSky || route.type == kUnitLayerSea) continue;
        const auto main = toCanvas(route.main);
        // Hero paths get two thin strokes, without ruts, and are left out of the forecourts below.
        if (route.onlyForHero) {
            c.fill(polyline(main, 22), mix(pal.dirtEdge, pal.grassDark, 0.4f));
            c.fill(polyline(main, 16), mix(pal.dirt, pal.grassLight, 0.25f));
            continue;
        }
        // The same nesting as for water: rims of 5 and then 4 pixels remain beside the 66 pixel
        // road bed.
        c.fill(polyline(main, 84), mix(pal.dirtEdge, pal.grassDark, 0.45f));
        c.fill(polyline(main, 74), pal.dirtEdge);
        c.fill(polyline(main, 66), [&](float x, float y) {
            return mix(pal.dirtEdge, pal.dirt, 0.75f + 0.25f * fbm(x / 50, y / 50, seed + 9));
        });
        // The left and right lines of the route become the wheel ruts. A line with fewer than two
        // points has no length and is skipped.
        for (const Route* side : {&route.left, &route.right})
            if (side->size() > 1) c.fill(polyline(toCanvas(*side), 5), mix(pal.rut, pal.dirt, 0.3f));
    }
    // Where the roads end: the defended gate's forecourt.
    std::vector<eng::Vec2> gates;
    // Several routes may end at one gate, so an end less than 90 from a forecourt already drawn is
    // skipped. Only drawn ones are compared: with ends at 0, 80 and 160 on a line, the second is
    // dropped and the third is drawn. The empty test must come before back(), which needs at least
    // one point.
    for (const TripleRoute& route : routes) {
        if (route.type == kUnitLayerSky || route.onlyForHero || route.main.empty()) continue;
        const eng::Vec2 end = route.main.back();
        bool drawn = false;
        for (const eng::Vec2& gate : gates) drawn = drawn || gate.distance(end) < 90;
        if (drawn) continue;
        gates.push_back(end);
        const float x = end.x, y = kHeight - end.y;
        c.fill(ellipse(x, y, 70, 50), rgba(150, 146, 136));
        c.fill(sdf::innerBorder(ellipse(x, y, 70, 50), 5), rgba(104, 100, 94));
    }

    for (const TowerPlaseDef& place : places) {
        const float x = place.position.x, y = kHeight - place.position.y;
        // The shadow is shifted right and down and must be painted before the pad that covers most
        // of it.
        c.fill(ellipse(x + 4, y + 6, 38, 26), rgba(20, 30, 10, 80));
        if (place.active) {
            c.fill(ellipse(x, y, 36, 25), [&](float px, float py) {
                // Shades from light at the pad's top edge to dark at its bottom: the clamped part
                // is 0 at y - 25, 0.5 at the centre and 1 at y + 25. The noise adds up to 0.1 of
                // grain.
                return mix(rgba(196, 192, 180), rgba(132, 128, 120),
                           std::clamp((py - y + 25) / 50, 0.f, 1.f) + 0.1f * valueNoise(px / 6, py / 6, 3));
            });
            c.fill(sdf::innerBorder(ellipse(x, y, 36, 25), 4), rgba(92, 88, 84));
            c.fill(ellipse(x, y - 2, 20, 13), rgba(176, 172, 160));
        } else {
            c.fill(ellipse(x, y, 36, 25), mix(pal.dirtEdge, rgba(90, 80, 70), 0.5f));
            for (int i = 0; i < 7; ++i) {
                // Stones are set 0.9 radians apart, and the map index turns the whole ring so that
                // maps do not share one pattern. Their distance from the centre stays within 18
                // across and 11 down, which keeps them inside the 36 by 25 pad.
                const float a = i * 0.9f + index;
                const float rx = x + std::cos(a) * 18 * (0.4f + 0.1f * i), ry = y + std::sin(a) * 11;
                c.fill(ellipse(rx, ry, 8 - i % 3, 5), rgba(150, 140, 126));
                c.fill(sdf::innerBorder(ellipse(rx, ry, 8 - i % 3, 5), 1.5f), rgba(80, 72, 64));
            }
        }
    }
}

// The campaign map: a wide valley the player scrolls through, with a camp at each location of
// the map description and a faint trail along the curve from each location to the next (the
// game dots it). Survival locations are scorched ground.
constexpr int kCampaignWidth = 2560;
constexpr int kCampaignHeight = 1024;

// Positions use the map description's upward y and are flipped when painted. The two control
// points shape the trail that leaves this place, not the one that arrives.
struct CampaignPlace {
    eng::Vec2 pos, controlA, controlB;
    bool survival = false;
};

// Reads the campaign locations first and the survival ones after them. The trail loop in
// paintCampaignMap relies on this order.
std::vector<CampaignPlace> readCampaignPlaces(const pugi::xml_node& map) {
    std::vector<CampaignPlace> places;
    for (const char* list : {"locations", "locations_survival"})
        for (const pugi::xml_node& l : map.child(list).children()) {
            // Parses text such as "120x340" into x 120 and y 340. A missing attribute gives 0, 0,
            // and a number that cannot be read keeps its starting zero.
            auto point = [&](const char* name) {
                const char* text = l.attribute(name).as_string("0x0");
                float x = 0, y = 0;
                std::sscanf(text, "%fx%f", &x, &y);
                return eng::Vec2{x, y};
            };
            places.push_back(
                {point("pos"), point("controlA"), point("controlB"), std::string(list) != "locations"});
        }
    return places;
}

// Paints from the back forwards: ground and mountains, river, woods, trails, then the places,
// which cover the trail ends. The seeds are fixed, so the scenery changes only where the places
// do.
void paintCampaignMap(Canvas& c, const std::vector<CampaignPlace>& places) {
    const float h = kCampaignHeight;
    c.fill([](float, float) { return -1.f; },
           [&](float x, float y) {
               // The shift to dry ground starts at x = 1500 and reaches 1060 / 2200, about 0.48,
               // at the right edge.
               const float n = fbm(x / 320, y / 320, 7), fine = valueNoise(x / 45, y / 45, 11);
               Rgba ground = mix(rgba(84, 140, 62), rgba(132, 184, 88),
                                 std::clamp(n * 1.2f - 0.1f + fine * 0.1f, 0.f, 1.f));
               // Drier towards the east, where the unexplored lands are.
               ground = mix(ground, rgba(176, 160, 104), std::clamp((x - 1500) / 2200, 0.f, 0.5f));
               // Mountains along the top edge.
               const float ridge = 150 + 70 * fbm(x / 180, 3, 5);
               // The ridge height depends on x alone, because its noise is read along one fixed
               // row, and lies between 150 and about 222. Rock turns paler from the foot of the
               // ridge up to the top edge.
               if (y < ridge)
                   ground = mix(rgba(120, 116, 120), rgba(190, 188, 196),
                                std::clamp((ridge - y) / ridge + fine * 0.2f, 0.f, 1.f));
               return ground;
           });
    // A river from the mountains to the south edge.
    std::vector<std::pair<float, float>> river;
    // The river starts at y = 130, above the lowest possible ridge foot at 150, so its source is
    // always within the mountains. It ends exactly on the bottom edge, swaying up to 60 pixels
    // around a slanting line.
    for (int i = 0; i <= 40; ++i) {
        const float t = i / 40.f;
        river.emplace_back(700 + 520 * t + 60 * std::sin(t * 9), 130 + (h - 130) * t);
    }
    c.fill(polyline(river, 70), rgba(150, 140, 100));
    c.fill(polyline(river, 56), [](float x, float y) {
        return mix(rgba(40, 96, 150), rgba(70, 140, 190), 0.5f + 0.5f * std::sin(x / 23 + y / 31));
    });
    // Woods: clumps of trees away from the places.
    for (int i = 0; i < 90; ++i) {
        // Large strides wrapped by fmod scatter the trees without a random generator, so they
        // stand in the same spots each run. Tree 5 gets x = 40 + 2615 mod 2480 = 175 and y = 220 +
        // 1685 mod 764 = 377.
        const float x = 40 + std::fmod(i * 523.f, kCampaignWidth - 80),
                    y = 220 + std::fmod(i * 337.f, h - 260);
        bool nearPlace = false;
        // The tree's y is flipped back to compare it with the place. The largest place reaches 120
        // from its centre and a crown 24, so 170 leaves a gap between them.
        for (const auto& p : places) nearPlace = nearPlace || eng::Vec2{x, h - y}.distance(p.pos) < 170;
        if (nearPlace) continue;
        c.fill(ellipse(x + 6, y + 18, 26, 8), rgba(20, 30, 10, 80));
        c.fill(sdf::circle(x, y, 24), [=](float px, float py) {
            return mix(rgba(70, 140, 60), rgba(30, 84, 36),
                       std::clamp((px - x + py - y + 24) / 72, 0.f, 1.f));
        });
    }
    // Trails between consecutive campaign places, along the curve the game dots.
    for (size_t i = 1; i < places.size(); ++i) {
        // Survival places follow all campaign ones, so the first one ends the trails.
        if (places[i].survival) break;
        const CampaignPlace &a = places[i - 1], &b = places[i];
        std::vector<std::pair<float, float>> trail;
        for (int k = 0; k <= 48; ++k) {
            // A cubic Bezier curve cut into 48 straight pieces. Both control points come from the
            // starting place; at t = 0.5 the four weights are 1/8, 3/8, 3/8 and 1/8.
            const float t = k / 48.f, u = 1 - t;
            const eng::Vec2 p = a.pos * (u * u * u) + a.controlA * (3 * u * u * t) +
                                a.controlB * (3 * u * t * t) + b.pos * (t * t * t);
            trail.emplace_back(p.x, h - p.y);
        }
        // The strokes are translucent, so the whole trail is filled as one shape; filling it piece
        // by piece would darken every joint.
        c.fill(polyline(trail, 26), rgba(150, 120, 76, 150));
        c.fill(polyline(trail, 16), rgba(200, 172, 120, 170));
    }
    for (const auto& p : places) {
        const float x = p.pos.x, y = h - p.pos.y;
        if (p.survival) {
            c.fill(ellipse(x, y, 120, 80), [=](float px, float py) {
                return mix(rgba(70, 50, 40), rgba(120, 80, 50), valueNoise(px / 20, py / 20, 2));
            });
            continue;
        }
        c.fill(ellipse(x, y + 10, 110, 70), rgba(188, 170, 120));
        c.fill(sdf::innerBorder(ellipse(x, y + 10, 110, 70), 5), rgba(140, 120, 80));
        // A palisade camp.
        for (int k = 0; k < 14; ++k) {
            // Fourteen posts at equal angles on an oval of 70 by 42. Each post is 10 wide and 24
            // tall, with 16 of that above the oval, so it seems to stand on it.
            const float a = k * 6.2832f / 14;
            c.fill(sdf::roundRect(x + std::cos(a) * 70 - 5, y + 10 + std::sin(a) * 42 - 16, 10, 24, 3),
                   rgba(120, 84, 50));
        }
        c.fill(sdf::roundRect(x + 40, y - 40, 36, 44, 4), rgba(150, 150, 160));
        c.fill(sdf::polygon({{x + 34, y - 40}, {x + 58, y - 64}, {x + 82, y - 40}}), rgba(170, 60, 50));
    }
}

// What the player does not see but a level designer wants to: the lines creeps walk, the
// decorations' spots.
void paintDesignOverlay(Canvas& c, const std::vector<TripleRoute>& routes, const pugi::xml_node& level) {
    // Sky routes, which paintField leaves out, are drawn in blue and the others in red. The main
    // line is twice as thick as the side lines.
    for (const TripleRoute& route : routes) {
        const Rgba colour = route.type == kUnitLayerSky ? rgba(90, 170, 255, 200) : rgba(255, 60, 60, 200);
        for (const Route* line : {&route.main, &route.left, &route.right})
            if (line->size() > 1) c.fill(polyline(toCanvas(*line), line == &route.main ? 3.f : 1.5f), colour);
    }
    for (const pugi::xml_node& d : level.child("decorations").children()) {
        const float x = d.attribute("x").as_float(), y = kHeight - d.attribute("y").as_float();
        c.fill(sdf::circle(x, y, 6),
               std::string(d.name()) == "base_point" ? rgba(255, 230, 0) : rgba(0, 60, 0));
    }
}

// Reports a failure itself, both when no image could be created and when the file could not be
// written, so callers only need to count the result.
bool saveJpeg(const Canvas& canvas, const fs::path& path) {
    auto image = eng::Image::createWithRGBA(canvas.width(), canvas.height(), canvas.bytes());
    const bool ok = image && image->saveToJPEG(path.string(), 84);
    if (!ok) std::fprintf(stderr, "mapart: cannot write %s\n", path.string().c_str());
    return ok;
}

Canvas tree() {
    Canvas c(96, 112);
    c.fill(ellipse(50, 100, 34, 10), rgba(20, 30, 10, 90));
    c.fill(sdf::roundRect(42, 62, 12, 40, 4), rgba(110, 74, 44));
    // The crown is four overlapping discs shaded on their own. The lambda copies x, y and r under
    // new captures because C++17 does not let it capture structured bindings directly.
    for (auto [x, y, r] :
         {std::tuple{48.f, 44.f, 32.f}, {30.f, 58.f, 20.f}, {66.f, 58.f, 20.f}, {48.f, 26.f, 22.f}})
        c.fill(sdf::circle(x, y, r), [x = x, y = y, r = r](float px, float py) {
            // Light falls from the upper left: the weight is 0 at that edge, 1/3 in the centre and
            // about 0.8 at the lower right.
            return mix(rgba(96, 168, 72), rgba(40, 102, 44),
                       std::clamp((px - x + py - y + r) / (3 * r), 0.f, 1.f));
        });
    c.fill(sdf::circle(38, 30, 7), rgba(255, 255, 255, 40));
    return c;
}

Canvas bush() {
    Canvas c(72, 52);
    c.fill(ellipse(36, 44, 30, 7), rgba(20, 30, 10, 80));
    for (auto [x, y, r] : {std::tuple{22.f, 30.f, 16.f}, {48.f, 30.f, 16.f}, {35.f, 22.f, 16.f}})
        c.fill(sdf::circle(x, y, r), [x = x, y = y, r = r](float px, float py) {
            return mix(rgba(120, 176, 80), rgba(56, 112, 48),
                       std::clamp((px - x + py - y + r) / (3 * r), 0.f, 1.f));
        });
    c.fill(sdf::circle(30, 26, 3), rgba(230, 80, 90));
    c.fill(sdf::circle(46, 32, 3), rgba(230, 80, 90));
    return c;
}

Canvas rock() {
    Canvas c(72, 52);
    c.fill(ellipse(38, 44, 30, 7), rgba(20, 30, 10, 80));
    // Shades along the diagonal over the outline's own extent, from about 0.16 at its corner
    // (16,18) to 0.96 at (66,40).
    c.fill(sdf::polygon({{8, 42}, {16, 18}, {34, 8}, {56, 14}, {66, 40}}), [](float x, float y) {
        return mix(rgba(186, 182, 174), rgba(112, 108, 104), std::clamp((x + y - 20) / 90, 0.f, 1.f));
    });
    c.fill(sdf::segment(34, 10, 40, 38, 2), rgba(96, 92, 88, 160));
    return c;
}

Canvas flag() {
    Canvas c(64, 112);
    c.fill(ellipse(14, 106, 12, 4), rgba(20, 30, 10, 90));
    c.fill(sdf::segment(14, 104, 14, 10, 5), rgba(90, 70, 50));
    c.fill(sdf::polygon({{16, 12}, {60, 22}, {16, 42}}), [](float, float y) {
        return mix(rgba(226, 60, 60), rgba(160, 30, 40), std::clamp((y - 12) / 30, 0.f, 1.f));
    });
    c.fill(sdf::circle(14, 9, 4), rgba(230, 200, 80));
    return c;
}

Canvas warning() {
    Canvas c(64, 88);
    c.fill(ellipse(32, 82, 14, 4), rgba(20, 30, 10, 90));
    c.fill(sdf::segment(32, 82, 32, 40, 5), rgba(100, 76, 52));
    // The dark triangle is slightly larger than the yellow one painted over it, which leaves the
    // sign's border.
    c.fill(sdf::polygon({{32, 4}, {60, 50}, {4, 50}}), rgba(60, 40, 20));
    c.fill(sdf::polygon({{32, 10}, {55, 47}, {9, 47}}), rgba(244, 196, 48));
    c.fill(sdf::segment(32, 20, 32, 34, 6), rgba(40, 30, 20));
    c.fill(sdf::circle(32, 41, 3.5f), rgba(40, 30, 20));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = tools::positionalArgs(
        argc, argv, "mapart", "RESOURCES_DIR [PREVIEW_DIR]",
        "Draws images/maps/map<N+1>.jpg from each level ini/maps/map<N>.xml and the decoration sprites\n"
        "images/maps/decor/*.png; with PREVIEW_DIR, also a PNG of each field with its routes drawn in.\n",
        1, 2);
    const fs::path root = args[0];
    if (!fs::is_directory(root / "ini" / "maps")) {
        std::fprintf(stderr, "mapart: [%s] holds no levels (ini/maps/); give the game's content folder\n",
                     root.string().c_str());
        return 2;
    }
    if (args.size() == 2 && !fs::is_directory(args[1])) {
        std::fprintf(stderr, "mapart: preview folder [%s] does not exist\n", args[1].c_str());
        return 2;
    }
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    // Counts failed outputs and carries on, so one bad level does not stop the others. Any failure
    // makes the exit code 1; unusable folders return 2 before anything is drawn.
    int failures = 0;

    const fs::path decor = root / "images" / "maps" / "decor";
    // Also creates images/maps on the way, where the level pictures are written later.
    fs::create_directories(decor);
    const std::pair<const char*, Canvas> sprites[] = {{"tree.png", tree()},
                                                      {"bush.png", bush()},
                                                      {"rock.png", rock()},
                                                      {"flag.png", flag()},
                                                      {"warning.png", warning()}};
    for (const auto& [name, canvas] : sprites) failures += !writePng(canvas, decor / name);

    const std::regex levelName(R"(map(\d+)\.xml)");
    for (const auto& entry : fs::directory_iterator(root / "ini" / "maps")) {
        std::smatch match;
        // Kept in a variable because match refers into this string and is read after the test.
        const std::string name = entry.path().filename().string();
        // More digits than an int holds names no level the game reads.
        if (!std::regex_match(name, match, levelName) || match[1].length() > 9) continue;
        // At most nine digits get here, so neither stoi nor index + 1 can overflow.
        const int index = std::stoi(match[1]);
        pugi::xml_document doc;
        if (!doc.load_file(entry.path().string().c_str())) {
            std::fprintf(stderr, "mapart: cannot read %s\n", entry.path().string().c_str());
            ++failures;
            continue;
        }
        const pugi::xml_node level = doc.document_element();
        // Keyed by route index, so routes are painted in index order and a later one lies over an
        // earlier one of the same kind.
        std::map<int, TripleRoute> byIndex;
        GameBoard::loadRoutes(byIndex, level.child("routes"));
        std::vector<TripleRoute> routes;
        for (auto& [i, route] : byIndex) routes.push_back(route);
        std::vector<TowerPlaseDef> places;
        GameBoard::loadTowerPlaces(places, level.child("towerplaces"));

        Canvas canvas(kWidth, kHeight);
        paintField(canvas, routes, places, index);
        const fs::path out = root / "images" / "maps" / ("map" + std::to_string(index + 1) + ".jpg");
        failures += !saveJpeg(canvas, out);
        if (args.size() == 2) {
            // Draws onto the same canvas, so it must come after the JPEG is saved or the route
            // lines would end up in the game's picture. The preview keeps the level's own number:
            // map4.xml gives map5.jpg but map4.png.
            paintDesignOverlay(canvas, routes, level);
            failures += !writePng(canvas, fs::path(args[1]) / ("map" + std::to_string(index) + ".png"));
        }
        std::printf("mapart: %s -> %s\n", name.c_str(), out.string().c_str());
    }
    // The campaign map, from the map description's locations.
    pugi::xml_document mapDoc;
    const fs::path mapFile = root / "ini" / "map" / "maplayer.xml";
    if (mapDoc.load_file(mapFile.string().c_str())) {
        Canvas canvas(kCampaignWidth, kCampaignHeight);
        paintCampaignMap(canvas, readCampaignPlaces(mapDoc.document_element()));
        const fs::path out = root / "images" / "map" / "map.jpg";
        // images/map is a different folder from images/maps, so the earlier call did not create
        // it.
        fs::create_directories(out.parent_path());
        failures += !saveJpeg(canvas, out);
        std::printf("mapart: %s -> %s\n", mapFile.string().c_str(), out.string().c_str());
    } else {
        std::fprintf(stderr, "mapart: cannot read %s\n", mapFile.string().c_str());
        ++failures;
    }
    IMG_Quit();
    return failures ? 1 : 0;
}
