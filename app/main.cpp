// The desktop host: parses the command line, sets up the engine and starts the game through its
// start sequence (or the engine showcase with --showcase), then runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "AppDelegate.h"
#include "app/Locale.h"
#include "app/Options.h"
#include "app/ScreenViewer.h"
#include "app/Showcase.h"
#include "engine/backend/SdlBackend.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Language.h"
#include "sx/loadxml/macros.h"

namespace {

std::string writableDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : (home && *home ? std::string(home) + "/.local/share" : "/tmp");
    return base + "/vorlane";
}

std::unique_ptr<eng::SdlBackend> openWindow(const std::string& title, bool fullscreen, int width,
                                            int height) {
    eng::SdlBackend::Config config;
    config.title = title;
    config.fullscreen = fullscreen;
    config.width = width;
    config.height = height;
    auto backend = std::make_unique<eng::SdlBackend>(config);
    if (backend->isOpen()) return backend;
    std::fprintf(stderr, "no window (%s); running headless\n", backend->getError().c_str());
    return nullptr;
}

// What ran, for a run without a window.
void printSummary(const char* what) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize();
    const auto& stats = director->getRenderer()->getLastFrameStats();
    std::printf("Vorlane (headless): %gx%g design area, %s\n", win.width, win.height, what);
    std::printf("ran %llu frames (%.2f s of game time); last frame: %u draw calls, %u quads\n",
                static_cast<unsigned long long>(director->getTotalFrames()),
                director->getTotalFrames() / 60.0, stats.drawCalls, stats.quads);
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
    files->setSearchPaths({std::filesystem::absolute(resources).lexically_normal().string()});
    files->setWritablePath(writableDirectory());
    sx::Language::setDeviceLanguage(options.lang.empty() ? app::desktopLanguage()
                                                         : app::languageOfLocale(options.lang));

    eng::Director* director = eng::Director::getInstance();
    bool headless = options.headless;
    std::unique_ptr<AppDelegate> game;
    eng::RefPtr<eng::Scene> showcase;
    if (options.showcase) {
        if (!headless) {
            auto backend = openWindow("Vorlane", options.fullscreen, 1366, 768);
            headless = !backend;
            if (backend) director->setBackend(std::move(backend));
        }
        director->getView()->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::ShowAll);
        showcase = app::createShowcaseScene();
        director->runWithScene(showcase.get());
    } else {
        AppDelegate::WindowMaker windowMaker;
        if (!headless) {
            windowMaker = [&](const AppDelegate::WindowRequest& request) -> std::unique_ptr<eng::Backend> {
                auto backend = openWindow(request.title, request.fullscreen || options.fullscreen,
                                          request.width, request.height);
                headless = !backend;
                return backend;
            };
        }
        game = std::make_unique<AppDelegate>(std::move(windowMaker));
        game->applicationDidFinishLaunching();
        // After the start sequence, so that its macros, texts and sounds are there.
        if (!options.screen.empty()) director->replaceScene(app::createScreenScene(options.screen).get());
    }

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
        if (showcase) {
            const std::string what =
                std::to_string(showcase->getChildrenCount()) + " nodes at the top of the showcase scene";
            printSummary(what.c_str());
        } else {
            const eng::Scene* scene = director->getRunningScene();
            const auto& audio = sx::AudioEngine::shared();
            const std::string what =
                "language " + sx::Language::shared().current() + ", scene " +
                (scene ? scene->getName() : "none") + ", music " +
                (audio.musicNumber() != -1 ? sx::macros::parse(audio.currentMusic()) : "none");
            printSummary(what.c_str());
        }
    } else if (options.frames && !options.screenshot.empty()) {
        director->run(options.frames - 1);
        takeShot();
        director->run(1);
    } else {
        director->run(options.frames);
    }
    if (game) game->applicationWillTerminate();

    if (!options.screenshot.empty()) {
        if (shotWritten) {
            std::printf("screenshot written to %s\n", options.screenshot.c_str());
        } else {
            std::fprintf(stderr, "no screenshot: %s\n",
                         headless ? "the headless backend draws no pixels" : "the frame could not be read");
            return 1;
        }
    }
    game.reset();
    director->reset();
    return 0;
}
