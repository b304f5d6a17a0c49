// The desktop host as a player starts it: the real program, offscreen, judged by its exit status,
// what it says and the pictures it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/app/HostRun.h"

namespace {

namespace fs = std::filesystem;
using hosttest::HostRun;
using hosttest::readFile;
using hosttest::runHost;

// Counts the places where part starts in text. The search resumes one character after each hit, so
// overlapping matches count too: "aa" is found twice in "aaa".
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Share of the picture's pixels brighter than a dark backdrop.
double litShare(const eng::Image& image) {
    // Pixels are read as four bytes each, of which the first three are added up and the fourth is
    // ignored. A pixel counts when the sum is over 270, an average above 90: 100, 90, 81 gives 271
    // and counts, while 90, 90, 90 does not. The bound i + 3 keeps the reads inside the buffer.
    const auto& px = image.getPixels();
    size_t lit = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) lit += px[i] + px[i + 1] + px[i + 2] > 3 * 90;
    // The divisor is the number of pixels, not bytes. A picture without pixels would give 0.0 / 0,
    // which is NaN, and EXPECT_GT fails on that.
    return static_cast<double>(lit) / (px.size() / 4);
}

}  // namespace

// Every refusal must come before the game starts: the table holds bad values, flags that clash and
// paths that cannot be used, each with a fragment of the message expected on the error stream.
TEST(Host, RefusesWhatCannotWorkWithAMessageAndStatusTwo) {
    struct Case {
        std::string args;
        const char* said;
    };
    const Case cases[] = {
        {"--frames 0", "1 or more"},
        {"--frames 3 --screenshot missing/shot.png", "does not exist"},
        {"--frames 3 --screenshot shot.gif", "name the file .png or .jpg"},
        {"--screenshot shot.png", "needs --frames"},
        {"--headless --frames 3 --screenshot shot.png", "draws no pixels"},
        {"--screen ini/samples/grid_item.xml --frames 3", "is a template"},
        {"--screen ini/samples/nothing.xml --frames 3", "is not in the content folder"},
        {"--screen ini/samples/grid.xml --showcase --frames 3", "give one of them"},
        {"--lang 42 --frames 3", "language code"},
        {"--resources /nonexistent/folder --frames 3", "not found"},
    };
    // Each case is a run of its own with EXPECT checks, so one wrong refusal does not hide the
    // results of the cases after it.
    for (const Case& c : cases) {
        const HostRun run = runHost(c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.args << " said: " << run.err;
        // The player data is saved under the run folder's data directory, so its absence shows
        // that the refusal came first.
        EXPECT_FALSE(fs::exists(run.folder / "data")) << c.args << " started the game";
    }
    // This folder exists, unlike the one in the table's last case, so the refusal has to come from
    // what the folder holds and not from a failed lookup.
    const HostRun notContent = runHost("--frames 3", {}, fs::temp_directory_path().string());
    EXPECT_EQ(notContent.status, 2);
    EXPECT_NE(notContent.err.find("not the game's content folder"), std::string::npos) << notContent.err;
}

TEST(Host, OneFrameIsOneFrame) {
    const HostRun run = runHost("--headless --frames 1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("ran 1 frames (0.02 s of game time)"), std::string::npos) << run.out;
}

TEST(Host, TheScreenshotShowsTheSameMomentOfGameTimeAtFrameN) {
    // Frame 120 is 2 s into the splash, faded in, whatever the speed of the machine.
    const HostRun run = runHost("--frames 120 --screenshot shot.png");
    // A failed run may leave no picture, and the checks below dereference it, so the test stops
    // here.
    ASSERT_EQ(run.status, 0) << run.err;
    auto image = eng::Image::createWithFile((run.folder / "shot.png").string());
    ASSERT_TRUE(image) << "a relative path lands in the working folder";
    EXPECT_EQ(image->getWidth(), 1366);
    // At 1366x768 the picture has 1,049,088 pixels, so a share of 0.005 asks for some 5,250 lit
    // ones: enough for a title, far from a full bright screen.
    EXPECT_GT(litShare(*image), 0.005) << "the splash is still dark";
    // Mid-fade, half a second in: the same picture on every run.
    const HostRun first = runHost("--frames 30 --screenshot fade.png");
    // The second run is a separate process with its own working folder. Brightness is still
    // changing at frame 30, so a clock that followed real time would show up as different pixels.
    const HostRun second = runHost("--frames 30 --screenshot fade.png");
    auto a = eng::Image::createWithFile((first.folder / "fade.png").string());
    auto b = eng::Image::createWithFile((second.folder / "fade.png").string());
    ASSERT_TRUE(a && b) << first.err << second.err;
    // Without this check two black pictures would pass the comparison below.
    EXPECT_GT(litShare(*a), 0.001) << "half a second in, the title shows";
    EXPECT_TRUE(a->getPixels() == b->getPixels()) << "frame 30 shows another moment on another run";
    // The main menu at frame 400: a lit backdrop, every pixel above black.
    const HostRun menu = runHost("--frames 400 --screenshot menu.png");
    ASSERT_EQ(menu.status, 0) << menu.err;
    auto later = eng::Image::createWithFile((menu.folder / "menu.png").string());
    ASSERT_TRUE(later);
    // The menu is measured against the splash of the first run, not against a fixed share, so
    // image must stay alive until here.
    EXPECT_GT(litShare(*later), litShare(*image));
}

// The upper-case extension checks that the format is chosen without regard to case.
TEST(Host, AJpegNameGetsAJpegPicture) {
    const HostRun run = runHost("--frames 1 --screenshot shot.JPG");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = readFile(run.folder / "shot.JPG");
    ASSERT_GT(bytes.size(), 3u);
    // A JPEG file starts with these three bytes. Looking at them catches a picture of another
    // format stored under a JPEG name, which the image loader might still open.
    EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
    auto image = eng::Image::createWithFile((run.folder / "shot.JPG").string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getHeight(), 768);
}

TEST(Host, WithoutADisplayItSaysSoInsteadOfRunningUnseen) {
    const std::vector<std::string> noDisplay = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    // Without --frames the program would run until someone closes it, which nobody can do unseen.
    // The missing display is therefore an error, with status 1 where refused options give 2.
    const HostRun endless = runHost("", noDisplay);
    EXPECT_EQ(endless.status, 1);
    EXPECT_NE(endless.err.find("no display found"), std::string::npos) << endless.err;
    EXPECT_NE(endless.err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << endless.err;
    // A counted run ends by itself, so here the missing display only changes where the frames are
    // drawn: status 0, a note on the error stream and a picture as usual.
    const HostRun counted = runHost("--frames 2 --screenshot shot.png", noDisplay);
    EXPECT_EQ(counted.status, 0) << counted.err;
    EXPECT_NE(counted.err.find("drawing offscreen"), std::string::npos) << counted.err;
    EXPECT_TRUE(fs::exists(counted.folder / "shot.png"));
    // A display that is named but not there: the window library would fall back to drawing
    // offscreen, unseen.
    const HostRun gone = runHost("", {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "DISPLAY=:97"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_NE(gone.err.find("no display found"), std::string::npos) << gone.err;
}

TEST(Host, TellsOfAMissingLanguageAndOfNoSoundInOneLineEach) {
    // The code xx has the form of a language code, so it passes the option check that refuses 42.
    // Only the lookup of its pack fails, and the game goes on with status 0.
    const HostRun run = runHost("--frames 2 --lang xx", {"SDL_AUDIODRIVER"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("language [xx] has no pack"), std::string::npos) << run.err;
    EXPECT_EQ(count(run.err, "ALSA lib"), 0u) << run.err;
    // At most one, not exactly one: a machine that has a sound device prints no such line.
    EXPECT_LE(count(run.err, "no sound device"), 1u) << run.err;
}
