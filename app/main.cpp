// The desktop host: parses the command line, sets up the engine and runs the first scene.
#include <cstdio>
#include <filesystem>

#include "app/Options.h"
#include "app/Showcase.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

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
    eng::FileUtils::getInstance()->setSearchPaths({resources});

    eng::Director* director = eng::Director::getInstance();
    // Only the headless backend exists so far: run a fixed number of frames and say what happened.
    const std::uint64_t frames = options.frames ? options.frames : 120;
    auto scene = app::createShowcaseScene();
    director->runWithScene(scene.get());
    for (std::uint64_t i = 0; i < frames && !director->isEnding(); ++i) director->mainLoop(1.0f / 60);

    eng::Size win = director->getWinSize();
    std::printf("Vorlane (headless): %gx%g design area, %zu nodes in the showcase scene\n", win.width,
                win.height, scene->getChildrenCount());
    std::printf("ran %llu frames (%.2f s of game time); last frame: %u draw calls, %u quads\n",
                static_cast<unsigned long long>(director->getTotalFrames()), frames / 60.0,
                director->getRenderer()->getLastFrameStats().drawCalls,
                director->getRenderer()->getLastFrameStats().quads);
    if (eng::Node* mover = scene->getChildByName("mover"))
        std::printf("sprite 'mover' at (%.1f, %.1f), rotation %.1f\n", mover->getPositionX(),
                    mover->getPositionY(), mover->getRotation());
    if (!options.screenshot.empty())
        std::printf("no screenshot: the headless backend draws no pixels (%s not written)\n",
                    options.screenshot.c_str());
    return 0;
}
