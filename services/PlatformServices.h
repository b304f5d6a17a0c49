#pragma once

#include "sx/Singlton.h"

#include <functional>
#include <string>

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

    // A rewarded video for a placement. The answer (watched to the end or not) comes later, on the
    // main thread, never during this call, as a real advertising service gives it; false when no
    // video can be shown (then no answer comes). On the desktop every video completes at once: its
    // answer arrives at the start of the next frame.
    using VideoAnswer = std::function<void(bool completed)>;
    bool showRewardedVideo(const std::string& placement, VideoAnswer answer);

private:
    friend class sx::Singlton<PlatformServices>;
    PlatformServices() = default;

    bool _started = false;
    bool _gameServices = false;
};

}  // namespace services
