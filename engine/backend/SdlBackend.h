#pragma once

#include <string>

#include "engine/platform/Backend.h"

struct SDL_Window;

namespace eng {

// A desktop window with an OpenGL ES 2.0 context (ES 3 drivers run it too), SDL input, SDL_mixer
// sound (silent when there is no audio device) and libcurl networking.
//
// Input: the left mouse button is touch 0 (the game is played by touch); the mouse also reports
// itself as a mouse. Escape is the phone's back key. Losing window focus sends the application to
// the background, gaining it brings it back (unless followFocus is off). SDL_VIDEODRIVER=offscreen
// renders with no display; such a window has no display to wait for, so its frames are paced by
// waitForNextFrame.
class SdlBackend : public Backend {
public:
    struct Config {
        std::string title = "Vorlane";
        int width = 1366;
        int height = 768;
        bool fullscreen = false;
        bool vsync = true;
        // Off for runs that must not depend on where the desktop's focus is (counted frames).
        bool followFocus = true;
    };

    // Check isOpen(): the window or context may fail (no display, no GL).
    explicit SdlBackend(const Config& config);
    ~SdlBackend() override;
    bool isOpen() const { return _window != nullptr && _context != nullptr; }
    const std::string& getError() const { return _error; }
    // The window is drawn but shown nowhere: the offscreen driver, asked for or the one the
    // window library falls back to when it finds no display.
    bool isOffscreen() const { return _offscreen; }

    std::unique_ptr<RenderDevice> createRenderDevice() override;
    std::unique_ptr<AudioDevice> createAudioDevice() override;
    std::unique_ptr<HttpTransport> createHttpTransport() override;
    Size getFrameSize() const override;
    bool pollEvents(View& view) override;
    void present() override;
    void waitForNextFrame(double interval) override;

    void showMessageBox(const std::string& title, const std::string& text) override;
    bool openUrl(const std::string& url) override;
    std::string getLanguageCode() const override;

    void setTitle(const std::string& title);
    void setFullscreen(bool fullscreen);

private:
    // Window coordinates (points) to drawable pixels on high-DPI screens.
    float pixelScale() const;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _vsync = false;
    bool _offscreen = false;
    bool _followFocus = true;
    bool _mouseDown = false;
    std::string _error;
    unsigned long long _lastFrameTicks = 0;
};

}  // namespace eng
