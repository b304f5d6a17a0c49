// A new player in the real window, offscreen, driven by the host's scripted input: the main menu,
// Play, the campaign map, the first flag, the mode window, Start, the loading scene, the battle
// (its field picture, a tap on a tower place that builds there), and Back to the map. Each stop's screenshot
// is checked by the colours of what must be on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/render/Image.h"
#include "tests/app/HostRun.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};
// The colour of a free tower place's frame on the field.
constexpr Rgb kPlaceLook{96, 72, 40};

class PlayThroughTest : public ::testing::Test {
protected:
    void TearDown() override {
        fs::remove(script);
        if (!HasFailure() && !run.folder.empty()) fs::remove_all(run.folder);
    }
    // Runs the host with the script; its screenshots land in the run's working folder.
    void play(const std::string& text) {
        std::ofstream(script) << text;
        run = hosttest::runHost("--lang en --input '" + script.string() + "'", {"SDL_AUDIODRIVER=dummy"});
    }
    std::string output() const { return run.out + run.err; }
    eng::RefPtr<eng::Image> shot(const std::string& name) const {
        return eng::Image::createWithFile((run.folder / name).string());
    }
    // The colour at a design point of a 1366x768 shot (design y up, image rows top first).
    static Rgb at(const eng::Image& image, int x, int designY) {
        const int y = image.getHeight() - 1 - designY;
        const auto& p = image.getPixels();
        const size_t i = (static_cast<size_t>(y) * image.getWidth() + x) * 4;
        return {p[i], p[i + 1], p[i + 2]};
    }
    static std::string show(Rgb c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
    static bool near(Rgb c, Rgb want, int tolerance = 8) {
        return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
               std::abs(c.b - want.b) <= tolerance;
    }
    static bool green(Rgb c) { return c.g > c.r + 25 && c.g > c.b + 25; }
    static bool blue(Rgb c) { return c.b > c.r + 60 && c.b > c.g + 20; }
    static bool red(Rgb c) { return c.r > 150 && c.g < 120 && c.b < 120; }
    static bool dark(Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }

    fs::path script =
        fs::temp_directory_path() / ("vorlane-playthrough-" + std::to_string(::getpid()) + ".txt");
    hosttest::HostRun run;
};

TEST_F(PlayThroughTest, FromTheMainMenuThroughTheMapAndTheModeWindowToABattleWithATowerBuiltAndBack) {
    // Design points: Play in the menu's middle; flag 0 at 360x420 of the map picture, shown at
    // three quarters; the mode window's Start 130 points below the window's centre.
    play(
        "190 shot menu.png\n"
        "200 tap 683 363\n"
        "260 shot map.png\n"
        "270 tap 270 325\n"
        "320 shot choose.png\n"
        "330 tap 683 250\n"
        "370 shot loading.png\n"
        "460 shot battle.png\n"
        "470 tap 370 361\n"
        "530 shot tower.png\n"
        "540 key BACK\n"
        "690 shot map_again.png\n"
        "700 quit\n");
    ASSERT_EQ(run.status, 0) << output();
    // Every screen on the way loaded without a data error.
    EXPECT_EQ(output().find("xmlLoader:"), std::string::npos) << output();
    for (const char* name :
         {"menu.png", "map.png", "choose.png", "loading.png", "battle.png", "tower.png", "map_again.png"})
        ASSERT_TRUE(fs::exists(run.folder / name)) << name << "\n" << output();

    auto menu = shot("menu.png");
    ASSERT_TRUE(menu && menu->getWidth() == 1366 && menu->getHeight() == 768);
    EXPECT_TRUE(near(at(*menu, 20, 20), {20, 28, 46})) << show(at(*menu, 20, 20));
    EXPECT_TRUE(blue(at(*menu, 640, 363))) << "the Play button: " << show(at(*menu, 640, 363));

    // The map: grass on the left, the close button top right, the cover over the east.
    auto map = shot("map.png");
    EXPECT_TRUE(green(at(*map, 100, 170))) << show(at(*map, 100, 170));
    EXPECT_TRUE(red(at(*map, 1316, 730))) << "the back button: " << show(at(*map, 1316, 730));
    const Rgb fog = at(*map, 1250, 450);
    EXPECT_TRUE(fog.r > 150 && fog.g > 150 && fog.b > 160) << "the cover: " << show(fog);
    EXPECT_TRUE(blue(at(*map, 670, 60))) << "the Duel button: " << show(at(*map, 670, 60));

    // The mode window over the dimmed map: its green Start button.
    auto choose = shot("choose.png");
    EXPECT_TRUE(dark(at(*choose, 100, 170))) << "dimmed grass: " << show(at(*choose, 100, 170));
    EXPECT_TRUE(green(at(*choose, 683, 250))) << "Start: " << show(at(*choose, 683, 250));
    EXPECT_TRUE(green(at(*choose, 468, 458))) << "the Normal tab, chosen: " << show(at(*choose, 468, 458));
    EXPECT_TRUE(blue(at(*choose, 768, 458))) << "the Hard tab: " << show(at(*choose, 768, 458));

    // The loading scene: its backdrop, the bar filled part of the way.
    auto loading = shot("loading.png");
    EXPECT_TRUE(near(at(*loading, 20, 20), {16, 22, 36})) << show(at(*loading, 20, 20));
    EXPECT_TRUE(green(at(*loading, 500, 179))) << "the bar's start: " << show(at(*loading, 500, 179));
    EXPECT_FALSE(green(at(*loading, 860, 179))) << "the bar's end: " << show(at(*loading, 860, 179));

    // The battle: the first level's picture fills the window (1536x1024 at 1366/1536, its lower
    // left corner at the window's), with the tower place at 416x406 of the field framed on it.
    auto battle = shot("battle.png");
    auto picture = eng::Image::createWithFile(VORLANE_RESOURCES_DIR "/images/maps/map1.jpg");
    ASSERT_TRUE(picture && picture->getWidth() == 1536 && picture->getHeight() == 1024);
    const float scale = 1366.f / 1536;
    for (const auto& [x, y] : {std::pair{60, 60}, std::pair{1000, 700}, std::pair{1200, 200}}) {
        const int fx = static_cast<int>(x / scale), fy = static_cast<int>(y / scale);
        const Rgb want = at(*picture, fx, fy);
        EXPECT_TRUE(near(at(*battle, x, y), want, 24))
            << x << "x" << y << ": " << show(at(*battle, x, y)) << " for " << show(want);
    }
    const Rgb place = at(*battle, 370, 361);
    EXPECT_TRUE(near(place, kPlaceLook, 12)) << "the place: " << show(place);

    // The tap built a tower there: the place's frame is gone, the tower's picture stands on it.
    auto tower = shot("tower.png");
    const Rgb built = at(*tower, 370, 361);
    EXPECT_FALSE(near(built, kPlaceLook, 30)) << "the tower: " << show(built);
    EXPECT_FALSE(near(built, at(*picture, static_cast<int>(370 / scale), static_cast<int>(361 / scale)), 24))
        << "the tower: " << show(built);

    // Back leaves the battle; the loading scene closes itself and the map is there again.
    auto again = shot("map_again.png");
    EXPECT_TRUE(green(at(*again, 100, 170))) << show(at(*again, 100, 170));
    EXPECT_TRUE(red(at(*again, 1316, 730))) << show(at(*again, 1316, 730));
}

}  // namespace
