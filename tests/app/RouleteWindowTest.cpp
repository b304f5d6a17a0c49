// The roulette in the real window, offscreen, driven by the host's scripted input: from the map's
// Roulette button, a double tap on "spin" spins once, charged once, as the screen and the saved
// player data show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/render/Image.h"
#include "tests/app/HostRun.h"

namespace {

namespace fs = std::filesystem;

TEST(RouleteWindowTest, ADoubleTapOnSpinSpinsOnce) {
    const std::string id = std::to_string(::getpid());
    const fs::path data = fs::temp_directory_path() / ("vorlane-roulete-data-" + id);
    const fs::path script = fs::temp_directory_path() / ("vorlane-roulete-" + id + ".txt");
    fs::remove_all(data);
    fs::create_directories(data / "vorlane");
    std::ofstream(data / "vorlane" / "xmlfile_pugi.xml") << "<root><scores_6 value=\"12\"/></root>\n";
    // Play in the menu; the map's Roulette button top left; the roulette's Spin right of the wheel,
    // tapped twice four frames apart.
    std::ofstream(script) << "200 tap 683 363\n"
                             "270 tap 100 718\n"
                             "320 shot roulete.png\n"
                             "330 tap 863 234\n"
                             "334 tap 863 234\n"
                             "380 shot spinning.png\n"
                             "400 quit\n";
    const hosttest::HostRun run =
        hosttest::runHost("--lang en --input '" + script.string() + "'",
                          {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + data.string()});
    const std::string output = run.out + run.err;
    ASSERT_EQ(run.status, 0) << output;
    EXPECT_EQ(output.find("xmlLoader:"), std::string::npos) << output;
    const std::string saved = hosttest::readFile(data / "vorlane" / "xmlfile_pugi.xml");
    EXPECT_NE(saved.find("<scores_6 value=\"7\""), std::string::npos) << "12 tickets less one spin:\n"
                                                                      << saved;

    // The wheel is on screen: its coloured sectors around the centre.
    auto shot = eng::Image::createWithFile((run.folder / "roulete.png").string());
    ASSERT_TRUE(shot && shot->getWidth() == 1366) << output;
    const auto& p = shot->getPixels();
    const int x = 683, y = shot->getHeight() - 1 - (394 + 60);
    const size_t i = (static_cast<size_t>(y) * shot->getWidth() + x) * 4;
    const int hi = std::max({p[i], p[i + 1], p[i + 2]}), lo = std::min({p[i], p[i + 1], p[i + 2]});
    EXPECT_GT(hi - lo, 60) << "a sector's colour: " << int(p[i]) << "," << int(p[i + 1]) << ","
                           << int(p[i + 2]);

    fs::remove(script);
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(data);
        fs::remove_all(run.folder);
    }
}

}  // namespace
