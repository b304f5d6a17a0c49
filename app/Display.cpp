/*
 * Looks through three environment variables; one that is set but empty counts as absent.
 */
#include "app/Display.h"

#include <cstdlib>
#include <initializer_list>

namespace app {

bool hasDisplay() {
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace app
