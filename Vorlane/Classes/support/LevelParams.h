#pragma once

#include "sx/Singlton.h"

// The per-level economy ("ini/levels.xml"). A first piece: created at start-up.
class LevelParams : public sx::Singlton<LevelParams> {
private:
    friend class sx::Singlton<LevelParams>;
    LevelParams() = default;
};
