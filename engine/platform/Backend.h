#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/Vec2.h"

namespace eng {

class AudioDevice;
class HttpTransport;
class RenderDevice;
class View;

// What differs between running in a window and running headless. The Director owns one.
class Backend {
public:
    virtual ~Backend() = default;

    virtual std::unique_ptr<RenderDevice> createRenderDevice() = 0;
    virtual std::unique_ptr<AudioDevice> createAudioDevice() = 0;
    virtual std::unique_ptr<HttpTransport> createHttpTransport() = 0;

    // Frame size in pixels.
    virtual Size getFrameSize() const = 0;
    // Feeds window and input events to the view; returns false once the user asked to quit.
    virtual bool pollEvents(View& view) = 0;
    // Shows the finished frame.
    virtual void present() = 0;
    // Seconds to wait until the next frame at the given interval (0 for headless: no waiting).
    virtual void waitForNextFrame(double interval) { (void)interval; }

    // Platform services.
    virtual void showMessageBox(const std::string& title, const std::string& text);
    // Only http and https addresses are opened; false for anything else.
    virtual bool openUrl(const std::string& url);
    // Two-letter ISO 639-1 code of the device language, lower case ("en" when unknown).
    virtual std::string getLanguageCode() const { return "en"; }

    // Whether openUrl would accept the address: "http://" or "https://" (any case) followed by a
    // host, and no spaces or control characters anywhere.
    static bool isWebUrl(const std::string& url);

    // Who hears that the window lost or regained the user (true: gone to the background).
    void setBackgroundHandler(std::function<void(bool)> handler) { _backgroundHandler = std::move(handler); }

protected:
    void wentToBackground(bool background) {
        if (_backgroundHandler) _backgroundHandler(background);
    }

private:
    std::function<void(bool)> _backgroundHandler;
};

}  // namespace eng
