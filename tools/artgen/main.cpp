// Draws the placeholder art with vector shapes: the showcase's images and the shared interface
// art, each packed into one atlas in the engine's ".atlas" format, and the loading screen's
// progress bar.
//
//   artgen RESOURCES_DIR
//
// writes images/showcase/showcase.png and .atlas, images/ui/ui.png and .atlas, the creeps'
// frames images/units/creeps.png and .atlas, the towers' images/units/towers.png and .atlas, the
// shot and status visuals under images/effects/, images/maings/progbar1.png and progbar2.png,
// images/map/flags.png and .atlas, point.png and cover.png, and images/square.png.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/CreepArt.h"
#include "tools/artgen/MapArt.h"
#include "tools/artgen/RewardArt.h"
#include "tools/artgen/ShopArt.h"
#include "tools/artgen/TowerArt.h"
#include "tools/artgen/UiArt.h"
#include "tools/common/ToolArgs.h"

namespace {

Canvas tower() {
    Canvas c(96, 96);
    c.fill(sdf::circle(48, 52, 40), rgba(40, 40, 48, 90));  // shadow
    c.fill(sdf::roundRect(14, 40, 68, 48, 12),
           [](float, float y) { return mix(rgba(150, 150, 160), rgba(90, 90, 104), (y - 40) / 48); });
    c.fill(sdf::segment(48, 44, 48, 6, 12), rgba(60, 64, 74));
    c.fill(sdf::circle(48, 46, 22), [](float x, float y) {
        return mix(rgba(120, 170, 230), rgba(40, 80, 160), ((x - 26) + (y - 24)) / 88);
    });
    c.fill(sdf::ring(48, 46, 22, 3), rgba(20, 30, 60));
    c.fill(sdf::circle(42, 40, 5), rgba(255, 255, 255, 140));
    return c;
}

Canvas creep() {
    Canvas c(64, 64);
    c.fill(sdf::circle(32, 36, 24),
           [](float, float y) { return mix(rgba(140, 220, 90), rgba(50, 130, 40), (y - 12) / 48); });
    c.fill(sdf::ring(32, 36, 24, 2.5f), rgba(20, 60, 20));
    for (float ex : {24.f, 40.f}) {
        c.fill(sdf::circle(ex, 30, 6), rgba(255, 255, 255));
        c.fill(sdf::circle(ex + 1, 31, 3), rgba(20, 20, 20));
    }
    c.fill(sdf::segment(24, 46, 40, 46, 3), rgba(30, 70, 30));
    return c;
}

Canvas coin() {
    Canvas c(48, 48);
    c.fill(sdf::circle(24, 24, 21), [](float x, float y) {
        return mix(rgba(255, 230, 120), rgba(210, 150, 30), ((x - 3) + (y - 3)) / 84);
    });
    c.fill(sdf::ring(24, 24, 21, 2.5f), rgba(150, 100, 20));
    c.fill(sdf::polygon(sdf::star(24, 25, 12, 5, 5)), rgba(255, 250, 210));
    return c;
}

Canvas star() {
    Canvas c(64, 64);
    c.fill(sdf::polygon(sdf::star(32, 34, 30, 13, 5)),
           [](float, float y) { return mix(rgba(255, 240, 120), rgba(255, 170, 20), (y - 4) / 60); });
    return c;
}

Canvas button(Rgba top, Rgba bottom, Rgba border) {
    Canvas c(200, 64);
    c.fill(sdf::roundRect(2, 4, 196, 58, 16), rgba(0, 0, 0, 70));
    c.fill(sdf::roundRect(2, 2, 196, 56, 16), [=](float, float y) { return mix(top, bottom, (y - 2) / 56); });
    c.fill(sdf::innerBorder(sdf::roundRect(2, 2, 196, 56, 16), 3), border);
    c.fill(sdf::roundRect(14, 7, 172, 16, 8), rgba(255, 255, 255, 50));
    return c;
}

Canvas panel() {
    return ui::framed(256, 160, 1, 18, rgba(18, 24, 40, 220), 4, rgba(120, 150, 210));
}

Canvas ring() {
    Canvas c(96, 96);
    c.fill(sdf::ring(48, 48, 40, 12),
           [](float x, float y) { return mix(rgba(120, 255, 160), rgba(30, 170, 220), (x + y) / 192); });
    return c;
}

Canvas tile() {
    Canvas c(128, 128);
    c.fill([](float, float) { return -1.f; },
           [](float x, float y) {
               bool dark = (static_cast<int>(x) / 32 + static_cast<int>(y) / 32) % 2;
               float n = std::sin(x * 0.37f) * std::cos(y * 0.29f) * 0.05f;
               Rgba base = dark ? rgba(70, 130, 60) : rgba(90, 150, 70);
               return Rgba{base.r + n, base.g + n, base.b, 1};
           });
    for (int i = 0; i < 14; ++i) {
        float x = 9.f + (i * 37) % 110, y = 7.f + (i * 53) % 114;
        c.fill(sdf::segment(x, y, x + 2, y - 7, 1.6f), rgba(40, 100, 40, 200));
    }
    return c;
}

// The loading bar: a dark track and the bright fill that a bar progress timer reveals.
Canvas progressTrack() {
    return ui::framed(420, 36, 1, 17, rgba(14, 18, 30, 230), 3, rgba(110, 140, 200));
}

Canvas progressFill() {
    Canvas c(408, 24);
    c.fill(sdf::roundRect(0, 0, 408, 24, 12),
           [](float, float y) { return mix(rgba(140, 240, 150), rgba(40, 160, 90), y / 24); });
    c.fill(sdf::roundRect(8, 3, 392, 7, 3.5f), rgba(255, 255, 255, 70));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = tools::positionalArgs(
        argc, argv, "artgen", "RESOURCES_DIR",
        "Draws the showcase atlas, the interface atlas and the loading bar into the content folder.\n", 1, 1);
    const std::filesystem::path root = args[0];
    if (!std::filesystem::is_directory(root / "images")) {
        std::fprintf(stderr, "artgen: [%s] holds no images/ folder; give the game's content folder\n",
                     root.string().c_str());
        return 2;
    }
    const std::filesystem::path loading = root / "images" / "maings";
    std::filesystem::create_directories(loading);
    if (!writePng(progressTrack(), loading / "progbar1.png") ||
        !writePng(progressFill(), loading / "progbar2.png"))
        return 1;

    const std::filesystem::path outDir = root / "images" / "showcase";
    std::filesystem::create_directories(outDir);

    std::vector<Piece> pieces;
    pieces.push_back({"tile.png", tile()});
    pieces.push_back({"panel.png", panel()});
    pieces.push_back({"button_normal.png", button(rgba(90, 160, 255), rgba(40, 90, 200), rgba(20, 40, 110))});
    pieces.push_back(
        {"button_selected.png", button(rgba(60, 120, 220), rgba(20, 60, 150), rgba(240, 220, 120))});
    pieces.push_back(
        {"button_disabled.png", button(rgba(150, 150, 150), rgba(100, 100, 100), rgba(70, 70, 70))});
    pieces.push_back({"tower.png", tower()});
    pieces.push_back({"ring.png", ring()});
    pieces.push_back({"creep.png", creep()});
    pieces.push_back({"star.png", star()});
    pieces.push_back({"coin.png", coin()});

    if (!writeAtlas(pieces, outDir, "showcase", 512)) return 1;
    // The interface every screen shares.
    if (!writeAtlas(ui::pieces(), root / "images" / "ui", "ui", 1024)) return 1;
    // The creeps' walk and death frames, one page for the battle.
    if (!writeAtlas(creeps::pieces(), root / "images" / "units", "creeps", 1024)) return 1;
    // The shop's bonus items and gift box.
    if (!writeAtlas(shopart::pieces(), root / "images" / "shop", "shop", 256)) return 1;
    // The daily wheel's and the roulette's pictures.
    if (!writeAtlas(rewardart::pieces(), root / "images" / "rewards", "rewards", 512)) return 1;
    // The towers at each level with their bullets (images/units/towers.atlas), and the shot and
    // status visuals under images/effects/ (the laser beam is images/square.png, below).
    if (!towers::writeAll(root)) return 1;
    // The campaign map's flags (an atlas), its curve dot and cover, and the pop-up shadow.
    const std::filesystem::path map = root / "images" / "map";
    std::filesystem::create_directories(map);
    if (!writeAtlas(mapart::pieces(), map, "flags", 256) || !writePng(mapart::dot(), map / "point.png") ||
        !writePng(mapart::cover(), map / "cover.png") ||
        !writePng(mapart::square(), root / "images" / "square.png"))
        return 1;
    return 0;
}
