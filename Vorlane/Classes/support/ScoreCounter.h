#pragma once

#include "sx/Singlton.h"

// The fuel refill over real time. A first piece: created at start-up and told of background and
// foreground.
class ScoreByTime : public sx::Singlton<ScoreByTime> {
public:
    // Going to the background: remember when.
    void savetime() {}
    // Back in the foreground: refill for the time away.
    void checktime() {}

private:
    friend class sx::Singlton<ScoreByTime>;
    ScoreByTime() = default;
};
