#pragma once

#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/math/Vec2.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Backend;
}

// The application as the platform starts it: the start sequence, and the call-ins for going to
// the background, coming back and quitting.
//
// The platform's view may already exist (a phone): then createWindow() keeps it. A desktop host
// hands in a window maker instead, which opens a window as asked, or gives null to keep the
// running backend (no display: headless).
class AppDelegate {
public:
    struct WindowRequest {
        std::string title;
        bool fullscreen = false;
        int width = 1366;
        int height = 768;
    };
    using WindowMaker = std::function<std::unique_ptr<eng::Backend>(const WindowRequest&)>;

    // The build's full-screen flag: the default of the player data key "fullscreen".
    static constexpr bool kFullscreenByDefault = false;
    static constexpr const char* kGameFolder = "";
    static constexpr const char* kSplash = "splash/splash.xml";

    // The file search paths in force now are the roots that configurePath() builds on.
    explicit AppDelegate(WindowMaker windowMaker = {});
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The start sequence, in order; true once the first scene is running.
    bool applicationDidFinishLaunching();
    // Stops game time and sound and saves what a kill in the background would lose.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    void applicationDidReceiveMemoryWarning() {}

    // The steps of the start sequence.
    void configurePath();
    void applyConfigurations();
    void connectAudioSettings();
    void createWindow();
    void setDesignResolution();
    void loadXmlValues();
    void registration();
    void runFirstScene();

    // The search paths for a game folder and a language: each entry of [""] becomes the entry
    // joined with the folder and the entry itself, then each of those the entry joined with the
    // language and the entry itself.
    static std::vector<std::string> searchPaths(const std::string& gameFolder, const std::string& language);
    // "byheight": height 768, width by the frame's aspect; anything else: width of the frame
    // clamped to 1024..1136, height by the aspect. Nothing for a frame without height.
    static std::optional<eng::Size> designResolution(const eng::Size& frame, const std::string& mode);

private:
    void listenToBackend();

    WindowMaker _windowMaker;
    std::vector<std::string> _roots;
    bool _inBackground = false;
    eng::RefPtr<eng::EventListenerCustom> _backgroundListener, _foregroundListener;
};
