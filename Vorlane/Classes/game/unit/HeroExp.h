#pragma once

#include "sx/Singlton.h"

// The heroes' experience, levels and skill points ("ini/herolevels.xml" and the player data). A
// first piece: created at the end of the start sequence.
class HeroExp : public sx::Singlton<HeroExp> {
private:
    friend class sx::Singlton<HeroExp>;
    HeroExp() = default;
};
