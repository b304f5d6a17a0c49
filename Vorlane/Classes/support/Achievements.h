#pragma once

#include "sx/Singlton.h"

#include <string>

// Named game events with an amount ("lab_buyupgrade", "level_successfull", ...). No achievement
// definitions are in force: any event and amount is accepted and changes nothing.
class Achievements : public sx::Singlton<Achievements> {
public:
    void process(const std::string& /*event*/, int /*amount*/) {}

private:
    friend class sx::Singlton<Achievements>;
    Achievements() = default;
};
