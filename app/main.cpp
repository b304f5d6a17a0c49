// The desktop host: parses the command line, sets up the engine and starts the game through its
// start sequence (or the engine showcase with --showcase), then runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "AppDelegate.h"
#include "app/Display.h"
#include "app/Locale.h"
#include "app/Options.h"
#include "app/ScreenViewer.h"
#include "app/Screenshot.h"
#include "app/ScriptedInput.h"
#include "app/Showcase.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/SdlBackend.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Language.h"
#include "sx/common/macros.h"

namespace {

namespace fs = std::filesystem;

// Game time of one counted frame.
constexpr float kFrameStep = 1.0f / 60;

// XDG_DATA_HOME comes first, then HOME, then /tmp; a variable set to nothing counts as unset. With
// just HOME=/home/me the result is "/home/me/.local/share/vorlane". The folder is named here, not
// created.
std::string writableDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : (home && *home ? std::string(home) + "/.local/share" : "/tmp");
    return base + "/vorlane";
}

// Why the folder cannot be the game's content, or empty.
std::string resourcesProblem(const std::string& folder) {
    if (!fs::is_directory(folder))
        return "resources folder [" + folder +
               "] not found; --resources names the game's content folder "
               "(Vorlane/Resources)";
    if (!fs::is_directory(fs::path(folder) / "ini"))
        return "[" + folder +
               "] is not the game's content folder (it has no ini/); --resources names "
               "Vorlane/Resources";
    return {};
}

// Said when no display shows the game; without a frame limit the run then ends with status 1.
constexpr const char* kNoDisplay =
    "no display found: start the game on a desktop, or add --frames N with SDL_VIDEODRIVER=offscreen "
    "(draws without a display) or --headless";

// Tells offscreen drawing that was asked for from offscreen drawing the window library fell back
// on. It is also true after main sets the variable itself.
bool offscreenAsked() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string_view(driver) == "offscreen";
}

// Gives null when there is no usable window, which callers take as a headless run. An unasked
// offscreen window is accepted for a counted run, since that ends by itself; otherwise it is
// refused, as the game would run on unseen.
std::unique_ptr<eng::SdlBackend> openWindow(const std::string& title, bool fullscreen, int width, int height,
                                            bool counted) {
    eng::SdlBackend::Config config;
    config.title = title;
    config.fullscreen = fullscreen;
    config.width = width;
    config.height = height;
    config.followFocus = !counted;
    auto backend = std::make_unique<eng::SdlBackend>(config);
    if (backend->isOpen() && backend->isOffscreen() && !offscreenAsked()) {
        // The window library settled on drawing offscreen: no one would see the window.
        if (!counted) return nullptr;
        std::fprintf(stderr, "no display found: drawing offscreen\n");
    }
    if (backend->isOpen()) return backend;
    std::fprintf(stderr, "no window (%s)%s\n", backend->getError().c_str(),
                 counted ? "; running headless" : "");
    return nullptr;
}

// What ran, for a run without a window.
void printSummary(const char* what) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize();
    const auto& stats = director->getRenderer()->getLastFrameStats();
    std::printf("Vorlane (headless): %gx%g design area, %s\n", win.width, win.height, what);
    // Frames times kFrameStep is the game time only because the frames were counted ones; a
    // headless run that is not counted is ended before it gets here.
    std::printf("ran %llu frames (%.2f s of game time); last frame: %u draw calls, %u quads\n",
                static_cast<unsigned long long>(director->getTotalFrames()),
                director->getTotalFrames() * kFrameStep, stats.drawCalls, stats.quads);
}

// Exactly `frames` frames of kFrameStep game time each, whatever the real speed, so that frame N
// always shows the same moment; beforeLast runs before the last one is drawn. Ends early when the
// window closes or the game ends; false then.
bool runCounted(std::uint64_t frames, const std::function<void()>& beforeLast) {
    eng::Director* director = eng::Director::getInstance();
    eng::Backend* backend = director->getBackend();
    for (std::uint64_t i = 0; i < frames; ++i) {
        // Tested before a frame, so a game that ends during the last one still counts as a full
        // run. Zero frames give true without calling beforeLast.
        if (director->isEnding() || !backend->pollEvents(*director->getView())) return false;
        // Read after polling, because the events just handled may have resized the window.
        director->getView()->setFrameSize(backend->getFrameSize());
        if (i + 1 == frames) beforeLast();
        director->mainLoop(kFrameStep);
    }
    return true;
}

// Returns the status so that callers can report and leave in one statement. The default 2 stands
// for bad options, files or folders found before the run; 1 is passed when there is no display or
// no screenshot.
int fail(const std::string& message, int status = 2) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

}  // namespace

// Options, content folder, screenshot name, script and screen file are checked before a backend is
// set or a game made, so a mistake there ends the program early. From then on every return goes
// through `finish`, and a new one must do so too.
int main(int argc, char** argv) {
    app::Options options = app::parseOptions(argc, argv);
    if (options.help) {
        std::printf("%s", app::usage(argv[0]).c_str());
        return 0;
    }
    if (!options.error.empty()) return fail(options.error + "\n" + app::usage(argv[0]));

    const std::string resources = options.resources.empty() ? "Vorlane/Resources" : options.resources;
    if (auto problem = resourcesProblem(resources); !problem.empty()) return fail(problem);
    app::ScreenshotFile shot;
    if (!options.screenshot.empty()) {
        shot = app::screenshotFile(options.screenshot);
        if (!shot.problem.empty()) return fail(shot.problem);
    }
    app::ScriptedInput script;
    if (!options.input.empty()) {
        std::string problem;
        if (!script.load(options.input, problem)) return fail(problem);
    }
    // A backend with the script (when there is one) playing on top of its own events.
    auto scripted = [&](std::unique_ptr<eng::Backend> backend) -> std::unique_ptr<eng::Backend> {
        // Null is passed on unchanged, since callers read it as "no window". The script is copied
        // into the backend, so the one here keeps its steps for lastFrame() further down.
        if (!backend || options.input.empty()) return backend;
        return std::make_unique<app::ScriptedBackend>(std::move(backend), script);
    };
    // A script's frame numbers are counted frames too.
    const bool counted = options.frames != 0 || options.headless || !options.input.empty();
    bool headless = options.headless;
    if (!headless && !app::hasDisplay()) {
        if (!counted) return fail(kNoDisplay, 1);
        std::fprintf(stderr, "no display found: drawing offscreen\n");
        // SDL reads this variable when it picks a video driver, so it has to be set before a
        // window is opened. offscreenAsked() then answers yes, which keeps openWindow from
        // printing the same notice again.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    auto* files = eng::FileUtils::getInstance();
    // Set before the screen check below, which looks its file up through these paths.
    files->setSearchPaths({fs::absolute(resources).lexically_normal().string()});
    files->setWritablePath(writableDirectory());
    if (!options.screen.empty())
        if (auto problem = app::screenProblem(options.screen); !problem.empty()) return fail(problem);
    sx::Language::setDeviceLanguage(options.lang.empty() ? app::desktopLanguage()
                                                         : app::languageOfLocale(options.lang));

    eng::Director* director = eng::Director::getInstance();
    // A headless run needs a backend of its own here just to carry the script; without a script
    // the director keeps the one it has. Windowed backends are set later, when the window is
    // opened.
    if (headless && !options.input.empty())
        director->setBackend(scripted(std::make_unique<eng::HeadlessBackend>()));
    std::unique_ptr<AppDelegate> game;
    eng::RefPtr<eng::Scene> showcase;
    if (options.showcase) {
        if (!headless) {
            auto backend = openWindow("Vorlane", options.fullscreen, 1366, 768, counted);
            // A window that fails to open turns the run headless; whether that is acceptable is
            // decided after both branches.
            headless = !backend;
            if (backend) director->setBackend(scripted(std::move(backend)));
        }
        // Has to come before the scene is created, which lays itself out by the director's design
        // size.
        director->getView()->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::ShowAll);
        showcase = app::createShowcaseScene();
        director->runWithScene(showcase.get());
    } else {
        AppDelegate::WindowMaker windowMaker;
        if (!headless) {
            // Writes `headless` through the reference, which is how main learns that the game got
            // no window. The other captured locals must outlive the game too, so they are declared
            // before it.
            windowMaker = [&](const AppDelegate::WindowRequest& request) -> std::unique_ptr<eng::Backend> {
                auto backend = openWindow(request.title, request.fullscreen || options.fullscreen,
                                          request.width, request.height, counted);
                headless = !backend;
                return scripted(std::move(backend));
            };
        }
        game = std::make_unique<AppDelegate>(std::move(windowMaker));
        game->applicationDidFinishLaunching();
        const std::string asked = app::languageOfLocale(options.lang);
        const std::string& shown = sx::Language::shared().current();
        if (!options.lang.empty() && shown != asked && !sx::Language::shared().hasPack(asked))
            std::fprintf(stderr, "language [%s] has no pack in %s; showing %s\n", asked.c_str(),
                         sx::Language::kFile, shown.c_str());
        // After the start sequence, so that its macros, texts and sounds are there.
        if (!options.screen.empty())
            director->replaceScene(
                app::createScreenScene(options.screen, [director] { director->end(); }).get());
    }
    // The game saves what it must and the engine lets go of everything, however the run ends.
    auto finish = [&](int status) {
        // The order matters: the game is told while it and the director are still whole, then
        // destroyed, and the director is reset last, so the game's destructor does not meet an
        // engine already torn down.
        if (game) game->applicationWillTerminate();
        game.reset();
        director->reset();
        return status;
    };
    // --headless by itself makes a run counted, so this is reached when a window was wanted and
    // none opened.
    if (headless && !counted) return finish(fail(kNoDisplay, 1));
    if (headless && !shot.path.empty())
        return finish(fail("no screenshot: no window opened, and without one nothing is drawn", 1));

    bool shotWritten = false;
    bool ranAll = true;
    if (counted) {
        // A script without --frames runs to its last step.
        const std::uint64_t frames = options.frames           ? options.frames
                                     : !options.input.empty() ? script.lastFrame() + 1
                                                              : app::kHeadlessFrames;
        ranAll = runCounted(frames, [&] {
            if (shot.path.empty()) return;
            // Asked for just before the last frame, so that this is the frame captured. The
            // callback writes to main's locals by reference, and its result is looked at after the
            // run.
            director->captureNextFrame([&](eng::RefPtr<eng::Image> image) {
                shotWritten = image && app::writeScreenshot(*image, shot);
            });
        });
    } else {
        director->run();
    }
    if (headless) {
        if (showcase) {
            const std::string what =
                std::to_string(showcase->getChildrenCount()) + " nodes at the top of the showcase scene";
            printSummary(what.c_str());
        } else {
            // There may be no running scene by now, so the name is read only after a null check.
            const eng::Scene* scene = director->getRunningScene();
            const auto& audio = sx::AudioEngine::shared();
            const std::string what =
                "language " + sx::Language::shared().current() + ", scene " +
                (scene ? scene->getName() : "none") + ", music " +
                (audio.musicNumber() != -1 ? sx::macros::parse(audio.currentMusic()) : "none");
            printSummary(what.c_str());
        }
    }
    int status = 0;
    if (!shot.path.empty()) {
        if (shotWritten) {
            std::printf("screenshot written to %s\n", shot.path.c_str());
        } else {
            // The picture is asked for at the last counted frame, so a run that stopped early has
            // none to save; `ranAll` tells that case from a picture that was due but not written.
            status =
                fail(ranAll ? "no screenshot: [" + shot.path + "] could not be written"
                            : "no screenshot: the game ended before frame " + std::to_string(options.frames),
                     1);
        }
    }
    return finish(status);
}
