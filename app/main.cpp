// The desktop host: parses the command line, sets up the engine and runs the first scene.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Options.h"
#include "app/ScreenViewer.h"
#include "app/Showcase.h"
#include "engine/backend/SdlBackend.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace {

std::string writableDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : (home && *home ? std::string(home) + "/.local/share" : "/tmp");
    return base + "/vorlane";
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options = app::parseOptions(argc, argv);
    if (options.help) {
        std::printf("%s", app::usage(argv[0]).c_str());
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s\n%s", options.error.c_str(), app::usage(argv[0]).c_str());
        return 2;
    }

    std::string resources = options.resources.empty() ? "Vorlane/Resources" : options.resources;
    if (!std::filesystem::is_directory(resources))
        std::fprintf(stderr, "resources folder [%s] not found; running without content\n", resources.c_str());
    auto* files = eng::FileUtils::getInstance();
    files->setSearchPaths({resources});
    files->setWritablePath(writableDirectory());

    eng::Director* director = eng::Director::getInstance();
    bool headless = options.headless;
    if (!headless) {
        eng::SdlBackend::Config config;
        config.fullscreen = options.fullscreen;
        auto backend = std::make_unique<eng::SdlBackend>(config);
        if (backend->isOpen()) {
            director->setBackend(std::move(backend));
        } else {
            std::fprintf(stderr, "no window (%s); running headless\n", backend->getError().c_str());
            headless = true;
        }
    }
    director->getView()->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::ShowAll);

    auto scene = options.screen.empty() ? app::createShowcaseScene() : app::createScreenScene(options.screen);
    director->runWithScene(scene.get());

    bool shotWritten = false;
    auto takeShot = [&] {
        director->captureNextFrame([&](eng::RefPtr<eng::Image> image) {
            shotWritten = image && image->saveToPNG(options.screenshot);
        });
    };
    if (headless) {
        // No window: a fixed number of fixed steps, then a summary of what ran.
        const std::uint64_t frames = options.frames ? options.frames : 120;
        for (std::uint64_t i = 0; i < frames && !director->isEnding(); ++i) {
            if (i + 1 == frames && !options.screenshot.empty()) takeShot();
            director->mainLoop(1.0f / 60);
        }
        eng::Size win = director->getWinSize();
        const auto& stats = director->getRenderer()->getLastFrameStats();
        std::printf("Vorlane (headless): %gx%g design area, %zu nodes at the top of the showcase scene\n",
                    win.width, win.height, scene->getChildrenCount());
        std::printf("ran %llu frames (%.2f s of game time); last frame: %u draw calls, %u quads\n",
                    static_cast<unsigned long long>(director->getTotalFrames()), frames / 60.0,
                    stats.drawCalls, stats.quads);
    } else if (options.frames && !options.screenshot.empty()) {
        director->run(options.frames - 1);
        takeShot();
        director->run(1);
    } else {
        director->run(options.frames);
    }

    if (!options.screenshot.empty()) {
        if (shotWritten) {
            std::printf("screenshot written to %s\n", options.screenshot.c_str());
        } else {
            std::fprintf(stderr, "no screenshot: %s\n",
                         headless ? "the headless backend draws no pixels" : "the frame could not be read");
            return 1;
        }
    }
    director->reset();
    return 0;
}
