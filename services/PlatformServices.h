#pragma once

#include "sx/Singlton.h"

namespace services {

// The platform's services that game logic does not depend on: advertising, social login and
// sharing, analytics, game services (leaderboards and achievements). On the desktop nothing is
// behind them: every call is accepted, remembered for whoever asks, and reports no result.
class PlatformServices : public sx::Singlton<PlatformServices> {
public:
    // At application start, before anything else of the game.
    void start();
    bool isStarted() const { return _started; }
    // The game-services client, when the configuration asks for leaderboards.
    void startGameServices();
    bool isGameServicesStarted() const { return _gameServices; }

private:
    friend class sx::Singlton<PlatformServices>;
    PlatformServices() = default;

    bool _started = false;
    bool _gameServices = false;
};

}  // namespace services
