/*
 * Opens a window with an OpenGL ES context through SDL and turns SDL's events into calls on a
 * View. A host checks isOpen() first, then repeats pollEvents, drawing, present and
 * waitForNextFrame. When start-up fails, the constructor leaves an error text and a null window,
 * and the window test in methods such as present and setTitle makes them do nothing. _vsync
 * decides what paces the frames: the buffer swap in present, or the delay in waitForNextFrame.
 */
#include "engine/backend/SdlBackend.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/NullAudioDevice.h"
#include "engine/backend/SdlKeys.h"
#include "engine/base/Log.h"
#include "engine/net/CurlHttpTransport.h"
#include "engine/platform/View.h"
#include "engine/render/RenderDevice.h"

namespace eng {

std::unique_ptr<RenderDevice> createGlRenderDevice(std::function<Size()> frameSize);
std::unique_ptr<AudioDevice> createSdlAudioDevice();

namespace {

// Any button other than left and right counts as the middle one.
MouseButton mouseButtonFromSdl(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return MouseButton::Left;
    if (button == SDL_BUTTON_RIGHT) return MouseButton::Right;
    return MouseButton::Middle;
}

}  // namespace

SdlBackend::SdlBackend(const Config& config) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        _error = std::string("video: ") + SDL_GetError();
        return;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL needs a positive size, so a configured width of 0 or less becomes 1.
    _window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, config.width), std::max(1, config.height), flags);
    if (!_window) {
        _error = std::string("window: ") + SDL_GetError();
        return;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        _error = std::string("OpenGL ES context: ") + SDL_GetError();
        // Dropping the window too leaves one failed state, a null _window, for the checks in the
        // other methods.
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    _offscreen = driver && SDL_strcmp(driver, "offscreen") == 0;
    // Stays false when the driver refuses the swap interval, and waitForNextFrame then does the
    // pacing.
    _vsync = config.vsync && !_offscreen && SDL_GL_SetSwapInterval(1) == 0;
    _followFocus = config.followFocus;
    _lastFrameTicks = SDL_GetTicks64();
}

SdlBackend::~SdlBackend() {
    // The context belongs to the window, so it goes first, and the video subsystem goes last.
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::unique_ptr<RenderDevice> SdlBackend::createRenderDevice() {
    // The size is read at each call, so it follows resizes. The lambda holds this, so the backend
    // must outlive the device's use of it.
    return createGlRenderDevice([this] { return getFrameSize(); });
}

std::unique_ptr<AudioDevice> SdlBackend::createAudioDevice() {
    if (auto device = createSdlAudioDevice()) return device;
    log("Audio: no sound device; playing silently");
    return std::make_unique<NullAudioDevice>();
}

std::unique_ptr<HttpTransport> SdlBackend::createHttpTransport() {
    return std::make_unique<CurlHttpTransport>();
}

Size SdlBackend::getFrameSize() const {
    if (!_window) return {};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

float SdlBackend::pixelScale() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    // One factor, taken from the widths, serves both axes: a drawable 2732 pixels wide in a window
    // 1366 wide gives 2. A zero width gives 1 instead of a division by zero.
    return ww > 0 ? static_cast<float>(dw) / ww : 1.0f;
}

// Drains the queue without waiting. False means the user asked to quit, and events queued behind
// that one stay unread.
bool SdlBackend::pollEvents(View& view) {
    SDL_Event e;
    const float s = _window ? pixelScale() : 1.0f;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // This event also comes for size changes the program makes, such as
                        // through setFullscreen. The view gets drawable pixels, not the window
                        // size the event carries.
                        view.setFrameSize(getFrameSize());
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // Minimizing can bring both events, so wentToBackground may get the same
                        // value twice in a row.
                        if (_followFocus) wentToBackground(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        if (_followFocus) wentToBackground(false);
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN: {
                float x = e.button.x * s, y = e.button.y * s;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    // Remembers that touch 0 is down, so that moves without a held button are not
                    // touches and an end is sent just for a touch that began here.
                    _mouseDown = true;
                    view.touchBegan(0, x, y);
                }
                view.mouseDown(mouseButtonFromSdl(e.button.button), x, y);
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                float x = e.button.x * s, y = e.button.y * s;
                if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                    _mouseDown = false;
                    view.touchEnded(0, x, y);
                }
                view.mouseUp(mouseButtonFromSdl(e.button.button), x, y);
                break;
            }
            case SDL_MOUSEMOTION: {
                float x = e.motion.x * s, y = e.motion.y * s;
                if (_mouseDown) view.touchMoved(0, x, y);
                view.mouseMove(x, y);
                break;
            }
            case SDL_MOUSEWHEEL:
                // Wheel values are scroll amounts, not positions, so the pixel scale does not
                // apply.
                view.mouseScroll(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
                break;
            case SDL_KEYDOWN:
                // The desktop's own convention; the game never sees F11.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    setFullscreen(!(SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP));
                    break;
                }
                // A held key repeats its down event, and only the first is passed on. Repeats of
                // F11 also end here.
                if (!e.key.repeat)
                    if (KeyCode k = keyCodeFromSdl(e.key.keysym.sym); k != KeyCode::None) view.keyPressed(k);
                break;
            case SDL_KEYUP:
                if (KeyCode k = keyCodeFromSdl(e.key.keysym.sym); k != KeyCode::None) view.keyReleased(k);
                break;
            default:
                break;
        }
    }
    return true;
}

void SdlBackend::present() {
    if (_window) SDL_GL_SwapWindow(_window);
}

void SdlBackend::waitForNextFrame(double interval) {
    unsigned long long now = SDL_GetTicks64();
    if (!_vsync && interval > 0) {
        // Whole milliseconds, rounded down: an interval of 1/60 s gives 16, and if 5 have passed
        // since the last frame the delay is 11.
        auto wanted = static_cast<unsigned long long>(interval * 1000);
        unsigned long long spent = now - _lastFrameTicks;
        if (spent < wanted) SDL_Delay(static_cast<Uint32>(wanted - spent));
        // SDL_Delay may oversleep, so the next frame is measured from the time it really returned.
        now = SDL_GetTicks64();
    }
    _lastFrameTicks = now;
}

void SdlBackend::showMessageBox(const std::string& title, const std::string& text) {
    Backend::showMessageBox(title, text);
    // The parent window may be null, so a message can be shown even after the window failed to
    // open.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), _window);
}

bool SdlBackend::openUrl(const std::string& url) {
    if (!isWebUrl(url)) return Backend::openUrl(url);
    // Success means the request was handed to the system, not that a page loaded.
    return SDL_OpenURL(url.c_str()) == 0;
}

std::string SdlBackend::getLanguageCode() const {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string code = "en";
    // SDL lists locales by preference and ends with an entry whose language is null, so this test
    // also covers an empty list.
    if (locales && locales[0].language) {
        code = locales[0].language;
        std::transform(code.begin(), code.end(), code.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (code.size() > 2) code.resize(2);
    }
    // SDL_free accepts null, so the failed lookup needs no branch of its own.
    SDL_free(locales);
    return code;
}

void SdlBackend::setTitle(const std::string& title) {
    if (_window) SDL_SetWindowTitle(_window, title.c_str());
}

void SdlBackend::setFullscreen(bool fullscreen) {
    // The desktop flag keeps the display's current mode, and 0 returns to a window.
    if (_window) SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace eng
