// The real window's own behaviour, offscreen: which window events reach the game.
#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/backend/SdlBackend.h"
#include "engine/platform/View.h"
#include "support/EngineTest.h"

namespace {

class SdlBackendTest : public test::EngineTest {};

TEST_F(SdlBackendTest, FocusSendsTheGameToTheBackgroundOnlyWhenItFollowsFocus) {
    // The final 0 leaves a driver already chosen in the environment alone. The variable has to be
    // in place before the first backend is built, because SDL looks it up when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (bool follow : {true, false}) {
        eng::SdlBackend::Config config;
        config.width = 64;
        config.height = 64;
        config.followFocus = follow;
        eng::SdlBackend backend(config);
        ASSERT_TRUE(backend.isOpen()) << backend.getError();
        std::vector<bool> heard;
        backend.setBackgroundHandler([&](bool background) { heard.push_back(background); });
        for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = what;
            // The events go into SDL's own queue, so pollEvents meets them the same way as events
            // from a real window.
            SDL_PushEvent(&e);
        }
        eng::View view;
        EXPECT_TRUE(backend.pollEvents(view));
        // Losing focus is reported as true and gaining it as false, in that order; without
        // followFocus the handler stays silent.
        const std::vector<bool> expected = follow ? std::vector<bool>{true, false} : std::vector<bool>{};
        EXPECT_EQ(heard, expected) << "follow " << follow;
    }
}

}  // namespace
