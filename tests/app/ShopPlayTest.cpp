// The shop in the real window, offscreen, driven by the host's scripted input: from the map's
// shop button, a double tap on the mine's buy button buys one mine; the gold shown and the gold in
// the saved player data drop by its price once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <unistd.h>

#include "engine/render/Image.h"
#include "tests/app/HostRun.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

// The colour at a design point of a 1366x768 shot (design y up, image rows top first).
Rgb at(const eng::Image& image, int x, int designY) {
    const int y = image.getHeight() - 1 - designY;
    const auto& p = image.getPixels();
    const size_t i = (static_cast<size_t>(y) * image.getWidth() + x) * 4;
    return {p[i], p[i + 1], p[i + 2]};
}
bool green(Rgb c) {
    return c.g > c.r + 25 && c.g > c.b + 25;
}
bool gray(Rgb c) {
    return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12 && c.r > 90;
}

// How many pixels of a design rectangle differ between two shots.
int differing(const eng::Image& a, const eng::Image& b, int x0, int y0, int w, int h) {
    int count = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const Rgb p = at(a, x, y), q = at(b, x, y);
            count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
        }
    return count;
}

// A stored value of the player data file.
int stored(const fs::path& file, const std::string& key) {
    const std::string text = hosttest::readFile(file);
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("<" + key + " value=\"(-?[0-9]+)\""))) return -1;
    return std::stoi(match[1]);
}

TEST(ShopPlayTest, FromTheMapADoubleTapBuysOneItemAndTheGoldDropsOnScreenAndOnDisk) {
    const fs::path script =
        fs::temp_directory_path() / ("vorlane-shop-" + std::to_string(::getpid()) + ".txt");
    // Play, the map's Shop button, then the mine's buy button twice in quick succession.
    std::ofstream(script) << "200 tap 683 363\n"
                             "270 tap 100 60\n"
                             "330 shot shop.png\n"
                             "340 tap 493 349\n"
                             "344 tap 493 349\n"
                             "400 shot bought.png\n"
                             "410 quit\n";
    const auto run =
        hosttest::runHost("--lang en --input '" + script.string() + "'", {"SDL_AUDIODRIVER=dummy"});
    fs::remove(script);
    const std::string output = run.out + run.err;
    ASSERT_EQ(run.status, 0) << output;
    EXPECT_EQ(output.find("xmlLoader:"), std::string::npos) << output;
    auto before = eng::Image::createWithFile((run.folder / "shop.png").string());
    auto after = eng::Image::createWithFile((run.folder / "bought.png").string());
    ASSERT_TRUE(before && after) << output;

    // The buy buttons: every item affordable with the starting 300 gold; after one mine (120) the
    // barricade (200) is not, and its button greys out.
    EXPECT_TRUE(green(at(*before, 493, 350)));
    EXPECT_TRUE(green(at(*before, 873, 350)));
    EXPECT_TRUE(green(at(*after, 683, 350)));
    EXPECT_TRUE(gray(at(*after, 873, 350)));
    // The gold figure changed; the title beside it did not.
    EXPECT_GT(differing(*before, *after, 465, 514, 70, 32), 20);
    EXPECT_EQ(differing(*before, *after, 640, 514, 90, 32), 0);

    const fs::path data = run.folder / "data" / "vorlane" / "xmlfile_pugi.xml";
    EXPECT_EQ(stored(data, "scores_1"), 180) << hosttest::readFile(data);
    EXPECT_EQ(stored(data, "bonusitem1"), 1) << hosttest::readFile(data);
    if (!::testing::Test::HasFailure()) fs::remove_all(run.folder);
}

}  // namespace
