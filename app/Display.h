#pragma once

namespace app {

// Whether a window can be shown: a desktop session (DISPLAY, WAYLAND_DISPLAY) or a video driver
// asked for by name (SDL_VIDEODRIVER, e.g. offscreen). Without one the window library would
// settle on a driver that shows nothing.
bool hasDisplay();

}  // namespace app
